#include "world/World.h"

#include <algorithm>

namespace vesk {

bool NamesEqual(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

std::string DirectoryNameKey(std::string_view name) {
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  std::string key;
  key.reserve(name.size());
  size_t componentStart = 0;  // where the current component begins in `key`
  bool typeSeen = false;      // an unescaped "=" already ended the component's type
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\' && i + 1 < name.size()) {
      key.push_back(c);
      key.push_back(name[++i]);
    } else if (c == '.') {
      key.push_back('.');
      componentStart = key.size();
      typeSeen = false;
    } else if (c == '=' && !typeSeen) {
      key.resize(componentStart);  // the type goes, the value follows
      typeSeen = true;
    } else {
      key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
    }
  }
  return key;
}

namespace {
template <class Range>
auto FindByName(Range& items, std::string_view name) -> decltype(&*items.begin()) {
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const auto& item) { return NamesEqual(item.name, name); });
  return it == items.end() ? nullptr : &*it;
}

template <class Range>
auto FindById(Range& items, uint32_t id) -> decltype(&*items.begin()) {
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const auto& item) { return item.id == id; });
  return it == items.end() ? nullptr : &*it;
}
}  // namespace

Document* Job::FindDocument(uint32_t documentId) { return FindById(documents, documentId); }

Job* Printer::FindJob(uint32_t jobId) { return jobPlaces.Find(jobs, jobId); }

JobConfiguration* Printer::FindJobConfiguration(std::string_view configName) {
  return FindByName(jobConfigurations, configName);
}

DefaultObject* Printer::FindDefaultObject(std::string_view className,
                                          std::string_view selector) {
  auto it = std::find_if(defaultObjects.begin(), defaultObjects.end(), [&](const auto& d) {
    return d.className == className && NamesEqual(d.selector, selector);
  });
  return it == defaultObjects.end() ? nullptr : &*it;
}

Volume* FileServer::FindVolume(std::string_view volumeName) {
  return FindByName(volumes, volumeName);
}

DirectoryObject* World::FindDirectoryObject(std::string_view name) {
  return FindByName(directory, name);
}
const DirectoryObject* World::FindDirectoryObject(std::string_view name) const {
  return FindByName(directory, name);
}
DirectoryObject* World::FindDirectoryObjectById(uint32_t id) { return FindById(directory, id); }
Printer* World::FindPrinter(std::string_view name) { return FindByName(printers, name); }
const Printer* World::FindPrinter(std::string_view name) const {
  return FindByName(printers, name);
}
Manager* World::FindManager(std::string_view name) { return FindByName(managers, name); }
const Manager* World::FindManager(std::string_view name) const {
  return FindByName(managers, name);
}
Broker* World::FindBroker(std::string_view name) { return FindByName(brokers, name); }
const Broker* World::FindBroker(std::string_view name) const {
  return FindByName(brokers, name);
}
FileServer* World::FindFileServer(std::string_view name) {
  return FindByName(fileServers, name);
}
const FileServer* World::FindFileServer(std::string_view name) const {
  return FindByName(fileServers, name);
}

uint32_t World::AllocateId() {
  if (nextId == 0) nextId = 1;  // 0 means "no id" everywhere
  return nextId++;
}

uint32_t World::LargestIdInUse() const {
  uint32_t largest = 0;
  for (const DirectoryObject& o : directory) largest = std::max(largest, o.id);
  for (const Printer& p : printers) {
    // Document ids number the documents within their job and are not world ids.
    for (const Job& j : p.jobs) largest = std::max(largest, j.id);
    for (const NotificationProfile& n : p.profiles) largest = std::max(largest, n.id);
  }
  return largest;
}

}  // namespace vesk

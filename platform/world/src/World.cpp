#include "world/World.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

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

namespace {

std::string LowerAscii(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return key;
}

// A printer's job configurations by their names, ASCII letters lower-cased (as NamesEqual
// compares), each name at its first position; and the list as it was at the last look-up
// that found the table out of date.
struct JobConfigurationIndex : WorldIndex {
  uint64_t generation = UINT64_MAX;
  size_t size = 0;
  const void* data = nullptr;
  std::unordered_map<std::string, size_t> byName;
  uint64_t seenGeneration = UINT64_MAX;
  size_t seenSize = 0;
  const void* seenData = nullptr;
  int seenRun = 0;  // look-ups in a row that saw that list
};

constexpr int kStableRun = 8;

}  // namespace

JobConfiguration* Printer::FindJobConfiguration(std::string_view configName) {
  constexpr auto kSlot = WorldIndexes::Slot::kJobConfigurations;
  auto* index = static_cast<JobConfigurationIndex*>(indexes.Get(kSlot));
  if (index == nullptr) {
    auto fresh = std::make_unique<JobConfigurationIndex>();
    index = fresh.get();
    indexes.Keep(kSlot, std::move(fresh));
  }
  const uint64_t generation = indexes.Generation();
  const size_t size = jobConfigurations.size();
  const void* data = jobConfigurations.data();
  if (index->generation != generation || index->size != size || index->data != data) {
    // The list changed since the table was made. While it keeps changing every few
    // look-ups (each change of a configuration is a removal and an addition) a walk costs
    // less than a new table; once a run of look-ups sees the same list, it is made again.
    if (index->seenGeneration != generation || index->seenSize != size || index->seenData != data) {
      index->seenGeneration = generation;
      index->seenSize = size;
      index->seenData = data;
      index->seenRun = 0;
    }
    if (++index->seenRun < kStableRun) return FindByName(jobConfigurations, configName);
    index->byName.clear();
    index->byName.reserve(size);
    for (size_t at = 0; at < size; ++at) {
      index->byName.emplace(LowerAscii(jobConfigurations[at].name), at);
    }
    index->generation = generation;
    index->size = size;
    index->data = data;
  }
  auto found = index->byName.find(LowerAscii(configName));
  if (found == index->byName.end()) return nullptr;
  JobConfiguration& config = jobConfigurations[found->second];
  // A name changed in place without telling the table: look the slow way.
  if (!NamesEqual(config.name, configName)) return FindByName(jobConfigurations, configName);
  return &config;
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

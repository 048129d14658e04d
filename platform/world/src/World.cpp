#include "world/World.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace vesk {

std::string WorkstationPort(std::string_view printer) { return "VESK:" + std::string(printer); }

InstalledPrinter OwnRegistration(std::string_view printer) {
  InstalledPrinter own;
  own.name = printer;
  own.printer = printer;
  own.port = WorkstationPort(printer);
  return own;
}

void MoveLegacyDrivers(World& world) {
  for (Printer& p : world.printers) {
    if (p.legacyDriverName.empty() && p.legacyDriverKeyName.empty()) continue;
    if (p.installedOnWorkstation) {
      std::vector<InstalledPrinter>& registry = world.workstation.printers;
      const bool named = std::any_of(registry.begin(), registry.end(), [&](const InstalledPrinter& e) {
        return NamesEqual(e.printer, p.name);
      });
      if (!named) registry.push_back(OwnRegistration(p.name));
      for (InstalledPrinter& e : registry) {
        if (!NamesEqual(e.printer, p.name)) continue;
        e.driver = p.legacyDriverName;
        e.driverKeyName = p.legacyDriverKeyName;
      }
    }
    p.legacyDriverName.clear();
    p.legacyDriverKeyName.clear();
  }
}

std::vector<InstalledPrinter> WorkstationRegistrations(const World& world) {
  std::vector<InstalledPrinter> out;
  for (const Printer& p : world.printers) {
    if (!p.installedOnWorkstation) continue;
    bool named = false;
    for (const InstalledPrinter& entry : world.workstation.printers) {
      if (!NamesEqual(entry.printer, p.name)) continue;
      out.push_back(entry);
      out.back().printer = p.name;
      named = true;
    }
    if (!named) out.push_back(OwnRegistration(p.name));
  }
  return out;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

std::string CaseBlindKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return key;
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

// Where a list's elements start, to notice a list that was replaced or reallocated.
template <class List>
const void* ElementsOf(const List& items) {
  return items.empty() ? nullptr : static_cast<const void*>(&items.front());
}

// Objects of one list by their names, ASCII letters lower-cased (as NamesEqual compares),
// each name at its first position; and the list as it was at the last look-up that found
// the table out of date. While a list keeps changing every few look-ups a walk costs less
// than a new table; once a run of look-ups sees the same list, the table is made again.
class NameTable : public WorldIndex {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  template <class List>
  auto Find(List& items, std::string_view name, uint64_t generation) -> decltype(&items[0]) {
    const size_t at = FindIndex(items, name, generation);
    return at == kNone ? nullptr : &items[at];
  }

  // The position of the first entry named `name`, kNone when there is none.
  template <class List>
  size_t FindIndex(const List& items, std::string_view name, uint64_t generation) {
    constexpr int kStableRun = 8;
    const size_t size = items.size();
    const void* data = ElementsOf(items);
    if (generation_ != generation || size_ != size || data_ != data) {
      if (seenGeneration_ != generation || seenSize_ != size || seenData_ != data) {
        seenGeneration_ = generation;
        seenSize_ = size;
        seenData_ = data;
        seenRun_ = 0;
      }
      if (++seenRun_ < kStableRun) return Walk(items, name);
      byName_.clear();
      byName_.reserve(size);
      unique_ = true;
      for (size_t at = 0; at < size; ++at) {
        unique_ = byName_.emplace(CaseBlindKey(items[at].name), at).second && unique_;
      }
      generation_ = generation;
      size_ = size;
      data_ = data;
    }
    auto found = byName_.find(CaseBlindKey(name));
    if (found == byName_.end()) return kNone;
    const size_t at = found->second;
    // A name changed in place without telling the table: look the slow way.
    if (at >= size || !NamesEqual(items[at].name, name)) return Walk(items, name);
    return at;
  }

  template <class List>
  static size_t Walk(const List& items, std::string_view name) {
    for (size_t at = 0; at < items.size(); ++at) {
      if (NamesEqual(items[at].name, name)) return at;
    }
    return kNone;
  }

  // The table kept in `slot` of `indexes`, made there when there is none.
  static NameTable& In(const WorldIndexes& indexes, WorldIndexes::Slot slot) {
    auto* table = static_cast<NameTable*>(indexes.Get(slot));
    if (table == nullptr) {
      auto fresh = std::make_unique<NameTable>();
      table = fresh.get();
      indexes.Keep(slot, std::move(fresh));
    }
    return *table;
  }

 private:
  uint64_t generation_ = UINT64_MAX;
  size_t size_ = 0;
  const void* data_ = nullptr;
  std::unordered_map<std::string, size_t> byName_;  // each name's first position
  bool unique_ = true;  // no name was found twice
  uint64_t seenGeneration_ = UINT64_MAX;
  size_t seenSize_ = 0;
  const void* seenData_ = nullptr;
  int seenRun_ = 0;  // look-ups in a row that saw that list
};

}  // namespace

JobConfiguration* Printer::FindJobConfiguration(std::string_view configName) {
  return jobConfigurations.Find(configName, indexes.Generation());
}

std::optional<size_t> Printer::FindJobConfigurationIndex(std::string_view configName) {
  return jobConfigurations.IndexOf(configName, indexes.Generation());
}

JobConfigurationList::Place Printer::AddJobConfiguration(JobConfiguration config) {
  return jobConfigurations.Add(std::move(config));
}

std::optional<JobConfiguration> Printer::RemoveJobConfiguration(
    std::string_view configName, JobConfigurationList::Place* place) {
  return jobConfigurations.Remove(configName, indexes.Generation(), place);
}

void Printer::InsertJobConfiguration(size_t at, JobConfiguration config) {
  jobConfigurations.Insert(at, std::move(config));
}

JobConfiguration Printer::TakeJobConfiguration(size_t at) { return jobConfigurations.Take(at); }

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
// Printers, managers and brokers are found by name on every call that names one; a world
// of a thousand printers keeps a table of each list.
Printer* World::FindPrinter(std::string_view name) {
  return NameTable::In(indexes, WorldIndexes::Slot::kPrinters).Find(printers, name, indexes.Generation());
}
const Printer* World::FindPrinter(std::string_view name) const {
  return const_cast<World*>(this)->FindPrinter(name);
}
Manager* World::FindManager(std::string_view name) {
  return NameTable::In(indexes, WorldIndexes::Slot::kManagers).Find(managers, name, indexes.Generation());
}
const Manager* World::FindManager(std::string_view name) const {
  return const_cast<World*>(this)->FindManager(name);
}
Broker* World::FindBroker(std::string_view name) {
  return NameTable::In(indexes, WorldIndexes::Slot::kBrokers).Find(brokers, name, indexes.Generation());
}
const Broker* World::FindBroker(std::string_view name) const {
  return const_cast<World*>(this)->FindBroker(name);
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

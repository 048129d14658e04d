// The in-memory service world that the stand-in client libraries share: the directory
// tree, printer agents with their configurations, default objects and jobs, managers,
// brokers with their three services, and file servers with their volumes.
//
// Plain data. To add a field: add it to its struct here and one line to that struct's
// field list in WorldSchema.h; the file reader and writer both follow that list.
//
// Names are matched case-blind (as the directory does); texts are UTF-8.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vesk {

struct NotificationProfile;

// A typed attribute value as the print service stores it. `type` is the client library's
// value type code; which of the other fields matter follows the type:
//   text types (1, 2, 3, 6, 40, 50, 58): text
//   name-or-identifier (4, 5, 38, 90; 74 after its leading word): form 1 with oid, form 2 text
//   text with a word (7, 79): text, number
//   numbers and booleans (9, 10, 11, 13, 15, 18, 19, 34, 35, 42, 57, ...): number
//   identifier (36): oid
//   octets (56, 63), identifiers (95, 99): bytes
//   form 68: form 1 text; form 0 a name-or-identifier with subForm 1 oid / 2 text
//   form 75: form 1 text; form 0 bytes
//   qualified name (96): form (its kind) 1 or 2, text, and text2 (the tree part) for kind 2
//   network address: form (the address kind: 0 IPX, 1 IP), bytes
//   words (88): words
//   profile (55): text the printer it was made for, number the record's first word (the id
//   of the stored profile it would modify), profile the one profile it carries (id 0)
struct Value {
  uint32_t type = 0;
  uint32_t form = 0;
  uint32_t subForm = 0;
  std::string text;
  std::string text2;
  std::string text3;  // a resource printer identifier's (99) third text
  int64_t number = 0;
  std::string oid;  // dotted arcs, e.g. "2.16.840.1.113719.1.1.3.2.20"
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> words;
  std::vector<NotificationProfile> profile;  // one profile for type 55, else none

  bool operator==(const Value&) const = default;
};

// Attributes by attribute identifier (dotted text, or whatever key the owning stand-in
// uses consistently), each with its values in order. An attribute with no values is
// present but empty.
using AttributeMap = std::map<std::string, std::vector<Value>>;

// One value of a directory attribute, as the directory keeps it: its syntax id and the
// fields that syntax needs.
struct DirectoryValue {
  uint32_t syntax = 0;
  std::string text;
  int64_t number = 0;
  std::vector<uint8_t> bytes;
  int64_t number2 = 0;  // a typed name's interval (its level is `number`)

  bool operator==(const DirectoryValue&) const = default;
};

using DirectoryAttributeMap = std::map<std::string, std::vector<DirectoryValue>>;

// An object of the directory tree. `name` is the full name with its naming types, most
// specific part first: "CN=Printer1.OU=Sales.O=Acme" (no leading dot, no tree name).
struct DirectoryObject {
  std::string name;
  std::string className;  // "Organization", "Organizational Unit", "User", "Group",
                          // "Printer", "Print Server", "Queue", "Volume", "NCP Server", ...
  uint32_t id = 0;        // the object's numeric id, unique in the world
  DirectoryAttributeMap attributes;

  bool operator==(const DirectoryObject&) const = default;
};

// A named job configuration stored on a printer agent.
struct JobConfiguration {
  std::string name;
  AttributeMap jobAttributes;
  AttributeMap documentAttributes;

  bool operator==(const JobConfiguration&) const = default;
};

// A printer's job configurations in their order, with a table of their names.
//
// A removal leaves the configuration's place empty instead of moving the ones behind it,
// and an addition under the name removed just before fills that place again: a change of a
// configuration (its removal and its addition under the same name) keeps it where it was
// and moves nothing else. Readers never see the empty places; they are closed when the list
// is handed out for changing as a whole (a non-const walk or index), or when they outnumber
// the configurations.
class JobConfigurationList {
  using Entries = std::deque<JobConfiguration>;

 public:
  using value_type = JobConfiguration;
  using iterator = Entries::iterator;

  // Walks the configurations, passing over empty places.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JobConfiguration;
    using difference_type = std::ptrdiff_t;
    using pointer = const JobConfiguration*;
    using reference = const JobConfiguration&;

    const_iterator() = default;
    reference operator*() const { return list_->entries_[at_]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      at_ = list_->NextLive(at_ + 1);
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    friend class JobConfigurationList;
    const_iterator(const JobConfigurationList* list, size_t at) : list_(list), at_(at) {}
    const JobConfigurationList* list_ = nullptr;
    size_t at_ = 0;
  };

  // Where Remove or Add put a configuration, for taking the step back.
  struct Place {
    size_t slot = 0;
    bool filledRemoved = false;  // Add filled the place of the removal just before it
    bool inserted = false;       // Add put it at the position of that removal
    // Add: the removal that was pending before it, to be pending again after TakeBack.
    std::optional<size_t> removedBefore;
    bool removedBeforeClosed = false;
  };

  JobConfigurationList() = default;
  JobConfigurationList(std::initializer_list<JobConfiguration> configs);
  // Copies hold the configurations only: no empty places and no table.
  JobConfigurationList(const JobConfigurationList& other);
  JobConfigurationList& operator=(const JobConfigurationList& other);
  JobConfigurationList(JobConfigurationList&& other) noexcept;
  JobConfigurationList& operator=(JobConfigurationList&& other) noexcept;
  bool operator==(const JobConfigurationList& other) const;

  size_t size() const { return entries_.size() - vacant_; }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return const_iterator(this, NextLive(0)); }
  const_iterator end() const { return const_iterator(this, entries_.size()); }
  const JobConfiguration& front() const { return *begin(); }
  const JobConfiguration& operator[](size_t at) const;
  // Changing access to the whole list: the empty places are closed first, and the name
  // table is made again at the next look-up.
  iterator begin();
  iterator end();
  JobConfiguration& front() { return *begin(); }
  JobConfiguration& operator[](size_t at);
  void push_back(JobConfiguration config);  // at the end, whatever was removed before
  void pop_front();
  void clear();
  void resize(size_t count);

  // The first configuration named `name` (any letter case, as NamesEqual compares), null
  // when there is none; and its position. `generation` is the owner's count of changes made
  // to names in place: the table is made again when it moved on.
  JobConfiguration* Find(std::string_view name, uint64_t generation);
  std::optional<size_t> IndexOf(std::string_view name, uint64_t generation);

  // Takes the first configuration named `name` out and leaves its place empty.
  std::optional<JobConfiguration> Remove(std::string_view name, uint64_t generation,
                                         Place* place);
  // Takes the configuration at position `at` out the same way.
  JobConfiguration Take(size_t at, Place* place = nullptr);
  // Puts a removed configuration back into its place.
  void PutBack(const Place& place, JobConfiguration config);
  // Adds `config` into the place of the removal just before when it has that name, else at
  // the end.
  Place Add(JobConfiguration config);
  // Takes back the Add that returned `place`, leaving the list as it was before it.
  void TakeBack(const Place& place);
  // Inserts at position `at` (closing the empty places first).
  void Insert(size_t at, JobConfiguration config);
  // Renames the first configuration named `from` to `to`, keeping the table current; false
  // when there is none.
  bool Rename(std::string_view from, std::string to, uint64_t generation);

 private:
  size_t NextLive(size_t slot) const;
  size_t SlotOf(size_t at) const;  // the slot of the at-th configuration
  void Close();                   // closes the empty places
  void ForgetName(size_t slot);  // the table, before the slot's name goes
  void NoteName(size_t slot);    // the table, after the slot got its name
  JobConfiguration TakeSlot(size_t slot, Place* place);
  void Fill(size_t slot, JobConfiguration config);
  size_t Append(JobConfiguration config);
  void Changed() { tableStale_ = true; }  // the table no longer tells where names are
  const size_t* Lookup(std::string_view name, uint64_t generation);

  Entries entries_;
  std::vector<bool> vacantSlots_;  // by slot: the place is empty
  size_t vacant_ = 0;
  // The removal just before, while nothing else changed: its slot, or the position it had
  // once its place was closed, and its name.
  std::optional<size_t> removed_;
  bool removedClosed_ = false;
  std::string removedName_;
  // Each name's first slot, by its ASCII letters lower-cased; made again when stale or
  // when the owner's generation moved on.
  std::unordered_map<std::string, size_t> firstSlot_;
  uint64_t tableGeneration_ = 0;
  bool tableStale_ = true;
  bool unique_ = true;  // no name is held twice
};

// A default object of a printer agent, addressed by its class identifier and a selector
// (e.g. the default job set, the job locks, a medium).
struct DefaultObject {
  std::string className;
  std::string selector;
  AttributeMap attributes;

  bool operator==(const DefaultObject&) const = default;
};

struct Document {
  uint32_t id = 0;  // 1, 2, ... within its job
  std::string name;
  AttributeMap attributes;

  bool operator==(const Document&) const = default;
};

// A job in a printer's queue; the queue's order is the order of Printer::jobs. How a
// printer works through it: LiveQueues.h.
struct Job {
  uint32_t id = 0;
  std::string name;
  std::string owner;  // the submitter's directory name
  std::string state;  // "pending", "held", "paused", "printing", "completed"
  AttributeMap attributes;
  std::vector<Document> documents;
  uint32_t pages = 0;  // its pages; 0: worked out from its size (LiveQueues.h)
  // Progress, in wall-clock milliseconds (Clock::WallMs), so every process that loads the
  // world sees the same queue: printing time spent before the current stint, when the
  // current stint began (0 when the job is not printing or its start is not known yet),
  // and when it completed (retained jobs only).
  int64_t printedMs = 0;
  int64_t printingSinceMs = 0;
  int64_t completedAtMs = 0;

  bool operator==(const Job&) const = default;

  Document* FindDocument(uint32_t documentId);
};

// An event the printer can report, within an event object (an event group).
struct Event {
  std::string oid;
  std::string name;

  bool operator==(const Event&) const = default;
};

// An event object and its events in the service's three event classes (1, 2, 3).
struct EventObject {
  std::string classOid;
  std::string name;
  std::vector<Event> class1;
  std::vector<Event> class2;
  std::vector<Event> class3;

  bool operator==(const EventObject&) const = default;
};

// Which events of one event object a profile asks for. form 0: all events of the object;
// form 1: all events of `eventClass`; form 2: the listed `events` of `eventClass`.
struct EventSelection {
  std::string classOid;
  uint32_t form = 0;
  uint32_t eventClass = 0;
  std::vector<std::string> events;

  bool operator==(const EventSelection&) const = default;
};

// One parameter of a delivery address, in prompt order: the parameter kind and the user's
// entry (text, a further word, or bytes, by kind).
struct DeliveryParameter {
  uint32_t kind = 0;
  uint32_t word = 0;
  std::string text;
  std::vector<uint8_t> bytes;

  bool operator==(const DeliveryParameter&) const = default;
};

// A user's event handling profile on one printer for one delivery method.
struct NotificationProfile {
  uint32_t id = 0;
  std::string owner;   // directory name of the user; empty for a profile without owner
  std::string method;  // the delivery method's key (see DeliveryMethod::key)
  std::vector<EventSelection> selections;
  std::vector<DeliveryParameter> address;

  bool operator==(const NotificationProfile&) const = default;
};

// A lookup table that a stand-in derives from a world's data and keeps with the world.
struct WorldIndex {
  virtual ~WorldIndex() = default;
};

// The derived tables of one world, and the count of changes to the names they index.
// Not part of the world's contents: a copy starts without tables, comparisons ignore
// them and world files never hold them. Like the world, used on one thread.
class WorldIndexes {
 public:
  enum class Slot { kDirectory, kPrinters, kManagers, kBrokers, kServiceNames, kRegistryAddresses, kCount };

  WorldIndexes() = default;
  WorldIndexes(const WorldIndexes&) {}
  WorldIndexes& operator=(const WorldIndexes&) {
    Changed();
    return *this;
  }
  bool operator==(const WorldIndexes&) const { return true; }

  // The table in `slot`, null until one is kept there.
  WorldIndex* Get(Slot slot) const { return tables_[static_cast<size_t>(slot)].get(); }
  void Keep(Slot slot, std::unique_ptr<WorldIndex> table) const {
    tables_[static_cast<size_t>(slot)] = std::move(table);
  }
  // Counts changes to names or to the set of objects that a table may have indexed;
  // tables remember the count they were built at.
  uint64_t Generation() const { return generation_; }
  void Changed() { ++generation_; }

 private:
  mutable std::unique_ptr<WorldIndex> tables_[static_cast<size_t>(Slot::kCount)];
  uint64_t generation_ = 0;
};

// Where each job of a queue is, by id: a table kept beside the queue and checked on every
// use (the job at the remembered place must have the wanted id), made again when it is out
// of date. A lookup costs one step until the queue changes, and one pass after a change.
// Not part of the world's contents: copies start empty and comparisons ignore it.
class JobPlaces {
 public:
  JobPlaces() = default;
  JobPlaces(const JobPlaces&) {}
  JobPlaces& operator=(const JobPlaces&) {
    places_.clear();
    return *this;
  }
  bool operator==(const JobPlaces&) const { return true; }

  // The job of `jobs` with `jobId`, or null.
  template <class J>
  J* Find(std::vector<J>& jobs, uint32_t jobId) const {
    if (J* job = Lookup(jobs, jobId)) return job;
    places_.clear();
    places_.reserve(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) places_.emplace(jobs[i].id, i);
    return Lookup(jobs, jobId);
  }

 private:
  template <class J>
  J* Lookup(std::vector<J>& jobs, uint32_t jobId) const {
    auto it = places_.find(jobId);
    if (it == places_.end() || it->second >= jobs.size() || jobs[it->second].id != jobId) {
      return nullptr;
    }
    return &jobs[it->second];
  }
  mutable std::unordered_map<uint32_t, size_t> places_;
};

// A printer agent.
struct Printer {
  std::string name;
  std::string manager;        // the name of the manager that hosts it
  std::string broker;         // the broker whose services it uses
  std::string directoryName;  // its directory object, empty when it has none
  bool installedOnWorkstation = false;
  bool agentAttributesWritable = false;  // its own attributes may be written on the agent
  bool notificationAvailable = true;     // its notification service can be reached
  std::string state;                     // e.g. "idle", "printing", "paused", "shut down"
  AttributeMap attributes;
  JobConfigurationList jobConfigurations;
  std::vector<DefaultObject> defaultObjects;
  std::vector<Job> jobs;
  std::vector<EventObject> events;  // what it can report
  std::vector<NotificationProfile> profiles;
  // Where older world files kept the printer's driver on this workstation. Loading moves
  // them into the printer's registry entries (InstalledPrinter::driver, driverKeyName) and
  // empties them, so they are never written again; nothing else reads them.
  std::string legacyDriverName;
  std::string legacyDriverKeyName;
  // Lookup tables of the stand-ins. Code that renames a job configuration in place calls
  // indexes.Changed() afterwards, so that their name table is made again.
  WorldIndexes indexes;
  JobPlaces jobPlaces;  // FindJob's table

  bool operator==(const Printer&) const = default;

  Job* FindJob(uint32_t jobId);
  JobConfiguration* FindJobConfiguration(std::string_view configName);
  std::optional<size_t> FindJobConfigurationIndex(std::string_view configName);
  // Changes to the job configurations (see JobConfigurationList): a removal leaves an empty
  // place, an addition of the name removed just before fills it.
  JobConfigurationList::Place AddJobConfiguration(JobConfiguration config);
  std::optional<JobConfiguration> RemoveJobConfiguration(std::string_view configName,
                                                         JobConfigurationList::Place* place);
  void InsertJobConfiguration(size_t at, JobConfiguration config);
  JobConfiguration TakeJobConfiguration(size_t at);
  DefaultObject* FindDefaultObject(std::string_view className, std::string_view selector);
};

// A print service manager.
struct Manager {
  std::string name;
  std::string directoryName;
  std::string state;  // e.g. "running", "loading", "down"
  std::vector<std::string> agents;  // names of the printers it hosts
  AttributeMap attributes;
  // The manager's own default objects; those it keeps for one agent have the agent's
  // name as their selector.
  std::vector<DefaultObject> defaultObjects;

  bool operator==(const Manager&) const = default;
};

// A server that the service registry knows.
struct RegistryServer {
  std::string name;
  uint32_t type = 0;    // the registry's server type
  uint32_t number = 0;  // the number the registry gives with the name
  uint32_t addressKind = 0;  // 0 IPX, 1 IP, other kinds have no text form
  std::vector<uint8_t> address;

  bool operator==(const RegistryServer&) const = default;
};

// A prompt of a delivery method: its text, the four prompt words and the parameter kind.
struct Prompt {
  std::string text;
  std::vector<uint32_t> words;
  uint32_t kind = 0;

  bool operator==(const Prompt&) const = default;
};

// A notification delivery method. `key` is its identifier as dotted OID (form 1) or its
// name (form 2).
struct DeliveryMethod {
  uint32_t form = 2;
  std::string key;
  std::string name;
  std::string secondText;
  bool listed = true;  // whether the service offers it in its listing
  std::vector<Prompt> prompts;

  bool operator==(const DeliveryMethod&) const = default;
};

// A resource (driver, font, ...) held by the resource service.
struct Resource {
  std::string name;
  std::string kind;
  std::string annotation;
  std::vector<uint8_t> identifier;
  std::string file;  // file name under the world's sandbox, empty when none
  // The client platform a driver is for (the workstation's operating-system code), 0 for
  // resources that serve every platform.
  uint32_t platform = 0;
  uint32_t size = 0;  // bytes of the file as it was uploaded (uploads are bounded)
  AttributeMap attributes;

  bool operator==(const Resource&) const = default;
};

struct RegistryService {
  bool enabled = true;
  std::vector<RegistryServer> servers;

  bool operator==(const RegistryService&) const = default;
};

struct NotificationService {
  bool enabled = true;
  std::vector<DeliveryMethod> methods;

  bool operator==(const NotificationService&) const = default;
};

struct ResourceService {
  bool enabled = true;
  // Server path of the volume folder that uploaded files go to ("\\FS1\SYS\RESOURCES");
  // empty when the service takes no uploads.
  std::string folder;
  std::vector<Resource> resources;

  bool operator==(const ResourceService&) const = default;
};

// A broker with its three services.
struct Broker {
  std::string name;
  std::string directoryName;
  bool running = true;
  RegistryService registry;
  NotificationService notification;
  ResourceService resource;
  AttributeMap attributes;

  bool operator==(const Broker&) const = default;
};

// A trustee assignment on a file or folder of a volume.
struct Trustee {
  std::string path;     // path on the volume, "/" separated, "" for the root
  std::string trustee;  // directory name of the trustee
  uint32_t rights = 0;

  bool operator==(const Trustee&) const = default;
};

// A volume of a file server; its files live in `folder` under the world's sandbox root.
struct Volume {
  std::string name;           // "SYS", "DATA"
  std::string directoryName;  // its directory object, e.g. "CN=FS1_SYS.O=Acme"
  std::string folder;         // relative folder under the sandbox root
  std::vector<Trustee> trustees;
  // Space as the server reports it: sizes in clusters of sectorsPerCluster sectors of
  // sectorSize bytes; what is free is the free clusters, the clusters that sub-allocation
  // can give back and the deleted ("limbo") sectors that can be reclaimed.
  uint32_t sectorSize = 512;
  uint32_t sectorsPerCluster = 8;
  uint32_t totalClusters = 0;
  uint32_t freeClusters = 0;
  uint32_t subAllocFreeableClusters = 0;
  uint32_t limboSectors = 0;

  bool operator==(const Volume&) const = default;
};

struct FileServer {
  std::string name;
  std::string directoryName;
  std::vector<Volume> volumes;

  bool operator==(const FileServer&) const = default;

  Volume* FindVolume(std::string_view volumeName);
};

// A printer installed on the workstation under a name of its own (its registered name, the
// name the workstation's window system knows it by).
struct InstalledPrinter {
  std::string name;     // the registered name, unique on the workstation (case-blind)
  std::string printer;  // the printer agent it prints to
  std::string port;     // the port the window system prints through
  // The printer driver the workstation prints to it with (set on installing, changed by
  // CvDPPrtSetDriver), and the key it was chosen by: the resource service's listed name of
  // that driver. The one record of a registration's driver.
  std::string driver;
  std::string driverKeyName;
  // The job configuration its jobs take: a stored configuration's name, or its own job and
  // document attributes; neither means the printer's default configuration.
  std::string configuration;
  AttributeMap jobAttributes;
  AttributeMap documentAttributes;

  bool operator==(const InstalledPrinter&) const = default;
};

// A printer driver installed on the workstation from a broker's resource service.
struct InstalledDriver {
  std::string name;     // the name printers are set to (at most 63 bytes)
  std::string keyName;  // the resource's listed name (its name and annotation)
  uint32_t platform = 0;  // the client platform it was installed for
  std::vector<std::string> files;  // its files, relative to the sandbox root

  bool operator==(const InstalledDriver&) const = default;
};

// Who is logged in on the workstation and where.
struct Workstation {
  std::string user;     // directory name of the logged-in user, empty when nobody is
  std::string context;  // the current directory context, e.g. "OU=Sales.O=Acme"
  bool ipx = true;
  bool ip = true;
  std::string defaultPrinter;          // the installed printer that is the user's default
  std::vector<std::string> shortList;  // the workstation's own list of installed printers,
                                       // as last brought in step with them
  // The workstation's printer registry. A printer agent is installed when its
  // installedOnWorkstation is set; its registrations are the entries here that name it,
  // or, when none does, one under its own name (see printsvc/CvDPPrtInstalled.h).
  std::vector<InstalledPrinter> printers;
  std::vector<InstalledDriver> drivers;  // printer drivers installed here, oldest first
  // Whether installing a printer driver asks for a restart before the driver can be used
  // (as some systems do when a driver in use is replaced).
  bool driverInstallNeedsRestart = false;

  bool operator==(const Workstation&) const = default;
};

struct World {
  std::string tree;  // the directory tree's name, e.g. "ACME_TREE"
  Workstation workstation;
  std::vector<DirectoryObject> directory;
  std::vector<Printer> printers;
  std::vector<Manager> managers;
  std::vector<Broker> brokers;
  std::vector<FileServer> fileServers;
  std::map<std::string, std::string> identifierNames;  // dotted OID -> display text
  uint32_t nextId = 1;  // the next object, job or profile id to hand out
  // Lookup tables of the stand-ins. Adding or removing objects is noticed by itself; code
  // that renames an object (directory object, printer, manager, broker) in place calls
  // indexes.Changed() afterwards.
  WorldIndexes indexes;

  bool operator==(const World&) const = default;

  // Lookups by name, case-blind; null when absent. The pointers stay valid until the
  // vector they point into changes.
  DirectoryObject* FindDirectoryObject(std::string_view name);
  const DirectoryObject* FindDirectoryObject(std::string_view name) const;
  DirectoryObject* FindDirectoryObjectById(uint32_t id);
  Printer* FindPrinter(std::string_view name);
  const Printer* FindPrinter(std::string_view name) const;
  Manager* FindManager(std::string_view name);
  const Manager* FindManager(std::string_view name) const;
  Broker* FindBroker(std::string_view name);
  const Broker* FindBroker(std::string_view name) const;
  FileServer* FindFileServer(std::string_view name);
  const FileServer* FindFileServer(std::string_view name) const;

  // Hands out a fresh id. LoadWorld moves nextId past every id in use, so a hand-edited
  // file never leads to duplicates.
  uint32_t AllocateId();
  // The largest directory object, job or profile id in use (0 when none). Document ids
  // number the documents of one job from 1 and are not counted.
  uint32_t LargestIdInUse() const;
};

// The port every registration of the printer agent `printer` prints through.
std::string WorkstationPort(std::string_view printer);

// The registration an installed printer has under its own name while the registry names it
// nowhere: no driver, no configuration of its own.
InstalledPrinter OwnRegistration(std::string_view printer);

// Moves a driver an older world file kept on an installed printer agent into the registry:
// every entry of the agent takes it (it was the driver every registration of the agent
// printed with), and an agent without an entry gains its own registration to hold it. The
// old members are emptied; on an agent not installed there is nothing to keep.
void MoveLegacyDrivers(World& world);

// The workstation's installed printers as every service sees them: the registry's entries
// for the printer agents that are installed, and a registration under its own name for an
// installed agent the registry does not name. By the world's order of printers, then the
// registry's order.
std::vector<InstalledPrinter> WorkstationRegistrations(const World& world);

// ASCII case-blind equality, as the directory compares names.
bool NamesEqual(std::string_view a, std::string_view b);
// `name` with its ASCII letters lower-cased: equal for names that NamesEqual matches.
std::string CaseBlindKey(std::string_view name);

// The key under which the directory matches a value that names an object: the name's
// components without their types ("CN="), ASCII letters lower-cased, without a leading
// period, escapes kept. "CN=Ann.O=Acme", ".ann.acme" and "Ann.Acme" share one key.
std::string DirectoryNameKey(std::string_view name);

}  // namespace vesk

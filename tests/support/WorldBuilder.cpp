/*
 * Builds in-memory worlds for tests through chained calls, and installs a world as the process's
 * current one for the length of a scope. The builder's calls all change one world_, and modifiers
 * act on the printer, job, broker or server added last, so call order matters; a call whose target
 * is not there yet throws. Build() hands out a copy with the drivers moved to their final place.
 * ScopedWorld swaps such a world in, together with a virtual clock, an empty state path and a
 * sandbox folder of its own, and puts the former settings back when destroyed.
 */
#include "support/WorldBuilder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "runtime/NotificationDispatcher.h"
#include "world/WorldRegistry.h"

namespace vesk::test {

vesk::Value TextValue(uint32_t type, std::string text) {
  vesk::Value v;
  v.type = type;
  v.text = std::move(text);
  return v;
}

vesk::Value NumberValue(uint32_t type, int64_t number) {
  vesk::Value v;
  v.type = type;
  v.number = number;
  return v;
}

vesk::Value OidValue(uint32_t type, std::string dottedOid) {
  vesk::Value v;
  v.type = type;
  v.form = 1;
  v.oid = std::move(dottedOid);
  return v;
}

// Form 2 marks the value as carrying text, where OidValue() sets form 1 for one carrying a dotted
// identifier.
vesk::Value NameOrOidTextValue(uint32_t type, std::string text) {
  vesk::Value v = TextValue(type, std::move(text));
  v.form = 2;
  return v;
}

vesk::Value QualifiedNameValue(std::string name, std::string tree) {
  vesk::Value v = TextValue(96, std::move(name));
  // The form follows the tree: ("BROKER1", "T") gives form 2 with text2 "T", while an empty tree
  // gives form 1. The test has to come before the next line moves the tree away.
  v.form = tree.empty() ? 1 : 2;
  v.text2 = std::move(tree);
  return v;
}

vesk::Value OctetValue(uint32_t type, std::vector<uint8_t> bytes) {
  vesk::Value v;
  v.type = type;
  v.bytes = std::move(bytes);
  return v;
}

vesk::DirectoryValue DirText(std::string text, uint32_t syntax) {
  vesk::DirectoryValue v;
  v.syntax = syntax;
  v.text = std::move(text);
  return v;
}

vesk::DirectoryValue DirNumber(int64_t number, uint32_t syntax) {
  vesk::DirectoryValue v;
  v.syntax = syntax;
  v.number = number;
  return v;
}

namespace {
constexpr uint32_t kSyntaxDistinguishedName = 1;
constexpr uint32_t kSyntaxTypedName = 25;
constexpr uint32_t kDefaultPollingSeconds = 15;
// The printer's resource service name: entry 103 of the attribute table.
const char* const kResourceServiceEntry = "1.3.6.1.4.1.32473.1.2.50.103";

// Throwing stops a fixture at the call that was out of order or named something unknown, instead
// of letting a half-built world reach the test. As it never returns, callers may use the pointer
// they have just checked without a branch of their own.
[[noreturn]] void Misuse(const std::string& what) {
  throw std::logic_error("WorldBuilder: " + what);
}

// The user object whose common name is `user`, or null.
const vesk::DirectoryObject* FindUser(const vesk::World& world, const std::string& user) {
  // The closing dot makes the whole common name count: "al" becomes "CN=al.", which does not begin
  // "CN=alice.OU=Sales.O=Acme". When two containers hold the same user name, the one added first
  // is found.
  std::string prefix = "CN=" + user + ".";
  auto it = std::find_if(world.directory.begin(), world.directory.end(), [&](const auto& o) {
    return o.className == "User" && vesk::NamesEqual(o.name.substr(0, prefix.size()), prefix);
  });
  return it == world.directory.end() ? nullptr : &*it;
}
}  // namespace

WorldBuilder::WorldBuilder() { world_.tree = "TEST_TREE"; }

// Turns a short container name into a typed one under the organization: with Org("Acme"), "" gives
// "O=Acme", "Sales" gives "OU=Sales.O=Acme" and "Desk.Sales" gives "OU=Desk.OU=Sales.O=Acme". A
// name that holds "=" comes back unchanged, without the organization added, so it has to be
// complete.
std::string WorldBuilder::Container(const std::string& shortName) const {
  if (org_.empty()) Misuse("Org() must come before containers are named");
  std::string org = "O=" + org_;
  if (shortName.empty()) return org;
  if (shortName.find('=') != std::string::npos) return shortName;  // already typed
  std::string typed;
  size_t start = 0;
  // For "Desk.Sales" the first pass cuts at the dot at 4 and moves start to 5; the second finds no
  // dot, takes the end, 10, instead, and start becomes 11, which ends the loop.
  while (start <= shortName.size()) {
    size_t dot = shortName.find('.', start);
    if (dot == std::string::npos) dot = shortName.size();
    typed += "OU=" + shortName.substr(start, dot - start) + ".";
    start = dot + 1;
  }
  return typed + org;
}

// The builder's methods add their directory objects through here, which keeps full names unique;
// an id is drawn only once the name has passed. The reference returned points into
// world_.directory, so finish with it before adding another object.
vesk::DirectoryObject& WorldBuilder::AddObject(std::string className, std::string typedName) {
  if (world_.FindDirectoryObject(typedName) != nullptr) Misuse("duplicate object " + typedName);
  vesk::DirectoryObject object;
  object.name = std::move(typedName);
  object.className = std::move(className);
  object.id = world_.AllocateId();
  world_.directory.push_back(std::move(object));
  return world_.directory.back();
}

vesk::Printer& WorldBuilder::LastPrinter() {
  if (world_.printers.empty()) Misuse("a printer modifier before Printer()");
  return world_.printers.back();
}

vesk::Job& WorldBuilder::LastJob() {
  vesk::Printer& printer = LastPrinter();
  if (printer.jobs.empty()) Misuse("Document() before Job()");
  return printer.jobs.back();
}

WorldBuilder& WorldBuilder::Tree(std::string name) {
  world_.tree = std::move(name);
  return *this;
}

// Containers named after this call are placed under this organization; a second Org() changes
// where later objects go but leaves the earlier ones where they are.
WorldBuilder& WorldBuilder::Org(std::string name) {
  org_ = std::move(name);
  AddObject("Organization", "O=" + org_);
  return *this;
}

WorldBuilder& WorldBuilder::Unit(std::string name, std::string parent) {
  AddObject("Organizational Unit", "OU=" + name + "." + Container(parent));
  return *this;
}

WorldBuilder& WorldBuilder::User(std::string name, std::string container) {
  AddObject("User", "CN=" + name + "." + Container(container));
  return *this;
}

WorldBuilder& WorldBuilder::Group(std::string name, std::string container,
                                  std::vector<std::string> memberUsers) {
  std::vector<vesk::DirectoryValue> members;
  // Members are resolved to full names before the group is added, so an unknown user throws
  // without leaving a group behind, and no pointer into the directory is kept across AddObject().
  for (const std::string& user : memberUsers) {
    const vesk::DirectoryObject* member = FindUser(world_, user);
    if (member == nullptr) Misuse("group member " + user + " is not a user yet");
    members.push_back(DirText(member->name, kSyntaxDistinguishedName));
  }
  vesk::DirectoryObject& group = AddObject("Group", "CN=" + name + "." + Container(container));
  if (!members.empty()) group.attributes["Member"] = std::move(members);
  return *this;
}

WorldBuilder& WorldBuilder::Object(std::string className, std::string name,
                                   std::string container) {
  AddObject(std::move(className), "CN=" + name + "." + Container(container));
  return *this;
}

// The value goes to the directory object added last, whichever method added it: after Volume()
// that is the volume's object, but after a Printer() without WithDirectoryObject() it is still
// some earlier object. Repeated calls with one attribute add further values.
WorldBuilder& WorldBuilder::DirAttribute(std::string attribute, vesk::DirectoryValue value) {
  if (world_.directory.empty()) Misuse("DirAttribute() before any directory object");
  world_.directory.back().attributes[std::move(attribute)].push_back(std::move(value));
  return *this;
}

WorldBuilder& WorldBuilder::LoggedIn(std::string user, std::string context) {
  const vesk::DirectoryObject* object = FindUser(world_, user);
  if (object == nullptr) Misuse("LoggedIn() names no user: " + user);
  world_.workstation.user = object->name;
  // Without a context, the user's own container is taken by cutting the name after its first dot:
  // "CN=alice.OU=Sales.O=Acme" gives "OU=Sales.O=Acme".
  world_.workstation.context =
      context.empty() ? object->name.substr(object->name.find('.') + 1) : Container(context);
  return *this;
}

WorldBuilder& WorldBuilder::Manager(std::string name, std::string container) {
  vesk::Manager manager;
  manager.name = name;
  manager.state = "running";
  // An empty container means no directory object here, unlike in User() or FileServer(), where it
  // stands for the organization itself. Broker() follows the same rule.
  if (!container.empty()) {
    manager.directoryName = "CN=" + name + "." + Container(container);
    AddObject("Vesk Manager", manager.directoryName);
  }
  world_.managers.push_back(std::move(manager));
  return *this;
}

WorldBuilder& WorldBuilder::Broker(std::string name, std::string container) {
  vesk::Broker broker;
  broker.name = name;
  if (!container.empty()) {
    broker.directoryName = "CN=" + name + "." + Container(container);
    AddObject("Vesk Broker", broker.directoryName);
  }
  world_.brokers.push_back(std::move(broker));
  return *this;
}

WorldBuilder& WorldBuilder::DeliveryMethod(std::string key, std::string name,
                                           std::vector<vesk::Prompt> prompts) {
  if (world_.brokers.empty()) Misuse("DeliveryMethod() before Broker()");
  vesk::DeliveryMethod method;
  bool dotted = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
  method.form = dotted ? 1 : 2;
  method.key = std::move(key);
  method.name = std::move(name);
  method.prompts = std::move(prompts);
  world_.brokers.back().notification.methods.push_back(std::move(method));
  return *this;
}

WorldBuilder& WorldBuilder::RegistryServer(std::string name, uint32_t type, uint32_t number) {
  if (world_.brokers.empty()) Misuse("RegistryServer() before Broker()");
  vesk::RegistryServer server;
  server.name = std::move(name);
  server.type = type;
  server.number = number;
  world_.brokers.back().registry.servers.push_back(std::move(server));
  return *this;
}

// Sets the address of the last broker's last registry server; a second call replaces the address
// rather than adding one.
WorldBuilder& WorldBuilder::RegistryAddress(uint32_t kind, std::vector<uint8_t> bytes) {
  if (world_.brokers.empty() || world_.brokers.back().registry.servers.empty()) {
    Misuse("RegistryAddress() before RegistryServer()");
  }
  vesk::RegistryServer& server = world_.brokers.back().registry.servers.back();
  server.addressKind = kind;
  server.address = std::move(bytes);
  return *this;
}

WorldBuilder& WorldBuilder::ServiceEnabled(int serviceType, bool enabled) {
  if (world_.brokers.empty()) Misuse("ServiceEnabled() before Broker()");
  vesk::Broker& broker = world_.brokers.back();
  // The service type picks which of the last broker's three services is switched: 0 the registry,
  // 1 notification, 2 the resource service. Another number throws and changes nothing.
  switch (serviceType) {
    case 0: broker.registry.enabled = enabled; break;
    case 1: broker.notification.enabled = enabled; break;
    case 2: broker.resource.enabled = enabled; break;
    default: Misuse("service type must be 0, 1 or 2");
  }
  return *this;
}

WorldBuilder& WorldBuilder::ResourceDriver(std::string name, uint32_t platform,
                                           std::string annotation, std::string file) {
  if (world_.brokers.empty()) Misuse("ResourceDriver() before Broker()");
  vesk::Resource driver;
  driver.name = std::move(name);
  driver.kind = "driver";
  driver.annotation = std::move(annotation);
  driver.file = std::move(file);
  driver.platform = platform;
  world_.brokers.back().resource.resources.push_back(std::move(driver));
  return *this;
}

WorldBuilder& WorldBuilder::Printer(std::string name) {
  vesk::Printer printer;
  printer.name = name;
  printer.state = "idle";
  // The link to the manager is kept on both sides, the printer's manager name and the manager's
  // agents list, so code that changes one must change the other. Manager and broker are the last
  // ones added so far; one added after the printer is not attached to it.
  if (!world_.managers.empty()) {
    printer.manager = world_.managers.back().name;
    world_.managers.back().agents.push_back(name);
  }
  if (!world_.brokers.empty()) printer.broker = world_.brokers.back().name;
  world_.printers.push_back(std::move(printer));
  return *this;
}

WorldBuilder& WorldBuilder::WithDirectoryObject(std::string container) {
  vesk::Printer& printer = LastPrinter();
  printer.directoryName = "CN=" + printer.name + "." + Container(container);
  AddObject("Vesk Printer", printer.directoryName);
  return *this;
}

WorldBuilder& WorldBuilder::WithResourceService() {
  vesk::Printer& printer = LastPrinter();
  const vesk::Broker* broker = world_.FindBroker(printer.broker);
  if (broker == nullptr) Misuse("WithResourceService() on a printer without a broker");
  // Assigns the whole value list, so a repeated call leaves one value. The broker's full directory
  // name is preferred, and its plain name serves when it has no directory object.
  printer.attributes[kResourceServiceEntry] = {
      QualifiedNameValue(broker->directoryName.empty() ? broker->name : broker->directoryName)};
  return *this;
}

WorldBuilder& WorldBuilder::WithDriver(std::string name, std::string keyName) {
  vesk::Printer& printer = LastPrinter();
  // Kept as an older world file keeps it; building moves it into the printer's registration.
  printer.legacyDriverName = std::move(name);
  printer.legacyDriverKeyName = std::move(keyName);
  return *this;
}

WorldBuilder& WorldBuilder::InstalledOnWorkstation() {
  LastPrinter().installedOnWorkstation = true;
  return *this;
}

WorldBuilder& WorldBuilder::AgentAttributesWritable() {
  LastPrinter().agentAttributesWritable = true;
  return *this;
}

WorldBuilder& WorldBuilder::NotificationUnavailable() {
  LastPrinter().notificationAvailable = false;
  return *this;
}

WorldBuilder& WorldBuilder::OnManager(std::string manager) {
  vesk::Printer& printer = LastPrinter();
  vesk::Manager* target = world_.FindManager(manager);
  if (target == nullptr) Misuse("OnManager() names no manager: " + manager);
  // The old manager gives the printer up before the new one takes it, so the printer is listed
  // once. Naming the manager it already has only moves it to the end of that list.
  if (vesk::Manager* old = world_.FindManager(printer.manager)) {
    std::erase(old->agents, printer.name);
  }
  printer.manager = target->name;
  target->agents.push_back(printer.name);
  return *this;
}

WorldBuilder& WorldBuilder::State(std::string state) {
  LastPrinter().state = std::move(state);
  return *this;
}

// Appends, so calling it three times with one id, for "Letter", "A4" and "Legal", makes an
// attribute with three values in that order.
WorldBuilder& WorldBuilder::Attribute(std::string id, vesk::Value value) {
  LastPrinter().attributes[std::move(id)].push_back(std::move(value));
  return *this;
}

WorldBuilder& WorldBuilder::PagesPerHour(int64_t pages) {
  vesk::Printer& p = LastPrinter();
  // Both entries are assigned, not appended to, so a later call replaces the earlier figure.
  p.attributes["1.3.6.1.4.1.32473.1.2.50.10"] = {NumberValue(11, 8)};
  p.attributes["1.3.6.1.4.1.32473.1.2.50.11"] = {NumberValue(11, pages)};
  return *this;
}

WorldBuilder& WorldBuilder::EmptyAttribute(std::string id) {
  // Indexing the map is the whole effect: it creates the id with no values, so the attribute is
  // present but empty. If the id already has values, they stay.
  LastPrinter().attributes[std::move(id)];
  return *this;
}

WorldBuilder& WorldBuilder::JobConfig(std::string name, vesk::AttributeMap jobAttributes,
                                      vesk::AttributeMap documentAttributes) {
  LastPrinter().jobConfigurations.push_back(
      {std::move(name), std::move(jobAttributes), std::move(documentAttributes)});
  return *this;
}

WorldBuilder& WorldBuilder::DefaultObject(std::string className, std::string selector,
                                          vesk::AttributeMap attributes) {
  LastPrinter().defaultObjects.push_back(
      {std::move(className), std::move(selector), std::move(attributes)});
  return *this;
}

WorldBuilder& WorldBuilder::Events(vesk::EventObject eventObject) {
  LastPrinter().events.push_back(std::move(eventObject));
  return *this;
}

WorldBuilder& WorldBuilder::Job(std::string name, std::string owner, std::string state) {
  vesk::Printer& printer = LastPrinter();
  vesk::Job job;
  // Job ids come from the same allocator as directory object ids, so they depend on what was added
  // before; a test should read the id from the job rather than assume 1.
  job.id = world_.AllocateId();
  job.name = std::move(name);
  job.owner = std::move(owner);
  job.state = std::move(state);
  printer.jobs.push_back(std::move(job));
  return *this;
}

WorldBuilder& WorldBuilder::Document(std::string name) {
  vesk::Job& job = LastJob();
  vesk::Document document;
  // Documents are numbered within their job, from 1: the first sees an empty list and gets 1, the
  // next gets 2.
  document.id = static_cast<uint32_t>(job.documents.size() + 1);
  document.name = std::move(name);
  job.documents.push_back(std::move(document));
  return *this;
}

// Adds the queue's directory object and enters the queue in the printer object's list, so the
// printer needs both a directory object and a manager, whose name becomes the queue's "Server".
// Both are checked before anything is added.
WorldBuilder& WorldBuilder::Queue(std::string name, std::string container) {
  vesk::Printer& printer = LastPrinter();
  if (printer.directoryName.empty()) Misuse("Queue() on a printer without a directory object");
  const vesk::Manager* manager = world_.FindManager(printer.manager);
  if (manager == nullptr) Misuse("Queue() on a printer without a manager");
  std::string queueName = "CN=" + name + "." + Container(container);
  std::string printerName = printer.directoryName;
  vesk::DirectoryObject& queue = AddObject("Queue", queueName);
  queue.attributes["Server"].push_back(DirText(
      manager->directoryName.empty() ? manager->name : manager->directoryName,
      kSyntaxDistinguishedName));
  queue.attributes["Queue Directory"].push_back(DirText("SYS:QUEUES/" + name));
  vesk::DirectoryValue entry = DirText(queueName, kSyntaxTypedName);
  // The level carries the polling interval; the interval field is always 0.
  entry.number = kDefaultPollingSeconds;
  // The printer's object is looked up only now, after AddObject() has appended to the directory,
  // so no earlier pointer has to survive that.
  world_.FindDirectoryObject(printerName)->attributes["Vesk Printer Queue List"].push_back(entry);
  return *this;
}

WorldBuilder& WorldBuilder::FileServer(std::string name, std::string container) {
  vesk::FileServer server;
  server.name = name;
  server.directoryName = "CN=" + name + "." + Container(container);
  AddObject("CvCP Server", server.directoryName);
  world_.fileServers.push_back(std::move(server));
  return *this;
}

WorldBuilder& WorldBuilder::Volume(std::string name) {
  if (world_.fileServers.empty()) Misuse("Volume() before FileServer()");
  vesk::FileServer& server = world_.fileServers.back();
  // The volume shares its server's container: for SYS on "CN=FS1.O=Acme" the context is "O=Acme",
  // which makes the volume "CN=FS1_SYS.O=Acme".
  std::string context = server.directoryName.substr(server.directoryName.find('.') + 1);
  vesk::Volume volume;
  volume.name = name;
  volume.directoryName = "CN=" + server.name + "_" + name + "." + context;
  // A relative path, such as "FS1/SYS", which ScopedWorld creates below its sandbox.
  volume.folder = server.name + "/" + name;
  std::string serverName = server.directoryName;
  vesk::DirectoryObject& object = AddObject("Volume", volume.directoryName);
  object.attributes["CN"].push_back(DirText(server.name + "_" + name));
  object.attributes["Host Server"].push_back(DirText(serverName, kSyntaxDistinguishedName));
  object.attributes["Host Resource Name"].push_back(DirText(name));
  world_.fileServers.back().volumes.push_back(std::move(volume));
  return *this;
}

// The drivers are moved in the copy only, so the builder keeps its own form and can be extended
// and built again.
vesk::World WorldBuilder::Build() const {
  vesk::World world = world_;
  vesk::MoveLegacyDrivers(world);
  return world;
}

std::shared_ptr<vesk::World> WorldBuilder::BuildShared() const {
  return std::make_shared<vesk::World>(Build());
}

// The current world, clock, paths and dispatcher mode are recorded before the body replaces them.
// Since each scope restores what it found, nested scopes must end in reverse order. The folders
// are made before any of these settings changes: if that throws, the destructor will not run, and
// there is nothing to restore.
ScopedWorld::ScopedWorld(vesk::World world)
    : world_(std::make_shared<vesk::World>(std::move(world))),
      clock_(std::make_shared<vesk::VirtualClock>()),
      previousWorld_(vesk::CurrentWorld()),
      previousClock_(vesk::PlatformClockShared()),
      previousState_(vesk::StatePath()),
      previousSandbox_(vesk::SandboxRoot()),
      previousSynchronous_(vesk::TheNotificationDispatcher().Synchronous()) {
  static std::atomic<unsigned> counter{0};
  // The process id keeps parallel test processes apart and the counter keeps scopes within one
  // process apart. A folder left by an earlier process with the same id is removed first.
  sandbox_ = std::filesystem::temp_directory_path() /
             ("vesk-sandbox-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(sandbox_);
  std::filesystem::create_directories(sandbox_);
  for (const vesk::FileServer& server : world_->fileServers) {
    for (const vesk::Volume& volume : server.volumes) {
      // Only relative volume folders get a place in the sandbox; an absolute one is left as it is
      // and not created.
      if (auto folder = std::filesystem::path(volume.folder); folder.is_relative()) {
        std::filesystem::create_directories(sandbox_ / folder);
      }
    }
  }
  vesk::TheNotificationDispatcher().SetSynchronous(true);
  vesk::InstallWorld(world_);
  vesk::SetPlatformClock(clock_);
  vesk::SetStatePath({});
  vesk::SetSandboxRoot(sandbox_);
  vesk::TheCallLog().Clear();
  vesk::TheFaults().Clear();
}

ScopedWorld::~ScopedWorld() {
  // Draining comes first, while this scope's world, clock and sandbox are still installed; later
  // it would run against the restored ones.
  vesk::TheNotificationDispatcher().Drain();
  vesk::TheNotificationDispatcher().SetSynchronous(previousSynchronous_);
  // Faults and logged calls are emptied here as well as on entry, so none set or recorded in this
  // scope carry over to the next test. Those present before the scope are not brought back.
  vesk::TheFaults().Clear();
  vesk::TheCallLog().Clear();
  vesk::SetSandboxRoot(previousSandbox_);
  vesk::SetStatePath(previousState_);
  vesk::SetPlatformClock(previousClock_);
  vesk::InstallWorld(previousWorld_);
  std::error_code ec;
  // With the error code, a folder that cannot be removed is left behind quietly; the throwing
  // overload could end the process, since destructors are noexcept by default.
  std::filesystem::remove_all(sandbox_, ec);
}

}  // namespace vesk::test

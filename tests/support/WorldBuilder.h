// Small worlds for tests, built in code:
//
//   World w = WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
//                 .Manager("PSM1").Printer("P1").WithDirectoryObject("Sales").Build();
//
// Each call adds one thing; the With.../On.../Job/Document calls change the thing added
// last of their kind (the last printer, the last job, the last directory object). Names
// of containers are short ("Sales" for OU=Sales under the organisation; "Eng.Sales" for a
// unit inside a unit); directory names come out typed, e.g. "CN=alice.OU=Sales.O=Acme".
// Calls that refer to something missing (a printer modifier before any printer) throw
// std::logic_error, so a wrong fixture fails loudly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "world/World.h"

namespace vesk::test {

// Values, for Attribute and friends.
vesk::Value TextValue(uint32_t type, std::string text);
vesk::Value NumberValue(uint32_t type, int64_t number);
vesk::Value OidValue(uint32_t type, std::string dottedOid);
vesk::Value NameOrOidTextValue(uint32_t type, std::string text);  // form 2
vesk::Value QualifiedNameValue(std::string name, std::string tree = {});  // type 96
vesk::Value OctetValue(uint32_t type, std::vector<uint8_t> bytes);
vesk::DirectoryValue DirText(std::string text, uint32_t syntax = 3);
vesk::DirectoryValue DirNumber(int64_t number, uint32_t syntax = 8);

class WorldBuilder {
 public:
  WorldBuilder();

  WorldBuilder& Tree(std::string name);
  // The organisation every short container name is relative to (O=name).
  WorldBuilder& Org(std::string name);
  WorldBuilder& Unit(std::string name, std::string parent = {});
  WorldBuilder& User(std::string name, std::string container = {});
  WorldBuilder& Group(std::string name, std::string container = {},
                      std::vector<std::string> memberUsers = {});
  // Any directory object: its class and short name in a container.
  WorldBuilder& Object(std::string className, std::string name, std::string container = {});
  // Adds a value to an attribute of the last directory object.
  WorldBuilder& DirAttribute(std::string attribute, vesk::DirectoryValue value);
  // The workstation's logged-in user (a user added before) and current context.
  WorldBuilder& LoggedIn(std::string user, std::string context = {});

  // A manager; with a container it also gets a "Vesk Manager" directory object.
  WorldBuilder& Manager(std::string name, std::string container = {});
  // A broker with all three services enabled; with a container also a directory object.
  WorldBuilder& Broker(std::string name, std::string container = {});
  WorldBuilder& DeliveryMethod(std::string key, std::string name,
                               std::vector<vesk::Prompt> prompts = {});
  WorldBuilder& RegistryServer(std::string name, uint32_t type, uint32_t number = 0);
  // The address of the last registry server: kind 0 IPX, 1 IP.
  WorldBuilder& RegistryAddress(uint32_t kind, std::vector<uint8_t> bytes);
  // Service type 0 registry, 1 notification, 2 resource.
  WorldBuilder& ServiceEnabled(int serviceType, bool enabled);
  // A printer driver the last broker's resource service keeps for client platform
  // `platform` (0 every platform); `file` is its file on a volume ("FS1/SYS/RES/x.inf"),
  // empty when the service keeps none.
  WorldBuilder& ResourceDriver(std::string name, uint32_t platform, std::string annotation = {},
                               std::string file = {});

  // A printer agent hosted by the last manager (if any) and served by the last broker.
  WorldBuilder& Printer(std::string name);
  WorldBuilder& WithDirectoryObject(std::string container = {});
  WorldBuilder& InstalledOnWorkstation();
  WorldBuilder& AgentAttributesWritable();
  WorldBuilder& NotificationUnavailable();
  // The last printer names its broker as its resource service (entry 103), so references to
  // the service can be made from the printer.
  WorldBuilder& WithResourceService();
  // The driver the workstation prints to the last printer with, and its key name.
  WorldBuilder& WithDriver(std::string name, std::string keyName);
  WorldBuilder& OnManager(std::string manager);
  WorldBuilder& State(std::string state);
  WorldBuilder& Attribute(std::string id, vesk::Value value);  // appended to the printer's
  WorldBuilder& EmptyAttribute(std::string id);                // present, no value
  // The last printer's print speed (entry 11) in pages per hour (entry 10 = 8), the unit
  // the printers of the shipped world give it in.
  WorldBuilder& PagesPerHour(int64_t pages);
  WorldBuilder& JobConfig(std::string name, vesk::AttributeMap jobAttributes = {},
                          vesk::AttributeMap documentAttributes = {});
  WorldBuilder& DefaultObject(std::string className, std::string selector,
                              vesk::AttributeMap attributes = {});
  WorldBuilder& Events(vesk::EventObject eventObject);
  // A job on the last printer (id handed out by the world) and a document of it.
  WorldBuilder& Job(std::string name, std::string owner = {}, std::string state = "pending");
  WorldBuilder& Document(std::string name);
  // A queue object serviced by the last printer: its "Server" names the printer's manager
  // and the printer's "Vesk Printer Queue List" gets it.
  WorldBuilder& Queue(std::string name, std::string container = {});

  // A file server ("CvCP Server" object) and a volume of it ("Volume" object).
  WorldBuilder& FileServer(std::string name, std::string container = {});
  WorldBuilder& Volume(std::string name);

  // Direct access for anything the builder does not cover.
  vesk::World& Raw() { return world_; }

  vesk::World Build() const;
  std::shared_ptr<vesk::World> BuildShared() const;

 private:
  std::string Container(const std::string& shortName) const;
  vesk::DirectoryObject& AddObject(std::string className, std::string typedName);
  vesk::Printer& LastPrinter();
  vesk::Job& LastJob();

  vesk::World world_;
  std::string org_;
};

// Installs a world for one test and puts everything back afterwards: the world, the
// clock (a VirtualClock while it lives), the call log and the faults (both cleared on
// entry and exit), the state path (none) and a fresh sandbox folder (removed afterwards).
// Notifications are delivered synchronously while it lives.
class ScopedWorld {
 public:
  explicit ScopedWorld(vesk::World world = {});
  ~ScopedWorld();
  ScopedWorld(const ScopedWorld&) = delete;
  ScopedWorld& operator=(const ScopedWorld&) = delete;

  vesk::World& World() { return *world_; }
  std::shared_ptr<vesk::World> Shared() { return world_; }
  vesk::VirtualClock& Clock() { return *clock_; }
  const std::filesystem::path& Sandbox() const { return sandbox_; }

 private:
  std::shared_ptr<vesk::World> world_;
  std::shared_ptr<vesk::VirtualClock> clock_;
  std::shared_ptr<vesk::World> previousWorld_;
  std::shared_ptr<vesk::Clock> previousClock_;
  std::filesystem::path previousState_;
  std::filesystem::path previousSandbox_;
  bool previousSynchronous_;
  std::filesystem::path sandbox_;
};

}  // namespace vesk::test

// Every write of the service objects (managers and their agents, brokers and their
// services, role lists), failing at each of its calls and allocations in turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/StringValue.h"
#include "services/BrokerIdent.h"
#include "services/BrokerNOTI.h"
#include "services/BrokerSRS.h"
#include "services/VeskACL.h"
#include "services/VesmIdent.h"
#include "services/VesmVPList.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"

namespace vesk::test {
namespace {

const std::u16string kBroker = u"CN=B1.OU=Sales.O=Acme";

// A manager with three agents (one shut down), a broker with two delivery methods offered and
// one known but not offered, and role lists on a printer.
vesk::World ServicesWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob");
  b.Manager("PSM1", "Sales")
      .DirAttribute("Description", DirText("Sales manager"))
      .DirAttribute("Location", DirText("Server room"));
  b.Broker("B1", "Sales")
      .DirAttribute("Description", DirText("Main broker"))
      .DirAttribute("Location", DirText("Room 4"))
      .DeliveryMethod("1.3.6.1.4.1.32473.1.1.1.10.3", "Log File")
      .DeliveryMethod("popup", "Pop-up");
  b.Printer("Laser")
      .Attribute("1.3.6.1.4.1.32473.1.2.50.101", TextValue(1, "Second floor"))
      .WithDirectoryObject("Sales")
      .DirAttribute("Users", DirText("CN=alice.OU=Sales.O=Acme", 1));
  b.Printer("Old").State("shut down");
  b.Printer("Plotter");
  vesk::World w = b.Build();
  // Pushed into the finished world with listed set to false, which leaves BrokerServices a method
  // that it can still add.
  vesk::DeliveryMethod mail;
  mail.key = "mail";
  mail.name = "Mail";
  mail.secondText = "smtp";
  mail.listed = false;
  w.brokers[0].notification.methods.push_back(mail);
  return w;
}

// The manager's agents as listed, and one operation on them.
WriteScenario Agents(std::string name, std::function<int32_t(VesmVPList&)> write,
                     std::function<void(VesmVPList&)> change = {}) {
  // The scenario is made of callbacks: the first opens and prepares the wrapper, the second does
  // the write under test. The first captures the change by copy because the returned scenario
  // outlives this call.
  return WrapperScenario<VesmVPList>(
      "agents: " + name, ServicesWorld,
      {[change](ClientWrite& w) {
         auto agents = std::make_unique<VesmVPList>(w.Accessor(), w.Manager(u"PSM1"));
         // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a lambda that
         // returns a value.
         EXPECT_EQ(agents->GetList(), 0);
         // An operation that needs no local edits passes no change, and calling an empty
         // std::function would throw.
         if (change) change(*agents);
         return agents;
       },
       std::move(write)});
}

// Each operation gets an agent in a fitting state: "Fresh" does not exist yet, "Old" is already
// shut down and so can be started, and "Laser" is the one paused, disabled and shut down.
TEST(ServiceWriteMatrixTest, ManagerAgents) {
  RunFaultMatrix(Agents("add", [](VesmVPList& a) { return a.Add("Fresh", nullptr); }));
  RunFaultMatrix(Agents("delete", [](VesmVPList& a) { return a.Delete("Old"); }));
  RunFaultMatrix(Agents(
      "configure", [](VesmVPList& a) { return a.Configure("Laser"); },
      [](VesmVPList& a) {
        // Configure takes only a name, so the new texts have to be put into the listed VP record
        // beforehand. Get hands out a pointer to that record, and the edits go through it.
        VP* laser = nullptr;
        ASSERT_EQ(a.Get("Laser", &laser), 0);
        ASSERT_EQ(HeySetString(&laser->comment, "Third floor"), 0);
        ASSERT_EQ(HeySetString(&laser->contact, "Front desk"), 0);
      }));
  RunFaultMatrix(Agents("pause", [](VesmVPList& a) { return a.Pause("Laser"); }));
  RunFaultMatrix(Agents("disable", [](VesmVPList& a) { return a.Disable("Laser"); }));
  RunFaultMatrix(Agents("shut down with a message", [](VesmVPList& a) {
    return a.Shutdown(kCvDPShutdownAfterAllJobs, "Laser", "Going down");
  }));
  RunFaultMatrix(Agents("start up", [](VesmVPList& a) { return a.StartUp("Old", nullptr); }));
}

TEST(ServiceWriteMatrixTest, Identities) {
  // Covers both kinds of edit in one Set: the empty description takes an attribute away while the
  // location replaces one. The third callback checks that the wrapper still holds both edited
  // texts, the empty one included.
  RunFaultMatrix(WrapperScenario<VesmIdent>(
      "manager identity: set", ServicesWorld,
      {[](ClientWrite& w) {
         auto ident = std::make_unique<VesmIdent>(w.Accessor(), w.Manager(u"PSM1"));
         EXPECT_EQ(ident->Get(), 0);
         EXPECT_EQ(HeySetString(&ident->description, ""), 0);  // removes the description
         EXPECT_EQ(HeySetString(&ident->location, "Cellar"), 0);
         return ident;
       },
       [](VesmIdent& i) { return i.Set(); },
       [](VesmIdent& i) {
         EXPECT_STREQ(i.description, "");
         EXPECT_STREQ(i.location, "Cellar");
       }}));
  // Only the location is edited here; the description keeps the text that Get read.
  RunFaultMatrix(WrapperScenario<BrokerIdent>(
      "broker identity: set", ServicesWorld,
      {[](ClientWrite& w) {
         auto ident = std::make_unique<BrokerIdent>(w.Accessor(), w.Broker(kBroker));
         EXPECT_EQ(ident->Get(), 0);
         EXPECT_EQ(HeySetString(&ident->location, "Room 9"), 0);
         return ident;
       },
       [](BrokerIdent& i) { return i.Set(); },
       [](BrokerIdent& i) { EXPECT_STREQ(i.location, "Room 9"); }}));
}

// The broker's delivery methods as listed, and one operation on them.
WriteScenario Methods(std::string name, std::function<int32_t(BrokerNOTI&)> write) {
  // The list is read before the operation, so add, delete and disable all start from a filled
  // wrapper.
  return WrapperScenario<BrokerNOTI>("broker methods: " + name, ServicesWorld,
                                     {[](ClientWrite& w) {
                                        auto noti = std::make_unique<BrokerNOTI>(
                                            w.Accessor(), w.Broker(kBroker));
                                        EXPECT_EQ(noti->GetList(), 0);
                                        return noti;
                                      },
                                      std::move(write)});
}

// The broker's service registry, and one operation on it.
WriteScenario Registry(const std::string& name, std::function<vesk::World()> world,
                       int32_t (BrokerSRS::*write)()) {
  // Enable and Disable share one signature, so a member pointer selects the operation. The world
  // comes in as a function because enabling needs a registry that starts out disabled, while
  // disabling uses the common world.
  return WrapperScenario<BrokerSRS>("broker registry: " + name, std::move(world),
                                    {[](ClientWrite& w) {
                                       // Nothing is read first; the operation is called on a newly
                                       // built wrapper.
                                       return std::make_unique<BrokerSRS>(
                                           w.Accessor(), w.Broker(kBroker), static_cast<CvDPSrsServerType>(0));
                                     },
                                     [write](BrokerSRS& s) { return (s.*write)(); }});
}

TEST(ServiceWriteMatrixTest, BrokerServices) {
  // Add returns a pointer rather than a status, so null is turned into -1 and anything else into 0
  // to fit the scenario's int32_t result. Methods are addressed by their display names, as in
  // "Pop-up", not by keys such as "popup".
  RunFaultMatrix(Methods("add", [](BrokerNOTI& n) { return n.Add("Mail") != nullptr ? 0 : -1; }));
  RunFaultMatrix(Methods("delete", [](BrokerNOTI& n) { return n.Delete("Pop-up"); }));
  RunFaultMatrix(Methods("disable", [](BrokerNOTI& n) { return n.Disable(); }));
  // Enabling a disabled service also renews the reference and refills the list.
  RunFaultMatrix(WrapperScenario<BrokerNOTI>(
      "broker methods: enable",
      [] {
        // Starts from the common world with the notification service switched off, so that Enable
        // has something to change. The wrapper is opened without GetList because Enable fills the
        // list itself.
        vesk::World w = ServicesWorld();
        w.brokers[0].notification.enabled = false;
        return w;
      },
      {[](ClientWrite& w) { return std::make_unique<BrokerNOTI>(w.Accessor(), w.Broker(kBroker)); },
       [](BrokerNOTI& n) { return n.Enable(); }}));
  RunFaultMatrix(Registry("disable", ServicesWorld, &BrokerSRS::Disable));
  RunFaultMatrix(Registry(
      "enable",
      [] {
        // Same idea as for the delivery methods: only the registry flag differs from the common
        // world.
        vesk::World w = ServicesWorld();
        w.brokers[0].registry.enabled = false;
        return w;
      },
      &BrokerSRS::Enable));
}

TEST(ServiceWriteMatrixTest, RoleList) {
  // Laser starts with alice as its one user. Adding bob and removing alice gives Apply one
  // addition and one removal to write.
  RunFaultMatrix(WrapperScenario<VeskACL>(
      "role list: apply", ServicesWorld,
      {[](ClientWrite& w) {
         // The last argument, 2, selects the users role.
         auto users = std::make_unique<VeskACL>(w.Accessor(), w.Printer(u"Laser"),
                                                kCvDPNSrvPrinter, 2);
         // The list must be read before the edits, since alice can only be marked for removal once
         // she is in it.
         EXPECT_EQ(users->GetList(), 0);
         EXPECT_EQ(users->Add(".bob.Acme"), 0);
         EXPECT_EQ(users->Remove(".alice.Sales.Acme"), 0);
         return users;
       },
       [](VeskACL& a) { return a.Apply(); },
       [](VeskACL& a) { EXPECT_EQ(a.GetMemberCount(), 1); }}));
}

}  // namespace
}  // namespace vesk::test

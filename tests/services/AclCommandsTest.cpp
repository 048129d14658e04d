/*
 * Drives the acl command against a small directory world, where each Run is one command with its
 * own exit status, output and error text. A change counts as kept when a later run lists it or
 * Saved() holds it. Refusals are told apart by exit status: words that do not form a command give
 * kExitUsage, while names or edits that cannot be carried out give kExitFailed. The count of
 * CvDPNSrvModifyAttrs in the call log shows whether a directory write was attempted.
 */
#include "AclCommands.h"

#include <gtest/gtest.h>

#include "AdminCommands.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"
#include "support/WorldBuilder.h"

namespace vesk::admin {
namespace {

using test::DirText;

// Each run reads the world file the first time and the shared state copy afterwards.
class AclCommandsTest : public test::AdminCommandTest {
 protected:
  AclCommandsTest() : AdminCommandTest("acl") {
    test::WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob")
        .LoggedIn("alice", "Sales").Manager("PSM1", "Sales").Broker("B1", "Sales");
    b.Printer("P1").WithDirectoryObject("Sales")
        .Attribute("1.3.6.1.4.1.32473.1.2.3.2.20", test::QualifiedNameValue("B1"))
        .DirAttribute("Users", DirText("CN=alice.OU=Sales.O=Acme", 1))
        .DirAttribute("Managers", DirText("CN=bob.O=Acme", 1));
    // P2 is built without a directory object, so it has nowhere to hold roles; the refusal test
    // depends on that.
    b.Printer("P2");
    vesk::World w = b.Build();
    // This profile belongs to bob, who starts as a manager of P1 and not as a user. The first test
    // watches it to see when losing a role also removes the profile.
    w.printers[0].profiles = {{.id = 90, .owner = "CN=bob.O=Acme", .method = "mail"}};
    UseWorld(w);
  }
};

// The steps depend on their order. bob becomes a user before he stops being a manager, so at no
// point in the table is he without a role on P1. A role can be given by word or number ("users" or
// "2"), and a member by typed or dotted name.
TEST_F(AclCommandsTest, ChangesAreSavedAndSeenByTheNextRun) {
  struct Step {
    std::vector<std::string> args;
    const char* shows;
  } steps[] = {
      {{"acl", "list", "P1", "users"}, ".alice.Sales.Acme"},
      {{"acl", "add", "P1", "users", "CN=bob.O=Acme"}, ".bob.Acme: added to the users of P1"},
      {{"acl", "list", "P1", "2"}, "The users of P1 (2)"},
      {{"acl", "remove", "P1", "managers", ".bob.Acme"}, ".bob.Acme: removed from"},
      {{"acl", "list", "P1", "managers"}, "The managers of P1 (0)"},
      {{"acl", "add", "PSM1", "operators", "alice.Sales.Acme"}, "added to the operators"},
      {{"acl", "list", "PSM1", "operators"}, ".alice.Sales.Acme"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Run(s.args), kExitOk) << err_.str();
    EXPECT_TRUE(Says(s.shows)) << out_.str();
  }
  // bob still uses the printer, so his profile stayed; leaving that role too removes it.
  EXPECT_EQ(Saved().printers[0].profiles.size(), 1u);
  // With the managers role already gone, this removes bob's last role on P1, and the profile count
  // falls from 1 to 0.
  EXPECT_EQ(Run({"acl", "remove", "P1", "users", "bob.Acme"}), kExitOk) << err_.str();
  Run({"acl", "list", "P1", "users"});
  EXPECT_FALSE(Says("bob")) << out_.str();
  EXPECT_EQ(Saved().printers[0].profiles.size(), 0u);
}

TEST_F(AclCommandsTest, WrongWordsAreRefusedBeforeTheServiceIsAsked) {
  const std::vector<std::string> bad[] = {
      {"acl", "list", "P1"},
      {"acl", "list", "P1", "admins"},
      {"acl", "add", "P1", "users"},
      {"acl", "list", "P1", "users", "extra"},
      {"acl", "grant", "P1", "users", "x"},
      {"acl", "list", "P1", "users", "--bogus"},
  };
  for (const std::vector<std::string>& args : bad) {
    EXPECT_EQ(Run(args), kExitUsage) << args[1] << " " << args.size();
    EXPECT_EQ(TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u);
  }
  // The words are well formed here, so the name is looked up and the status is kExitFailed instead
  // of kExitUsage.
  EXPECT_EQ(Run({"acl", "list", "NOPE", "users"}), kExitFailed);  // a name that finds nothing
  EXPECT_TRUE(Complains("no printer, manager or broker NOPE")) << err_.str();
}

TEST_F(AclCommandsTest, RefusedEditsFailAndLeaveTheSavedWorld) {
  // Not a member, a member already, and an object that cannot hold a role.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refusals[] = {
      {{"acl", "remove", "P1", "users", ".bob.Acme"},
       ".bob.Acme is not one of the users of P1; nothing changed"},
      {{"acl", "add", "P1", "users", ".alice.Sales.Acme"},
       ".alice.Sales.Acme is already one of the users of P1; nothing changed"},
      {{"acl", "add", "P1", "users", "alice"},  // the same member, named from the context
       ".alice.Sales.Acme is already one of the users of P1"},
      {{"acl", "add", "P1", "users", "CN=P1.OU=Sales.O=Acme"}, "cannot hold a role"},
      {{"acl", "add", "P1", "users", "nobody"}, "no object nobody"},
  };
  for (const auto& r : refusals) {
    // Clearing the log for each case ties the count below to this one refusal.
    TheCallLog().Clear();
    EXPECT_EQ(Run(r.args), kExitFailed) << r.message;
    EXPECT_TRUE(Complains(r.message)) << err_.str();
    EXPECT_EQ(TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u) << r.message;
    // This holds only while no run in the test has saved a change, so a successful edit must not
    // be placed before this loop.
    EXPECT_FALSE(std::filesystem::exists(StatePath())) << r.message;  // nothing was saved
  }

  EXPECT_EQ(Run({"acl", "list", "P2", "users"}), kExitFailed);
  EXPECT_NE(err_.str().find("P2 has no directory object"), std::string::npos) << err_.str();

  // Here the edit is valid and the directory write itself fails. The listing afterwards must still
  // show one user, alice, and not two.
  TheFaults().FailNext("CvDPNSrvModifyAttrs", 0x30001, 0x30001);
  EXPECT_EQ(Run({"acl", "add", "P1", "users", ".bob.Acme"}), kExitFailed);
  Run({"acl", "list", "P1", "users"});
  EXPECT_TRUE(Says("The users of P1 (1)")) << out_.str();
}

}  // namespace
}  // namespace vesk::admin

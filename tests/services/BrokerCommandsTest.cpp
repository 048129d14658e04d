/*
 * Runs the broker command against one broker and checks that service switches and delivery methods
 * changed by one run are seen by the next. Output is matched by fragments, so column spacing
 * inside a fragment matters while the rest of the text is free to change. Bad words must end in
 * kExitUsage with no enable call logged, and a failed service call must end in kExitFailed with
 * the error code printed and the earlier state intact.
 */
#include "BrokerCommands.h"

#include <gtest/gtest.h>

#include "AdminCommands.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"
#include "support/WorldBuilder.h"

namespace vesk::admin {
namespace {

// A broker with one registry server and one delivery method, in a world file of its own.
class BrokerCommandsTest : public test::AdminCommandTest {
 protected:
  BrokerCommandsTest() : AdminCommandTest("broker") {
    test::WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").Broker("B1", "Sales");
    b.RegistryServer("PSM1", 3, 7).DeliveryMethod("popup", "Pop-up");
    vesk::World w = b.Build();
    // Kind 1 takes six bytes, of which the last four are printed as a dotted address: {0, 0, 10,
    // 0, 0, 9} is listed as 10.0.0.9.
    w.brokers[0].registry.servers[0].addressKind = 1;
    w.brokers[0].registry.servers[0].address = {0, 0, 10, 0, 0, 9};
    UseWorld(w);
  }
};

// Each show step reads what the step before it saved, so the pairs must stay together. The first
// step filters servers by type 3 and shows the number 7 beside the name.
TEST_F(BrokerCommandsTest, ChangesAreSavedAndSeenByTheNextRun) {
  struct Step {
    std::vector<std::string> args;
    const char* shows;
  } steps[] = {
      {{"broker", "servers", "B1", "3"}, "PSM1  7       10.0.0.9"},
      {{"broker", "disable", "B1", "registry"}, "registry: disabled"},
      {{"broker", "show", "B1"}, "Service registry  disabled"},
      {{"broker", "enable", "B1", "registry"}, "registry: enabled"},
      {{"broker", "disable", "B1", "resource"}, "resource: disabled"},
      {{"broker", "show", "B1"}, "Resources         disabled"},
      {{"broker", "methods", "B1", "add", "Fax"}, "Fax: added"},
      {{"broker", "methods", "B1"}, "Fax"},
      {{"broker", "methods", "B1", "remove", "pop-up"}, "pop-up: removed"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Run(s.args), kExitOk) << err_.str();
    EXPECT_NE(out_.str().find(s.shows), std::string::npos) << out_.str();
  }
  // The method was removed as "pop-up" but stored as "Pop-up", so the name match ignores case.
  // Searching a fresh listing for the stored spelling proves that the entry itself is gone.
  Run({"broker", "methods", "B1"});
  EXPECT_EQ(out_.str().find("Pop-up"), std::string::npos) << out_.str();
}

TEST_F(BrokerCommandsTest, WrongWordsAreRefusedBeforeTheServiceIsAsked) {
  const std::vector<std::string> bad[] = {
      {"broker", "show"},
      {"broker", "enable", "B1"},
      {"broker", "enable", "B1", "printer"},
      {"broker", "servers", "B1", "x"},
      {"broker", "methods", "B1", "add"},
      {"broker", "restart", "B1"},
  };
  for (const std::vector<std::string>& args : bad) {
    EXPECT_EQ(Run(args), kExitUsage) << args[1];
    // The prefix is enough to catch an enable call from the two malformed enable lines, the one
    // without a service and the one naming "printer".
    EXPECT_EQ(TheCallLog().NamesStartingWith("CvDPBrkEnable").size(), 0u);
  }
  EXPECT_EQ(Run({"broker", "show", "NOPE"}), kExitFailed);  // the world has no such broker
  EXPECT_TRUE(Complains("no broker NOPE")) << err_.str();
}

TEST_F(BrokerCommandsTest, ARefusedChangeFailsAndLeavesTheSavedWorld) {
  ASSERT_EQ(Run({"broker", "show", "B1"}), kExitOk);
  // Makes the next disable call fail with 0x30001, which the command prints padded to eight digits
  // as 0x00030001.
  TheFaults().FailNext("CvDPBrkDisableService", 0x30001, 0x30001);
  EXPECT_EQ(Run({"broker", "disable", "B1", "notification"}), kExitFailed);
  EXPECT_NE(err_.str().find("(0x00030001)"), std::string::npos) << err_.str();
  ASSERT_EQ(Run({"broker", "show", "B1"}), kExitOk);
  EXPECT_NE(out_.str().find("Notification      enabled"), std::string::npos) << out_.str();

  // An unknown method gets the list's not-found error; the service is not asked.
  TheCallLog().Clear();
  // "delete" is accepted as a word for remove: the result is kExitFailed for the unknown method,
  // not kExitUsage for the word.
  EXPECT_EQ(Run({"broker", "methods", "B1", "delete", "Nope"}), kExitFailed);
  EXPECT_NE(err_.str().find("(0x000B0003)"), std::string::npos) << err_.str();
  EXPECT_TRUE(TheCallLog().NamesStartingWith("CvDPNtfyRemoveMethod").empty());
}

}  // namespace
}  // namespace vesk::admin

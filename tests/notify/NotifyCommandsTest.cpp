#include "NotifyCommands.h"

#include <gtest/gtest.h>

#include <vector>

#include "AdminCommands.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"

namespace vesk::admin {
namespace {

// Runs read the shipped world the first time and the state copy afterwards.
class NotifyCommandsTest : public test::AdminCommandTest {
 protected:
  NotifyCommandsTest() : AdminCommandTest("notify") {}

  std::vector<vesk::NotificationProfile> SavedProfiles() {
    return Saved().FindPrinter("SalesLaser")->profiles;
  }
};

const char* kUser = "alice.Sales.Acme";

TEST_F(NotifyCommandsTest, SetWritesTheUsersProfileAndShowReadsItBack) {
  ASSERT_EQ(Run({"notify", "set", kUser, "SalesLaser", "pop-up message", "on", "Job events", "2"}),
            kExitOk)
      << err_.str();
  ASSERT_EQ(Run({"notify", "set", kUser, "SalesLaser", "Pop-up message", "param", "0", "alice"}),
            kExitOk)
      << err_.str();
  std::vector<vesk::NotificationProfile> saved = SavedProfiles();
  const vesk::NotificationProfile* mine = nullptr;
  for (const auto& p : saved) {
    if (p.id == 31) mine = &p;
  }
  ASSERT_NE(mine, nullptr);  // the stored profile was modified, not a second one added
  ASSERT_EQ(mine->address.size(), 1u);
  EXPECT_EQ(mine->address[0].text, "alice");
  size_t events = 0;
  for (const auto& s : mine->selections) events += s.events.size();
  EXPECT_EQ(events, 3u);  // the one it had and both of class 2

  ASSERT_EQ(Run({"notify", "show", kUser, "SalesLaser"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("Method Pop-up message (profile 31)"), std::string::npos);
  EXPECT_NE(out_.str().find("alice [0]"), std::string::npos);
  EXPECT_NE(out_.str().find("Job events / 2"), std::string::npos);
}

TEST_F(NotifyCommandsTest, RefusesBadWordsAndReportsAFailingWrite) {
  EXPECT_EQ(Run({"notify", "show", kUser}), kExitUsage);
  EXPECT_EQ(Run({"notify", "set", kUser, "SalesLaser", "Carrier pigeon", "on", "Job events"}),
            kExitFailed);
  EXPECT_EQ(Run({"notify", "set", kUser, "SalesLaser", "Log file", "on", "Job events", "4"}),
            kExitUsage);
  EXPECT_EQ(Run({"notify", "show", kUser, "NoSuchPrinter"}), kExitFailed);
  TheFaults().FailAlways("CvDPNtfyModifyProfile", 0x30001, 0x30001);
  EXPECT_EQ(Run({"notify", "set", kUser, "SalesLaser", "Pop-up message", "on", "Job events"}),
            kExitFailed);
  EXPECT_NE(err_.str().find("ModifyUserProfile"), std::string::npos);
}

}  // namespace
}  // namespace vesk::admin

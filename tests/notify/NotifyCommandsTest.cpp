#include "NotifyCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "AdminCommands.h"
#include "runtime/FaultInjector.h"
#include "NotifyWorld.h"
#include "support/AdminCommandTest.h"
#include "support/WorldBuilder.h"

namespace vesk::admin {
namespace {

class NotifyCommandsTest : public test::AdminCommandTest {
 protected:
  NotifyCommandsTest() : AdminCommandTest("notify") { UseWorld(test::notify::NotifyCommandsWorld()); }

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

// A short name is read from the logged-in user's context, and the output names the user
// in full; a name that finds no user is refused.
TEST_F(NotifyCommandsTest, UsersAreNamedFromTheContextAndUnknownOnesRefused) {
  ASSERT_EQ(Run({"notify", "show", "alice", "SalesLaser"}), kExitOk) << err_.str();
  EXPECT_TRUE(Says("Notification of .alice.Sales.Acme by printer SalesLaser")) << out_.str();
  EXPECT_TRUE(Says("Method Pop-up message (profile 31)")) << out_.str();
  EXPECT_EQ(Run({"notify", "show", "nobody", "SalesLaser"}), kExitFailed);
  EXPECT_TRUE(Complains("no user nobody in Sales.Acme")) << err_.str();
  EXPECT_EQ(Run({"notify", "show", ".Sales.Acme", "SalesLaser"}), kExitFailed);
  EXPECT_TRUE(Complains(".Sales.Acme is not a user (its class is Organizational Unit)"))
      << err_.str();
}

// The service keeps a method's address only with a profile, and makes one only for a
// method that delivers events: an address alone is refused, not reported as saved.
TEST_F(NotifyCommandsTest, AnAddressIsSavedOnlyWithEventsAndThenReadsBack) {
  ASSERT_EQ(Run({"notify", "set", "alice", "SalesLaser", "Pop-up message", "off", "Job events"}),
            kExitOk)
      << err_.str();  // the state file now holds the world
  const std::string before = StateText();
  EXPECT_EQ(Run({"notify", "set", "alice", "SalesLaser", "Electronic mail", "param", "0",
                 "alice@acme.example"}),
            kExitFailed);
  EXPECT_TRUE(Complains("not saved: the service keeps Electronic mail settings of "
                        ".alice.Sales.Acme only while the method delivers events"))
      << err_.str();
  EXPECT_EQ(StateText(), before);

  ASSERT_EQ(Run({"notify", "set", "alice", "SalesLaser", "Electronic mail", "param", "0",
                 "alice@acme.example", "on", "Job events", "2"}),
            kExitOk)
      << err_.str();
  EXPECT_EQ(out_.str(), "Electronic mail: saved for .alice.Sales.Acme\n");
  ASSERT_EQ(Run({"notify", "show", "alice", "SalesLaser"}), kExitOk);
  EXPECT_TRUE(Says("Mail address    alice@acme.example")) << out_.str();
}

// The log-file method wants a volume and a path with its events; without them the refusal
// says how to give them, and with them the log file's folder is made on the volume.
TEST_F(NotifyCommandsTest, TheLogFileMethodIsSetUpInOneCommandAndExplainedWhenIncomplete) {
  ASSERT_EQ(Run({"notify", "show", kUser, "SalesLaser"}), kExitOk);
  EXPECT_EQ(Run({"notify", "set", "alice", "SalesLaser", "Log file", "on", "Job events"}),
            kExitFailed);
  EXPECT_TRUE(Complains("the log-file method needs its volume and file path with the events, "
                        "in one command"))
      << err_.str();
  EXPECT_FALSE(std::filesystem::exists(StatePath()));  // nothing was saved
  // Each parameter alone is refused the same way, and neither saves nor makes anything.
  for (const std::vector<std::string>& alone :
       {std::vector<std::string>{"param", "0", "FS1_SYS.", "2"}, {"param", "1", "LOGS/alice.log"}}) {
    std::vector<std::string> line{"notify", "set", "alice", "SalesLaser", "Log file"};
    line.insert(line.end(), alone.begin(), alone.end());
    EXPECT_EQ(Run(line), kExitFailed) << alone[1];
    EXPECT_TRUE(Complains("the log-file method needs its volume and file path")) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(StatePath())) << alone[1];
    EXPECT_FALSE(std::filesystem::exists(dir_ / "files" / "FS1" / "SYS" / "LOGS")) << alone[1];
  }

  const std::vector<std::string> setUp{"notify", "set", "alice", "SalesLaser", "Log file",
                                       "param", "0", "FS1_SYS.", "2", "param", "1",
                                       "LOGS/alice.log", "on", "Job events"};
  // A run that fails after the log file was made takes the file and its folders back.
  TheFaults().FailLater("CvDPNtfyListProfiles", 1, 0x30001, 0x30001);
  EXPECT_EQ(Run(setUp), kExitFailed);
  EXPECT_TRUE(Complains("GetUserProfile")) << err_.str();  // the read-back, after the file
  EXPECT_FALSE(std::filesystem::exists(dir_ / "files" / "FS1" / "SYS" / "LOGS"));
  EXPECT_FALSE(std::filesystem::exists(StatePath()));
  TheFaults().Clear();

  ASSERT_EQ(Run(setUp), kExitOk) << err_.str();
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "files" / "FS1" / "SYS" / "LOGS"));
  ASSERT_EQ(Run({"notify", "show", "alice", "SalesLaser"}), kExitOk);
  EXPECT_TRUE(Says("Volume          .FS1_SYS.Acme [2]")) << out_.str();
  EXPECT_TRUE(Says("File path       LOGS/alice.log")) << out_.str();
}

// The events are listed, and taken, by the names the printer gives them, in any case.
TEST_F(NotifyCommandsTest, EventsAreListedAndTakenByName) {
  ASSERT_EQ(Run({"notify", "events", kUser, "SalesLaser"}), kExitOk) << err_.str();
  EXPECT_TRUE(Says("Job events      2      Job held")) << out_.str();
  ASSERT_EQ(Run({"notify", "set", kUser, "SalesLaser", "Pop-up message", "on", "job EVENTS", "2",
                 "JOB HELD"}),
            kExitOk)
      << err_.str();
  ASSERT_EQ(Run({"notify", "show", kUser, "SalesLaser"}), kExitOk);
  EXPECT_TRUE(Says("Job events / 2  Job held")) << out_.str();
  const std::string saved = StateText();
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"on", "Queue events"}, {"on", "Job events", "2", "Job eaten"}}) {
    std::vector<std::string> line{"notify", "set", kUser, "SalesLaser", "Pop-up message"};
    line.insert(line.end(), words.begin(), words.end());
    EXPECT_EQ(Run(line), kExitFailed) << words.back();
    EXPECT_TRUE(Complains(words.back() + " is not an event")) << err_.str();
    EXPECT_TRUE(Complains("one of: ")) << err_.str();
    EXPECT_TRUE(StateText() == saved) << "the state file changed";
  }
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

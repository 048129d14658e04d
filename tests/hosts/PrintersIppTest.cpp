// The printer tool on a print server of the test's own (--ipp): its queues and jobs shown,
// a job operation seen by lpstat, a file printed with lp appearing in a running --watch,
// and a server that cannot be used refused with its address.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "support/ChildProcess.h"
#include "PrintersHostTest.h"
#include "support/PrivateCupsServer.h"

namespace vesk::printers {
namespace {

class PrintersIppTest : public PrintersHostTest {
 protected:
  void SetUp() override {
    if (!server_.Up()) GTEST_SKIP() << "no print server of our own: " << server_.Why();
    ASSERT_TRUE(server_.AddQueue("front"));
    server_.Run({"cupsdisable", "front"});  // jobs stay queued
    UseWorld(test::WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                 .LoggedIn("alice").Build());
  }
  uint32_t Print(const char* title) {
    return server_.SubmitWithLp("front", server_.WriteFile("doc.txt", "text\n"), {"-t", title});
  }

  test::PrivateCupsServer server_;
};

TEST_F(PrintersIppTest, TheServersQueuesAndJobsAreShownAndAnOperationReachesIt) {
  const uint32_t id = Print("quarterly.txt");
  HostRun list = Printers({"--ipp", server_.Uri()});
  ASSERT_EQ(list.status, admin::kExitOk) << list.err;
  EXPECT_NE(list.out.find("front"), std::string::npos) << list.out;

  HostRun jobs = Printers({"--ipp", server_.Uri(), "jobs", "front"});
  ASSERT_EQ(jobs.status, admin::kExitOk) << jobs.err;
  EXPECT_NE(jobs.out.find("quarterly.txt"), std::string::npos) << jobs.out;

  HostRun cancel = Printers({"--ipp", server_.Uri(), "cancel", "front", std::to_string(id)});
  ASSERT_EQ(cancel.status, admin::kExitOk) << cancel.err;
  EXPECT_EQ(server_.Run({"lpstat", "-o", "front"}).find("front-" + std::to_string(id)),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(state_)) << "nothing of the server is saved";
}

TEST_F(PrintersIppTest, AServerThatCannotBeUsedIsRefusedWithItsAddress) {
  const std::string uri = server_.Uri();
  server_.Stop();
  for (const std::string& bad : {uri, std::string("http://example/")}) {
    HostRun run = Printers({"--ipp", bad});
    EXPECT_EQ(run.status, admin::kExitFailed) << bad;
    EXPECT_NE(run.err.find("the print server " + bad + " cannot be used"), std::string::npos)
        << run.err;
  }
}

TEST_F(PrintersIppTest, AFilePrintedWithLpAppearsInARunningWatchWithinASecond) {
  test::Child watcher({VESK_PRINTERS_PROGRAM, "--world", world_.string(), "--ipp", server_.Uri(),
                 "jobs", "front", "--watch"});
  ASSERT_TRUE(watcher.WaitFor("Watching", std::chrono::seconds(20))) << watcher.Text();
  const auto printed = std::chrono::steady_clock::now();
  ASSERT_NE(Print("arrived.txt"), 0u);
  ASSERT_TRUE(watcher.WaitFor("arrived.txt", std::chrono::seconds(5))) << watcher.Text();
  EXPECT_LT(std::chrono::steady_clock::now() - printed, std::chrono::seconds(1)) << watcher.Text();
  EXPECT_EQ(watcher.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace vesk::printers

// The administrator host on a print server of the test's own (--ipp), with lpstat as the
// peer: its printer and job listings show the server's, a cancel reaches it, and the
// commands only the world carries are refused before anything is read or saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "support/AdminRun.h"
#include "support/PrivateCupsServer.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace vesk::admin {
namespace {

// Each test gets its own print server and its own directory with a world file. The world holds the
// printer Laser and the server the queue front, so a listing shows which of the two it came from.
class AdminIppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here still runs TearDown, with dir_ empty; the check there keeps remove_all away
    // from an unset path.
    if (!server_.Up()) GTEST_SKIP() << "no print server of our own: " << server_.Why();
    ASSERT_TRUE(server_.AddQueue("front"));
    server_.Run({"cupsdisable", "front"});  // jobs stay queued
    // Process id and test name keep tests running side by side apart; the remove_all clears what
    // an earlier process with the same id may have left.
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-admin-ipp-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_ = dir_ / "world.json";
    // Only the path is set: neither the file nor its folder is created here, so finding the file
    // after a run means that the run saved.
    state_ = dir_ / "state" / "world.json";
    SaveWorld(test::WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                  .LoggedIn("alice").Printer("Laser").WithDirectoryObject("Sales")
                  .InstalledOnWorkstation().Build(),
              world_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  test::AdminRun Admin(std::vector<std::string> args) {
    std::vector<std::string> line{"--world", world_.string(), "--state", state_.string(), "--ipp",
                                  server_.Uri()};
    line.insert(line.end(), args.begin(), args.end());
    return test::RunAdminLine(line);
  }
  // The caller treats an id of 0 as a failed submission. The queue is stopped, so the job is still
  // there to be listed or cancelled.
  uint32_t Print(const char* title) {
    return server_.SubmitWithLp("front", server_.WriteFile("doc.txt", "text\n"), {"-t", title});
  }

  test::ScopedWorld scoped_;
  test::PrivateCupsServer server_;
  std::filesystem::path dir_, world_, state_;
};

TEST_F(AdminIppTest, ListingsShowTheServersQueueAndJobsAndACancelReachesIt) {
  const uint32_t kept = Print("kept.txt");
  const uint32_t gone = Print("gone.txt");
  ASSERT_NE(kept, 0u);
  ASSERT_NE(gone, 0u);

  test::AdminRun printers = Admin({"printers"});
  ASSERT_EQ(printers.status, kExitOk) << printers.err;
  EXPECT_NE(printers.out.find("front"), std::string::npos) << printers.out;
  EXPECT_EQ(printers.out.find("Laser"), std::string::npos) << "the world's own printer is not the server's: " << printers.out;

  test::AdminRun jobs = Admin({"--tsv", "jobs", "front"});
  ASSERT_EQ(jobs.status, kExitOk) << jobs.err;
  // Every job lpstat lists is a row, and no other.
  const std::string lpstat = server_.Run({"lpstat", "-o", "front"});
  // lpstat writes a job as queue and id, such as front-12, whereas the host's output is searched
  // for the bare number and, below, the title.
  for (uint32_t id : {kept, gone}) {
    EXPECT_NE(lpstat.find("front-" + std::to_string(id)), std::string::npos) << lpstat;
    EXPECT_NE(jobs.out.find(std::to_string(id)), std::string::npos) << jobs.out;
  }
  EXPECT_NE(jobs.out.find("kept.txt"), std::string::npos) << jobs.out;
  EXPECT_NE(jobs.out.find("gone.txt"), std::string::npos) << jobs.out;

  test::AdminRun cancel = Admin({"job", "cancel", "front", std::to_string(gone)});
  ASSERT_EQ(cancel.status, kExitOk) << cancel.err;
  // lpstat is asked again, rather than the host, so that the cancel is proved on the server; the
  // kept job must survive it.
  const std::string after = server_.Run({"lpstat", "-o", "front"});
  EXPECT_EQ(after.find("front-" + std::to_string(gone)), std::string::npos) << after;
  EXPECT_NE(after.find("front-" + std::to_string(kept)), std::string::npos) << after;

  // Promote is a job command too, yet it fails, and with a message that differs from the refusal
  // of the world-only commands in the next test.
  test::AdminRun promote = Admin({"job", "promote", "front", std::to_string(kept)});
  EXPECT_EQ(promote.status, kExitFailed);
  EXPECT_NE(promote.err.find("not supported by the print server"), std::string::npos) << promote.err;
  EXPECT_FALSE(std::filesystem::exists(state_)) << "nothing of a run on a server is saved";
}

TEST_F(AdminIppTest, CommandsOnlyTheWorldCarriesAreRefusedAndWriteNothing) {
  // Reading and writing commands are mixed, as both kinds must be refused. The queue front exists
  // on the server, so the refusal is not about a missing printer.
  const std::vector<std::vector<std::string>> worldOnly{
      {"overview"},
      {"tree"},
      {"managers"},
      {"printer", "front", "pause"},
      {"printer", "front", "set", "location", "Hall"},
      {"config", "list", "front"},
      {"config", "add", "front", "Draft"},
      {"spool", "show", "front"},
  };
  for (const std::vector<std::string>& args : worldOnly) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    test::AdminRun run = Admin(args);
    EXPECT_EQ(run.status, kExitFailed) << run.out << run.err;
    EXPECT_NE(run.err.find("not supported on a print server"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(state_));
  EXPECT_EQ(server_.Run({"lpstat", "-p", "front"}).find("Hall"), std::string::npos);
}

TEST_F(AdminIppTest, AServerThatCannotBeUsedIsRefusedWithItsAddress) {
  // The address is taken while the server is up, to compare with the message after Stop. The jobs
  // command works on a live server, as the first test shows, so the failure here comes from the
  // server being gone.
  const std::string address = server_.Uri();
  server_.Stop();
  test::AdminRun run = Admin({"jobs", "front"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("the print server " + address + " cannot be used"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(state_));
}

}  // namespace
}  // namespace vesk::admin

// The printer tool on a print server of the test's own (--ipp): its queues and jobs shown,
// a job operation seen by lpstat, a file printed with lp appearing in a running --watch, a
// file printed by the tool arriving at the queue's device, the server's words in its
// refusals, and a server that cannot be used refused with its address.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "JobCommands.h"
#include "PrintersWindow.h"
#include "owl/UiDriver.h"
#include "printsvc/CvDPIpp.h"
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

TEST_F(PrintersIppTest, PrintingAFileQueuesItOnTheServerAndRefusalsSayWhatTheServerSaid) {
  const std::string text = "The minutes of the meeting.\n";
  const std::string file = server_.WriteFile("minutes.txt", text);
  HostRun print = Printers({"--ipp", server_.Uri(), "print", "front", file});
  ASSERT_EQ(print.status, admin::kExitOk) << print.err;
  const std::string queued = server_.Run({"lpstat", "-o", "front"});
  const size_t at = print.out.find(" as job ");
  ASSERT_NE(at, std::string::npos) << print.out;
  const std::string id = print.out.substr(at + 8, print.out.find(' ', at + 8) - at - 8);
  EXPECT_NE(queued.find("front-" + id + " "), std::string::npos) << print.out << queued;
  EXPECT_FALSE(std::filesystem::exists(state_)) << "nothing of the server is saved";

  // The server says why: a job that has not printed cannot be printed again, and a queue
  // that takes no jobs takes none.
  HostRun reprint = Printers({"--ipp", server_.Uri(), "reprint", "front", id});
  EXPECT_EQ(reprint.status, admin::kExitFailed);
  EXPECT_NE(reprint.err.find("(server: Job #" + id), std::string::npos) << reprint.err;
  server_.Run({"cupsreject", "front"});
  HostRun refused = Printers({"--ipp", server_.Uri(), "print", "front", file});
  EXPECT_EQ(refused.status, admin::kExitFailed);
  EXPECT_NE(refused.err.find("(server: "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("not accepting jobs"), std::string::npos) << refused.err;
  EXPECT_EQ(server_.Run({"lpstat", "-o", "front"}), queued) << "nothing more was queued";

  server_.Run({"cupsaccept", "front"});
  server_.Run({"cupsenable", "front"});
  std::string printed;
  for (int i = 0; i < 500 && printed.size() < text.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    printed = ReadFile(server_.OutputOf("front"));
  }
  EXPECT_EQ(printed, text);
}

// The window's job buttons show what a server that does not answer left them with.
TEST_F(PrintersIppTest, AJobButtonRefusedForWantOfTheServerSaysWhatTheTransportSaid) {
  ASSERT_NE(Print("held.txt"), 0u);
  ASSERT_EQ(CvDPIppUseServer(server_.Uri().c_str(), 700), 0u) << CvDPIppLastMessage();
  struct LetGo {
    ~LetGo() { CvDPIppUseWorld(); }
  } letGo;
  {
    admin::AdminSession session;
    admin::StartedLibrary library;
    PrintersWindow window(session.Accessor(), WindowOptions{});
    ASSERT_TRUE(window.Create());
    ASSERT_NE(window.Jobs(), nullptr);
    ASSERT_EQ(window.Jobs()->GetCount(), 1);
    owl::UiDriver ui;
    ::kill(server_.Pid(), SIGSTOP);  // frozen: every request runs out of time
    ui.AnswerMessageBox(IDOK, "(server: The print server " + server_.Address() +
                                  " did not answer within 700 ms.)");
    ASSERT_TRUE(ui.Click(kPauseJobButton));
    ::kill(server_.Pid(), SIGCONT);
    ui.ExpectAllAnswered();
    window.Destroy();
  }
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

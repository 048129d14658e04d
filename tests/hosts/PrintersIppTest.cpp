// The printer tool on a print server of the test's own (--ipp): its queues and jobs shown,
// a job operation seen by lpstat, a file printed with lp appearing in a running --watch, a
// file printed by the tool arriving at the queue's device, the server's words in its
// refusals, and a server that cannot be used refused with its address.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "JobCommands.h"
#include "PrintersWindow.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPErrors.h"
#include "support/ChildProcess.h"
#include "PrintersHostTest.h"
#include "support/PrivateCupsServer.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk::printers {
namespace {

// Pairs a private print server holding one stopped queue, front, with a saved world that has a
// user but no printer. A printer or job the tool shows under --ipp must therefore have come from
// the server.
class PrintersIppTest : public PrintersHostTest {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running. It happens before UseWorld, so dir_ is
    // still empty and TearDown has nothing to remove.
    if (!server_.Up()) GTEST_SKIP() << "no print server of our own: " << server_.Why();
    ASSERT_TRUE(server_.AddQueue("front"));
    server_.Run({"cupsdisable", "front"});  // jobs stay queued
    UseWorld(test::WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                 .LoggedIn("alice").Build());
  }
  // Submits through lp rather than the tool, so the job reaches the queue independently of the
  // code under test. The result is the job's id on the server; callers treat 0 as a failed
  // submission.
  uint32_t Print(const char* title) {
    return server_.SubmitWithLp("front", server_.WriteFile("doc.txt", "text\n"), {"-t", title});
  }

  // A member of the fixture, so each test gets a fresh server and may stop, freeze or reconfigure
  // it without affecting the next one.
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
  // lpstat names a job by queue and id, such as front-7, and by default lists those not yet
  // completed. A cancelled job must be gone from that list.
  EXPECT_EQ(server_.Run({"lpstat", "-o", "front"}).find("front-" + std::to_string(id)),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(state_)) << "nothing of the server is saved";
}

TEST_F(PrintersIppTest, PrintingAFileQueuesItOnTheServerAndRefusalsSayWhatTheServerSaid) {
  const std::string text = "The minutes of the meeting.\n";
  const std::string file = server_.WriteFile("minutes.txt", text);
  HostRun print = Printers({"--ipp", server_.Uri(), "print", "front", file});
  ASSERT_EQ(print.status, admin::kExitOk) << print.err;
  // Taken while the queue is stopped, this listing is also the baseline that the refused
  // operations below must leave unchanged.
  const std::string queued = server_.Run({"lpstat", "-o", "front"});
  const size_t at = print.out.find(" as job ");
  ASSERT_NE(at, std::string::npos) << print.out;
  // The marker found above is 8 characters long, so the id starts at at + 8 and runs to the next
  // space. For "as job 12 " with its leading space, the space after the id is at at + 10, which
  // gives a length of 2 and the id "12".
  const std::string id = print.out.substr(at + 8, print.out.find(' ', at + 8) - at - 8);
  // The space after the id keeps front-1 from matching front-12.
  EXPECT_NE(queued.find("front-" + id + " "), std::string::npos) << print.out << queued;
  EXPECT_FALSE(std::filesystem::exists(state_)) << "nothing of the server is saved";

  // The server says why: a job that has not printed cannot be printed again, and a queue
  // that takes no jobs takes none.
  HostRun reprint = Printers({"--ipp", server_.Uri(), "reprint", "front", id});
  EXPECT_EQ(reprint.status, admin::kExitFailed);
  EXPECT_NE(reprint.err.find("(server: Job #" + id), std::string::npos) << reprint.err;
  // Rejecting differs from disabling: a disabled queue still accepts jobs and holds them, as the
  // first print showed, while a rejecting one turns new jobs away.
  server_.Run({"cupsreject", "front"});
  HostRun refused = Printers({"--ipp", server_.Uri(), "print", "front", file});
  EXPECT_EQ(refused.status, admin::kExitFailed);
  EXPECT_NE(refused.err.find("(server: "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("not accepting jobs"), std::string::npos) << refused.err;
  EXPECT_EQ(server_.Run({"lpstat", "-o", "front"}), queued) << "nothing more was queued";

  // Now the job queued at the start may print. Enabling had to wait until here, because the
  // reprint refusal depends on the job not having printed.
  server_.Run({"cupsaccept", "front"});
  server_.Run({"cupsenable", "front"});
  std::string printed;
  // Printing goes on in the server's own time, so the device's output is polled up to 500 times at
  // 20 ms, about 10 seconds. The loop ends once enough bytes are there; the comparison after it
  // also catches extra or altered ones.
  for (int i = 0; i < 500 && printed.size() < text.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    printed = ReadFile(server_.OutputOf("front"));
  }
  EXPECT_EQ(printed, text);
}

// The window's job buttons show what a server that does not answer left them with.
TEST_F(PrintersIppTest, AJobButtonRefusedForWantOfTheServerSaysWhatTheTransportSaid) {
  ASSERT_NE(Print("held.txt"), 0u);
  // Switches the whole process to the server, with 700 ms allowed for an answer. The short limit
  // keeps the frozen request brief, and the same number has to appear in the message expected
  // below.
  ASSERT_EQ(CvDPIppUseServer(server_.Uri().c_str(), 700), 0u) << CvDPIppLastMessage();
  // Returns the process to the world back end on leaving the test, even through a failed
  // assertion. It is declared outside the inner block so that the window, library and session are
  // gone before the switch back.
  struct LetGo {
    ~LetGo() { CvDPIppUseWorld(); }
  } letGo;
  {
    admin::AdminSession session;
    admin::StartedLibrary library;
    PrintersWindow window(session.Accessor(), WindowOptions{});
    // The window is created and its job list checked while the server still answers; freezing it
    // earlier would leave no job to pause.
    ASSERT_TRUE(window.Create());
    ASSERT_NE(window.Jobs(), nullptr);
    ASSERT_EQ(window.Jobs()->GetCount(), 1);
    owl::UiDriver ui;
    ::kill(server_.Pid(), SIGSTOP);  // frozen: every request runs out of time
    // The answer is registered before the click because the box opens during the click and would
    // otherwise have nobody to close it. The text requires the transport's own words, with address
    // and time limit, not just a general failure.
    ui.AnswerMessageBox(IDOK, "(server: The print server " + server_.Address() +
                                  " did not answer within 700 ms.)");
    ASSERT_TRUE(ui.Click(kPauseJobButton));
    ::kill(server_.Pid(), SIGCONT);
    // Without this check a button that failed silently, never opening the box, would pass.
    ui.ExpectAllAnswered();
    window.Destroy();
  }
}

// The printer's line of `lpstat -p QUEUE`: "printer front is idle. ..." or "... disabled ...".
std::string PrinterLine(const test::PrivateCupsServer& server, const std::string& queue) {
  return server.Run({"lpstat", "-p", queue});
}

TEST_F(PrintersIppTest, PauseAndResumeAPrinterReachTheServerAndItsStatusFollows) {
  // SetUp left the queue disabled. Confirming that first means the resume has a real change to
  // make, and the pause after it has one too.
  ASSERT_NE(PrinterLine(server_, "front").find("disabled"), std::string::npos);
  HostRun resume = Printers({"--ipp", server_.Uri(), "resume", "front"});
  ASSERT_EQ(resume.status, admin::kExitOk) << resume.err;
  EXPECT_NE(PrinterLine(server_, "front").find("is idle"), std::string::npos)
      << PrinterLine(server_, "front");
  EXPECT_NE(resume.out.find("Resumed front"), std::string::npos) << resume.out;

  HostRun pause = Printers({"--ipp", server_.Uri(), "pause", "front"});
  ASSERT_EQ(pause.status, admin::kExitOk) << pause.err;
  EXPECT_NE(PrinterLine(server_, "front").find("disabled"), std::string::npos)
      << PrinterLine(server_, "front");
  EXPECT_NE(pause.out.find("Paused front; its status: "), std::string::npos) << pause.out;
  // The status the tool read back is the one the world back end gives a paused printer.
  EXPECT_EQ(pause.out.find("its status: \n"), std::string::npos) << pause.out;

  // With a job, pause is still the job's operation.
  const uint32_t id = Print("held.txt");
  // The added job id alone changes what the command acts on. The check asks lpstat for the job's
  // hold reason, since the printer is already paused and its own line would prove nothing.
  HostRun job = Printers({"--ipp", server_.Uri(), "pause", "front", std::to_string(id)});
  ASSERT_EQ(job.status, admin::kExitOk) << job.err;
  EXPECT_NE(server_.Run({"lpstat", "-l", "-o", "front"}).find("job-hold-until-specified"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(state_)) << "nothing of the server is saved";
}

TEST_F(PrintersIppTest, TheWorkstationsOwnPrinterCommandsAreRefusedAsNotSupported) {
  const std::string before = PrinterLine(server_, "front");
  // The first word of each row is the command, which the check below also expects at the start of
  // the refusal. The --yes and --png options supply what a delete or a dialog would want without a
  // user, so the refusal is about the server and not about the command line.
  const std::vector<std::vector<std::string>> lines = {
      {"configure", "front", "--png", (dir_ / "c.png").string()},
      {"default", "front"},
      {"setup", "front"},
      {"delete", "front", "--yes"},
      {"install", "--png", (dir_ / "i.png").string()},
  };
  for (const std::vector<std::string>& words : lines) {
    std::vector<std::string> args{"--ipp", server_.Uri()};
    args.insert(args.end(), words.begin(), words.end());
    HostRun run = Printers(args);
    EXPECT_EQ(run.status, admin::kExitFailed) << words[0];
    EXPECT_NE(run.err.find(words[0] + " is not supported on a print server"), std::string::npos)
        << run.err;
  }
  // The queue's own line must be identical to the one taken before, so a refusal that still
  // altered the queue would fail here. The missing picture shows that configure was refused before
  // it drew anything.
  EXPECT_EQ(PrinterLine(server_, "front"), before);
  EXPECT_FALSE(std::filesystem::exists(state_));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c.png"));
}

TEST_F(PrintersIppTest, TheMoveDialogReachesTheServerAndAnOperationWithoutAPeerSaysSo) {
  ASSERT_TRUE(server_.AddQueue("back"));
  // The target is stopped as well, so the moved job stays there to be found by lpstat and then by
  // the promote.
  server_.Run({"cupsdisable", "back"});
  const uint32_t id = Print("moving.txt");
  const auto script = dir_ / "move.ui";
  std::ofstream(script) << "select 104 \"back\"\nok\n";
  HostRun move = Printers({"--ipp", server_.Uri(), "move", "front", std::to_string(id), "--script",
                           script.string()});
  ASSERT_EQ(move.status, admin::kExitOk) << move.err;
  // A moved job keeps its id and only the queue part of its name changes, so the old id is looked
  // for under back.
  EXPECT_NE(server_.Run({"lpstat", "-o", "back"}).find("back-" + std::to_string(id)), std::string::npos);

  // Names back, where the job now is. The wrong queue would fail for a missing job and not for the
  // missing operation.
  HostRun promote = Printers({"--ipp", server_.Uri(), "promote", "back", std::to_string(id)});
  EXPECT_EQ(promote.status, admin::kExitFailed);
  EXPECT_NE(promote.err.find("not supported by the print server"), std::string::npos) << promote.err;
  EXPECT_FALSE(std::filesystem::exists(state_));
}

TEST_F(PrintersIppTest, TheListAndInfoShowTheServersTextsStatusAndReasons) {
  // Sets the queue's description (-D) and location (-L) on the server, the two texts the list has
  // to show.
  server_.Run({"lpadmin", "-p", "front", "-D", "Front desk laser", "-L", "Ground floor"});
  HostRun list = Printers({"--ipp", server_.Uri()});
  ASSERT_EQ(list.status, admin::kExitOk) << list.err;
  EXPECT_NE(list.out.find("Front desk laser"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Ground floor"), std::string::npos) << list.out;

  // Stopped by cupsdisable: lpstat says disabled, the server's reason is "paused".
  ASSERT_NE(PrinterLine(server_, "front").find("disabled"), std::string::npos);
  HostRun info = Printers({"--ipp", server_.Uri(), "info", "front"});
  ASSERT_EQ(info.status, admin::kExitOk) << info.err;
  // The capitalised word is the tool's status, the lower-case one the server's reason. Checking
  // both shows that neither has taken the other's place.
  EXPECT_NE(info.out.find("Status:           Paused"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Reasons:          paused"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("State:            ready"), std::string::npos) << info.out;
}

TEST(PrintersIppRefusingServerTest, APauseTheServerRefusesSaysSoAndChangesNothing) {
  // This test needs a server configured differently from the fixture's, so it builds its own. The
  // extra policy lets only the user vesk-nobody pause or resume a printer, while adding the queue
  // still works.
  test::PrivateCupsServer server(
      "  <Limit Pause-Printer Resume-Printer>\n    AuthType Basic\n    Require user vesk-nobody\n"
      "    Order deny,allow\n  </Limit>\n");
  if (!server.Up()) GTEST_SKIP() << "no print server of our own: " << server.Why();
  // This queue is never disabled, so it starts out idle and the last lpstat check can tell a
  // refused pause from one that took effect.
  ASSERT_TRUE(server.AddQueue("front"));
  test::ScopedWorld scoped;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vesk-printers-refusing-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SaveWorld(test::WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                .LoggedIn("alice").Build(),
            dir / "world.json");
  // Without the fixture the tool is called directly, with its world, state and output streams
  // supplied here. The folder is likewise removed by hand at the end.
  std::ostringstream out, err;
  const int status = RunPrinters({"--world", (dir / "world.json").string(), "--state",
                                  (dir / "state.json").string(), "--ipp", server.Uri(), "pause",
                                  "front"},
                                 out, err);
  EXPECT_EQ(status, admin::kExitFailed) << out.str();
  EXPECT_NE(err.str().find("pausing front failed"), std::string::npos) << err.str();
  // Room for "0x", eight hexadecimal digits and the closing null, 11 characters in all. The word
  // is built from the constant so that the check follows its value.
  char word[16];
  std::snprintf(word, sizeof word, "0x%08X", kCvDPErrNoRights);
  EXPECT_NE(err.str().find(word), std::string::npos) << "the no-rights word: " << err.str();
  EXPECT_NE(server.Run({"lpstat", "-p", "front"}).find("is idle"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_F(PrintersIppTest, AServerThatCannotBeUsedIsRefusedWithItsAddress) {
  // The address is taken while the server is up, then the server is stopped: a well-formed address
  // with nobody behind it. The other one in the loop uses a different scheme, and both must be
  // repeated in the refusal as given.
  const std::string uri = server_.Uri();
  server_.Stop();
  for (const std::string& bad : {uri, std::string("http://example/")}) {
    HostRun run = Printers({"--ipp", bad});
    EXPECT_EQ(run.status, admin::kExitFailed) << bad;
    EXPECT_NE(run.err.find("the print server " + bad + " cannot be used"), std::string::npos)
        << run.err;
  }
}

// What the window offers for the selected job of an operator: on the world every job
// operation the rights allow; on a print server the same rights, but promote, interrupt and
// copy have no peer there and are offered disabled, while pause and cancel stay.
TEST_F(PrintersIppTest, OperationsWithoutAPeerAreOfferedDisabledToAnOperatorOnTheServer) {
  // This job waits on the server for the second half of the test, after the run on the world.
  ASSERT_NE(Print("held.txt"), 0u);
  struct Offer {
    unsigned long rights = 0;
    std::vector<bool> enabled;  // pause, cancel, promote, interrupt, copy
  };
  // The last job selected; `then` (when given) clicks on.
  const auto offered = [&](const std::string& png, const WindowOptions& options,
                           const std::function<void(owl::UiDriver&)>& then) {
    Offer offer;
    admin::AdminSession session;
    admin::StartedLibrary library;
    PrintersWindow window(session.Accessor(), options);
    EXPECT_TRUE(window.Create());
    const int last = window.Jobs() != nullptr ? window.Jobs()->GetCount() - 1 : -1;
    // Covers both a missing list and an empty one, which give -1. A fatal assertion cannot be used
    // in a lambda that returns a value, so the failure is recorded and an empty offer returned,
    // before the index is used.
    if (last < 0) {
      ADD_FAILURE() << "no job is shown";
      return offer;
    }
    // Clears any earlier selection so that the buttons are judged for the last job alone. They are
    // then updated explicitly, as the selection was made in code.
    window.Jobs()->DeselectAll();
    window.Jobs()->SelectItem(last);
    window.UpdateJobButtons();
    EXPECT_EQ(window.Jobs()->GetJobRights(&offer.rights, last), kNVOk);
    EXPECT_EQ(window.Jobs()->GetItemInfoPtr(last)->rights & kJobRightsServerQueue,
              offer.rights & kJobRightsServerQueue) << "the row says what the viewer says";
    owl::UiDriver ui;
    // The order must match the comment on Offer::enabled and the lists compared below, because the
    // results are told apart by position alone.
    for (int id : {kPauseJobButton, kCancelJobButton, kPromoteJobButton, kInterruptJobButton, kCopyJobButton}) {
      offer.enabled.push_back(ui.IsEnabled(id));
    }
    // Drawn before `then` clicks, so the picture shows the same buttons that were just recorded.
    EXPECT_TRUE(owl::RenderToPng(window, (dir_ / png).string()));
    if (then) then(ui);
    window.Destroy();
    return offer;
  };

  Offer world;
  {
    // Two jobs are needed for the promote to have a visible effect: held.txt is last and must move
    // ahead of first.txt. Both belong to bob, so alice is not offered the operations as their
    // owner. The paused state keeps the jobs in the queue.
    test::ScopedWorld scoped(test::WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                                 .LoggedIn("alice").Printer("front").WithDirectoryObject("Sales")
                                 .InstalledOnWorkstation().AgentAttributesWritable().State("paused")
                                 .Job("first.txt", "CN=bob.OU=Sales.O=Acme")
                                 .Job("held.txt", "CN=bob.OU=Sales.O=Acme").Build());
    WindowOptions options;
    // Gives the window a state file to save to, in a folder made beforehand. Reading that file
    // back shows that the promote was kept and not merely shown.
    options.statePath = dir_ / "state" / "world.json";
    std::filesystem::create_directories(options.statePath.parent_path());
    world = offered("world.png", options, [](owl::UiDriver& ui) { EXPECT_TRUE(ui.Click(kPromoteJobButton)); });
    const World saved = LoadWorld(options.statePath);
    const std::vector<Job>& jobs = saved.FindPrinter("front")->jobs;
    // Stops the test here if a job is missing, before the first one is indexed.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].name, "held.txt") << "the promote was carried out and kept";
  }
  EXPECT_EQ(world.rights, kRightsRole1 | kRightsOperator | kRightsUser);
  EXPECT_EQ(world.enabled, (std::vector<bool>{true, true, true, true, true}));

  ASSERT_EQ(CvDPIppUseServer(server_.Uri().c_str(), 2000), 0u) << CvDPIppLastMessage();
  struct LetGo {
    ~LetGo() { CvDPIppUseWorld(); }
  } letGo;
  // The same operator's standing on the server's queue.
  CurrentWorld()->FindPrinter("front")->agentAttributesWritable = true;
  // No click is passed, since this half looks only at what is offered.
  const Offer server = offered("server.png", WindowOptions{}, nullptr);
  // The same rights as on the world plus the server-queue mark. The disabled buttons below
  // therefore come from the kind of queue and not from a lesser standing.
  EXPECT_EQ(server.rights, kRightsRole1 | kRightsOperator | kRightsUser | kJobRightsServerQueue);
  EXPECT_EQ(server.enabled, (std::vector<bool>{true, true, false, false, false}));
  // Lets someone keep the picture at a path of their choosing; otherwise TearDown removes it with
  // the folder.
  if (const char* keep = std::getenv("VESK_KEEP_PNG")) {
    std::filesystem::copy_file(dir_ / "server.png", keep, std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(PrintersIppTest, AFilePrintedWithLpAppearsInARunningWatchWithinASecond) {
  // The watch keeps running until it is signalled, so it gets a process of its own instead of the
  // in-process run the other tests use.
  test::Child watcher({VESK_PRINTERS_PROGRAM, "--world", world_.string(), "--ipp", server_.Uri(),
                 "jobs", "front", "--watch"});
  // Printing waits for this word, so that the job arrives during the watch and is not part of what
  // it found at the start. The 20 seconds allow for a slow start and are not part of the
  // measurement.
  ASSERT_TRUE(watcher.WaitFor("Watching", std::chrono::seconds(20))) << watcher.Text();
  // The clock starts before lp is run, so the one-second limit includes the time lp takes to
  // submit.
  const auto printed = std::chrono::steady_clock::now();
  ASSERT_NE(Print("arrived.txt"), 0u);
  // Waits longer than the limit checked next, so that a job arriving after, say, two seconds fails
  // as too slow and not as missing.
  ASSERT_TRUE(watcher.WaitFor("arrived.txt", std::chrono::seconds(5))) << watcher.Text();
  EXPECT_LT(std::chrono::steady_clock::now() - printed, std::chrono::seconds(1)) << watcher.Text();
  // A watch ended by SIGTERM has to finish in order, with exit status 0.
  EXPECT_EQ(watcher.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace vesk::printers

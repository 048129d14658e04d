// The printer tool's printer operations: print, default, setup, configure and delete, with
// their refusals (which leave the state file byte for byte), and a printed file seen by a
// second and a third process, the last watching it print on the clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "PrintersCommands.h"
#include "support/PrintersRun.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace vesk::printers {
namespace {

namespace fs = std::filesystem;
using test::Child;
using test::WorldBuilder;

using HostRun = test::AdminRun;


// Laser (installed, the default, idle at 60 pages a minute, driver TESTDRV90 beside the
// test) and Desk (installed, paused, a driver no library serves); Remote is an agent only.
class PrinterOpsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DISPLAY");
    dir_ = test::FreshTestFolder("vesk-printerops");
    // The state folder is made here because the world is saved straight into it below, so the runs
    // need no separate starting world.
    fs::create_directories(dir_ / "state");
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
        .Broker("BRK", "Sales").Manager("PSM", "Sales");
    // 3600 pages an hour is one page a second, which makes the five-page report below take five
    // seconds on the clock.
    b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation().State("idle")
        .PagesPerHour(3600)
        .WithDriver("TESTDRV90", "Test driver");
    // Desk has a driver name that nothing can load, so set-up must be refused on it, while pausing
    // or choosing it as default doesn't need the driver. Remote, on the next line, is never
    // installed, so it is refused wherever one of the user's own printers is needed.
    b.Printer("Desk").InstalledOnWorkstation().State("paused").WithDriver("NODRIVER", "None");
    b.Printer("Remote");
    b.Raw().workstation.defaultPrinter = "Laser";
    state_ = dir_ / "state" / "world.json";
    SaveWorld(b.Build(), state_);
    file_ = dir_ / "report.pdf";
    std::ofstream(file_) << std::string(200000, 'x');  // 5 pages: 5 s at 60 pages a minute
  }
  void TearDown() override { fs::remove_all(dir_); }

  HostRun Printers(std::vector<std::string> args) {
    args.insert(args.begin(), {"--state", state_.string()});
    return test::RunPrintersLine(args);
  }
  // Reads the file anew at each call, so a check sees what a run really wrote and not what it held
  // in memory.
  World Saved() { return LoadWorld(state_); }

  test::ScopedWorld scoped_;
  fs::path dir_;
  fs::path state_;
  fs::path file_;
};

TEST_F(PrinterOpsCommandsTest, RefusedOperationsSayWhyAndLeaveTheStateByteForByte) {
  std::ofstream(dir_ / "empty.txt");
  // Nothing ever opens the other end of this pipe, so opening it to read in the usual way would
  // hang the test. It has to be refused for its kind before any reading, as does /dev/zero, which
  // has no end.
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  // The slash and 775 letters make 776 characters, one more than the limit the message names.
  const std::string longPath = "/" + std::string(775, 'a');
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // A badly formed line gives kExitUsage, and a well-formed one that can't be carried out gives
  // kExitFailed. Deleting Laser together with Remote shows that a delete is all or nothing: Laser
  // could be removed, but the unknown name stops the whole command and the state stays as it was.
  const std::vector<Case> cases = {
      {{"print", "Laser", (dir_ / "missing.pdf").string()}, admin::kExitFailed, "there is no such file"},
      {{"print", "Laser", "/dev/zero"}, admin::kExitFailed, "it is a device"},
      {{"print", "Laser", dir_.string()}, admin::kExitFailed, "it is a folder"},
      {{"print", "Laser", (dir_ / "empty.txt").string()}, admin::kExitFailed, "the file is empty"},
      {{"print", "Laser", (dir_ / "pipe").string()}, admin::kExitFailed, "FIFO"},
      {{"print", "Laser", longPath}, admin::kExitUsage, "at most 775"},
      {{"print", "Nowhere", file_.string()}, admin::kExitFailed, "no printer Nowhere"},
      {{"print", "Laser"}, admin::kExitUsage, "usage: print PRINTER FILE"},
      {{"default", "Remote"}, admin::kExitFailed, "no printer Remote among your printers"},
      {{"setup", "Desk"}, admin::kExitFailed, "offers no set-up"},
      {{"configure", "Laser"}, admin::kExitUsage, "--script FILE"},
      {{"delete", "Laser"}, admin::kExitUsage, "--yes"},
      {{"delete", "Laser", "Remote", "--yes"}, admin::kExitFailed, "no printer Remote"},
      {{"jobs", "Laser", "--yes"}, admin::kExitUsage, "goes with the printer operations"},
      {{"pause", "Remote"}, admin::kExitFailed, "no printer Remote among your printers"},
  };
  const std::string before = test::FileText(state_);
  for (const Case& c : cases) {
    // The trace names the failing case by its command and first argument, cut to 40 characters so
    // that the overlong path doesn't flood the output.
    SCOPED_TRACE(c.args.at(0) + " " + (c.args.size() > 1 ? c.args[1].substr(0, 40) : ""));
    HostRun run = Printers(c.args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Printed"), std::string::npos);
    // Every case is compared with the one copy taken before the loop, so a refusal that wrote
    // anything shows at once.
    EXPECT_EQ(test::FileText(state_), before);
  }
}

TEST_F(PrinterOpsCommandsTest, DefaultSetupConfigureAndDeleteAreSavedAsTheyReport) {
  HostRun made = Printers({"default", "Desk"});
  ASSERT_EQ(made.status, admin::kExitOk) << made.err;
  EXPECT_EQ(made.out, "Desk is now your default printer\n");
  EXPECT_EQ(Saved().workstation.defaultPrinter, "Desk");

  // Set-up works on Laser because its driver library can be loaded.
  HostRun setup = Printers({"setup", "Laser"});
  ASSERT_EQ(setup.status, admin::kExitOk) << setup.err;
  EXPECT_EQ(setup.out, "Ran the driver set-up of Laser\n");

  const fs::path png = dir_ / "configure.png";
  // A picture is enough for configure to run without a script; with neither of them it is a usage
  // error.
  HostRun drawn = Printers({"configure", "Laser", "--png", png.string()});
  ASSERT_EQ(drawn.status, admin::kExitOk) << drawn.err;
  EXPECT_GT(fs::file_size(png), 4000u);
  const fs::path cancel = dir_ / "cancel.ui";
  std::ofstream(cancel) << "cancel\n";
  HostRun cancelled = Printers({"configure", "Laser", "--script", cancel.string()});
  // Cancelling the dialog is a normal end and not a failure, so the status is still kExitOk and
  // only the output tells the difference.
  ASSERT_EQ(cancelled.status, admin::kExitOk) << cancelled.err;
  EXPECT_NE(cancelled.out.find("cancelled"), std::string::npos) << cancelled.out;

  // A script that answers Cancel removes nothing and changes nothing.
  const std::string before = test::FileText(state_);
  const fs::path no = dir_ / "no.ui";
  std::ofstream(no) << "answer \"Remove\" Cancel\n";
  // The script takes the place of --yes: the question is asked and the script answers it. The
  // state must then be the same byte for byte, not just hold the same printers.
  HostRun kept = Printers({"delete", "Laser", "--script", no.string()});
  ASSERT_EQ(kept.status, admin::kExitOk) << kept.err;
  EXPECT_EQ(kept.out, "Nothing was removed\n");
  EXPECT_EQ(test::FileText(state_), before);

  // The lower-case "laser" must find Laser, so names match whatever their case. Desk was made the
  // default at the start of this test, so removing both leaves no default, and the message says
  // none.
  HostRun removed = Printers({"delete", "laser", "Desk", "--yes"});
  ASSERT_EQ(removed.status, admin::kExitOk) << removed.err;
  EXPECT_EQ(removed.out, "Removed 2 printers from this workstation; your default printer is none\n");
  World saved = Saved();
  // Removal clears the installed flag and leaves the printer itself in the world, which is why it
  // can still be looked up here.
  EXPECT_FALSE(saved.FindPrinter("Laser")->installedOnWorkstation);
  EXPECT_FALSE(saved.FindPrinter("Desk")->installedOnWorkstation);
  EXPECT_EQ(saved.workstation.defaultPrinter, "");
  EXPECT_NE(Printers({}).out.find("Printers (0)"), std::string::npos);
}

TEST_F(PrinterOpsCommandsTest, PauseAndResumeAPrinterAreSavedAndItsStatusFollows) {
  HostRun paused = Printers({"pause", "Laser"});
  ASSERT_EQ(paused.status, admin::kExitOk) << paused.err;
  EXPECT_EQ(paused.out, "Paused Laser; its status: Paused\n");
  EXPECT_EQ(Saved().FindPrinter("Laser")->state, "paused");
  EXPECT_NE(Printers({}).out.find("Paused"), std::string::npos);

  // No jobs wait on Laser, so resuming takes it back to idle and not to printing. The saved state
  // and the status in the message must agree in both directions.
  HostRun resumed = Printers({"resume", "Laser"});
  ASSERT_EQ(resumed.status, admin::kExitOk) << resumed.err;
  EXPECT_EQ(resumed.out, "Resumed Laser; its status: Idle\n");
  EXPECT_EQ(Saved().FindPrinter("Laser")->state, "idle");
}

TEST_F(PrinterOpsCommandsTest, APrintedFileIsAJobOtherProcessesSeeAndWatchPrintToTheEnd) {
  Child print({VESK_PRINTERS_PROGRAM, "--state", state_.string(), "print", "Laser", file_.string()});
  ASSERT_EQ(print.Wait(), 0);
  // The program doesn't print this character, so the call serves only to gather output still on
  // its way after the exit, for at most 200 milliseconds.
  print.WaitFor("\x01", std::chrono::milliseconds(200));
  ASSERT_NE(print.Text().find("Printed " + file_.string() + " on Laser as job "), std::string::npos)
      << print.Text();
  const World saved = Saved();
  // The count is asserted before the first job is taken, so an empty queue ends the test here
  // instead of being read past its end.
  ASSERT_EQ(saved.FindPrinter("Laser")->jobs.size(), 1u);
  const Job& job = saved.FindPrinter("Laser")->jobs[0];
  EXPECT_EQ(job.state, "printing");  // the idle printer took it at once
  // The job keeps only the last part of the path as the document's name.
  EXPECT_EQ(job.documents.at(0).name, "report.pdf");
  const std::string id = std::to_string(job.id);

  // A second process knows the job only from the state file, so the row and its size of 200000
  // bytes prove that the print was saved.
  Child jobs({VESK_PRINTERS_PROGRAM, "--state", state_.string(), "jobs", "Laser"});
  ASSERT_EQ(jobs.Wait(), 0);
  jobs.WaitFor("\x01", std::chrono::milliseconds(200));
  EXPECT_NE(jobs.Text().find("Jobs on Laser (1)"), std::string::npos) << jobs.Text();
  EXPECT_NE(jobs.Text().find("200000"), std::string::npos) << jobs.Text();

  Child watch({VESK_PRINTERS_PROGRAM, "--state", state_.string(), "jobs", "Laser", "--watch"});
  ASSERT_TRUE(watch.WaitFor("Watching", std::chrono::seconds(60))) << watch.Text();
  // The minus sign marks a job that has left the queue. The two spaces after the id keep job 1
  // from matching job 12. Printing takes about five seconds, so the 60 are only an upper limit for
  // a slow machine.
  ASSERT_TRUE(watch.WaitFor("- " + id + "  ", std::chrono::seconds(60))) << watch.Text();
  // The watch has no end of its own here, so it is stopped by a signal, which it must treat as a
  // normal finish with status 0.
  EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace vesk::printers

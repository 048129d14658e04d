// A person's session with the printer tool, each command a process of its own on one state
// file: print a file, see it queued, watch it print to the end, print another, move it to
// another printer, reorder that queue, change the default printer and remove a printer.
// After every step the saved world is exactly the world before it, with the queues brought
// up to the clock, plus that step's change.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "world/LiveQueues.h"
#include "world/WorldFile.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Laser prints (idle, 100 pages a minute) and is the default; Desk and Spare are paused,
// so what waits on them stays where the session puts it; Spare already holds Old.
class PrinterSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DISPLAY");
    dir_ = FreshTestFolder("vesk-printer-session");
    state_ = dir_ / "world.json";
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
        .Broker("BRK", "Sales").Manager("PSM", "Sales");
    b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation().State("idle")
        .PagesPerHour(6000);
    b.Printer("Desk").WithDirectoryObject("Sales").InstalledOnWorkstation().State("paused");
    b.Printer("Spare").WithDirectoryObject("Sales").InstalledOnWorkstation().State("paused")
        .Job("Old", "CN=alice.OU=Sales.O=Acme");
    b.Raw().workstation.defaultPrinter = "Laser";
    SaveWorld(b.Build(), state_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One run of `program` on the state file; its standard output. Fails the test unless it
  // exits with 0.
  std::string Run(const char* program, std::vector<std::string> words) {
    words.insert(words.begin(), {program, "--state", state_.string()});
    Child child(words);
    const int status = child.Wait();
    child.WaitFor("\x01", milliseconds(200));  // what it wrote, to the end
    EXPECT_EQ(status, 0) << words.at(3) << ": " << child.Text();
    return child.Text();
  }
  std::string Printers(std::vector<std::string> words) { return Run(VESK_PRINTERS_PROGRAM, std::move(words)); }

  // The saved world before the step, its queues brought up to now: what the step's
  // expected change is made on.
  World Caught(World world) {
    LiveQueues::Advance(world, static_cast<int64_t>(RealClock().WallMs()));
    return world;
  }
  // The saved world must be `expected`; names what differs when it is not.
  void ExpectSaved(const World& expected, const std::string& step) {
    const World saved = LoadWorld(state_);
    EXPECT_TRUE(saved.workstation == expected.workstation) << step << ": the workstation";
    ASSERT_EQ(saved.printers.size(), expected.printers.size()) << step;
    for (size_t i = 0; i < saved.printers.size(); ++i) {
      EXPECT_TRUE(saved.printers[i] == expected.printers[i]) << step << ": printer " << saved.printers[i].name;
    }
    EXPECT_TRUE(saved == expected) << step;
  }
  // The one job of `printer` in `after` whose id `before` does not hold there.
  static Job NewJob(const World& before, const World& after, const char* printer) {
    std::vector<Job> made;
    for (const Job& job : after.FindPrinter(printer)->jobs) {
      bool known = false;
      for (const Job& old : before.FindPrinter(printer)->jobs) known = known || old.id == job.id;
      if (!known) made.push_back(job);
    }
    EXPECT_EQ(made.size(), 1u) << "new jobs on " << printer;
    return made.empty() ? Job{} : made[0];
  }
  Printer& In(World& world, const char* name) { return *world.FindPrinter(name); }

  fs::path dir_;
  fs::path state_;
};

TEST_F(PrinterSessionTest, PrintWatchMoveReorderDefaultAndDeleteEachSaveExactlyTheirChange) {
  // Print: a ten-page file (400000 bytes) on the idle Laser starts printing at once.
  const fs::path report = dir_ / "report.pdf";
  std::ofstream(report) << std::string(400000, 'r');
  World before = LoadWorld(state_);
  const std::string printed = Printers({"print", "Laser", report.string()});
  World after = LoadWorld(state_);
  const Job a = NewJob(before, after, "Laser");
  EXPECT_NE(printed.find("Printed " + report.string() + " on Laser as job " + std::to_string(a.id)),
            std::string::npos) << printed;
  EXPECT_EQ(a.state, "printing");
  EXPECT_EQ(a.owner, "CN=alice.OU=Sales.O=Acme");
  ASSERT_EQ(a.documents.size(), 1u);
  EXPECT_EQ(a.documents[0].name, "report.pdf");
  World expected = Caught(before);
  EXPECT_GT(after.nextId, before.nextId);  // ids handed out
  expected.nextId = after.nextId;
  In(expected, "Laser").jobs.push_back(a);
  In(expected, "Laser").state = "printing";
  ExpectSaved(expected, "print");

  // Listing reads only: the job shows, and the state file is left as it was.
  const std::string saved = FileText(state_);
  const std::string listed = Printers({"jobs", "Laser"});
  EXPECT_NE(listed.find("Jobs on Laser (1)"), std::string::npos) << listed;
  EXPECT_NE(listed.find("400000"), std::string::npos) << listed;

  // Watching: the job leaves the queue when its six seconds of printing are over.
  {
    Child watch({VESK_PRINTERS_PROGRAM, "--state", state_.string(), "jobs", "Laser", "--watch"});
    ASSERT_TRUE(watch.WaitFor("Watching", seconds(20))) << watch.Text();
    EXPECT_TRUE(watch.WaitFor("jobs on Laser: - " + std::to_string(a.id) + "  ", seconds(20)))
        << watch.Text();
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
  }
  EXPECT_EQ(FileText(state_), saved);
  // Both hosts read the queue as the clock has it now, not as it was saved.
  for (const char* program : {VESK_PRINTERS_PROGRAM, VESK_ADMIN_PROGRAM}) {
    const std::string now = Run(program, {"jobs", "Laser"});
    EXPECT_NE(now.find("Jobs on Laser (0)"), std::string::npos) << program << ": " << now;
  }
  EXPECT_EQ(FileText(state_), saved);

  // Print another, on the paused Desk: it waits there. Laser's finished job is saved gone.
  const fs::path memo = dir_ / "memo.txt";
  std::ofstream(memo) << "a memo\n";
  before = LoadWorld(state_);
  Printers({"print", "Desk", memo.string()});
  after = LoadWorld(state_);
  const Job b = NewJob(before, after, "Desk");
  EXPECT_EQ(b.state, "pending");
  expected = Caught(before);
  expected.nextId = after.nextId;
  EXPECT_TRUE(In(expected, "Laser").jobs.empty());
  EXPECT_EQ(In(expected, "Laser").state, "idle");
  In(expected, "Desk").jobs.push_back(b);
  ExpectSaved(expected, "print another");

  // Move it to Spare, behind Old.
  before = after;
  const std::string moved = Printers({"move", "Desk", std::to_string(b.id), "Spare"});
  EXPECT_NE(moved.find("Moved job " + std::to_string(b.id) + " on Desk to Spare"), std::string::npos) << moved;
  after = LoadWorld(state_);
  const Job m = NewJob(before, after, "Spare");
  EXPECT_EQ(m.name, b.name);
  EXPECT_EQ(m.documents, b.documents);
  expected = Caught(before);
  In(expected, "Desk").jobs.clear();
  In(expected, "Spare").jobs.push_back(m);
  ExpectSaved(expected, "move");

  // Reorder Spare's queue: Old goes behind the moved job (a user moves her own jobs back,
  // never ahead of others).
  before = after;
  ASSERT_EQ(In(before, "Spare").jobs.size(), 2u);
  const std::string old = std::to_string(In(before, "Spare").jobs[0].id);
  EXPECT_EQ(Printers({"reorder", "Spare", old, "2"}),
            "Moved in the queue job " + old + " on Spare, now at position 2\n");
  expected = Caught(before);
  std::swap(In(expected, "Spare").jobs[0], In(expected, "Spare").jobs[1]);
  ExpectSaved(expected, "reorder");

  // Desk becomes the default printer.
  before = LoadWorld(state_);
  EXPECT_EQ(Printers({"default", "Desk"}), "Desk is now your default printer\n");
  expected = Caught(before);
  expected.workstation.defaultPrinter = "Desk";
  // and the workstation's own list of its printers is brought in step
  expected.workstation.shortList = {"Laser", "Desk", "Spare"};
  ExpectSaved(expected, "default");

  // Laser is removed from this workstation; the default stays Desk.
  before = LoadWorld(state_);
  EXPECT_EQ(Printers({"delete", "Laser", "--yes"}),
            "Removed 1 printer from this workstation; your default printer is Desk\n");
  expected = Caught(before);
  In(expected, "Laser").installedOnWorkstation = false;
  ExpectSaved(expected, "delete");
  const std::string left = Printers({});
  EXPECT_NE(left.find("Printers (2)"), std::string::npos) << left;
  EXPECT_EQ(left.find("Laser"), std::string::npos) << left;
}

}  // namespace
}  // namespace vesk::test

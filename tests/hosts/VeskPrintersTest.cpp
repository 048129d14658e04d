// The printer tool: its tables and job operations run in-process, and --watch as a real
// process that sees a job cancelled by the administrator host in another one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AdminCommands.h"
#include "PrintersCommands.h"
#include "PrintersHostTest.h"
#include "owl/Bitmap.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "support/ui/VirtualDisplay.h"
#include "world/WorldFile.h"

extern char** environ;

namespace vesk::printers {
namespace {

namespace fs = std::filesystem;
using test::ScopedWorld;
using test::WorldBuilder;

// Laser (installed, paused so nothing prints while a test runs) holds three of alice's
// jobs and one of bob's; Desk is another agent, not installed.
class VeskPrintersTest : public PrintersHostTest {
 protected:
  void SetUp() override {
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales")
        .LoggedIn("alice").Broker("BRK", "Sales").Manager("PSM", "Sales");
    b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation().State("paused");
    b.Job("report.pdf", "CN=alice.OU=Sales.O=Acme")
        .Job("slides.odp", "CN=alice.OU=Sales.O=Acme")
        .Job("budget.ods", "CN=bob.OU=Sales.O=Acme")
        .Job("notes.txt", "CN=alice.OU=Sales.O=Acme");
    b.Printer("Desk").AgentAttributesWritable().RegistryServer("Desk", 2);
    RegistryServer& advertised = b.Raw().brokers.back().registry.servers.back();
    advertised.addressKind = 1;
    advertised.address = {0, 0, 10, 0, 0, 9};
    World world = b.Build();
    for (const Job& job : world.FindPrinter("Laser")->jobs) ids_.push_back(job.id);
    UseWorld(world);
  }

  std::string Id(int i) const { return std::to_string(ids_.at(static_cast<size_t>(i))); }

  std::vector<uint32_t> ids_;
};

TEST_F(VeskPrintersTest, TablesOfPrintersAndJobs) {
  HostRun printers = Printers({});
  ASSERT_EQ(printers.status, admin::kExitOk) << printers.err;
  EXPECT_NE(printers.out.find("Printers (1)"), std::string::npos) << printers.out;
  EXPECT_NE(printers.out.find("Laser"), std::string::npos);
  EXPECT_EQ(printers.out.find("Desk"), std::string::npos) << "only installed printers";
  EXPECT_NE(Printers({"--agents"}).out.find("Desk"), std::string::npos);

  HostRun jobs = Printers({"jobs", "Laser"});
  ASSERT_EQ(jobs.status, admin::kExitOk) << jobs.err;
  EXPECT_NE(jobs.out.find("Jobs on Laser (4)"), std::string::npos) << jobs.out;
  for (const char* name : {"report.pdf", "slides.odp", "budget.ods", "notes.txt"}) {
    EXPECT_NE(jobs.out.find(name), std::string::npos) << name;
  }
  HostRun mine = Printers({"jobs", "Laser", "--mine"});
  ASSERT_EQ(mine.status, admin::kExitOk) << mine.err;
  EXPECT_NE(mine.out.find("Jobs on Laser (3)"), std::string::npos) << mine.out;
  EXPECT_EQ(mine.out.find("budget.ods"), std::string::npos);

  HostRun missing = Printers({"jobs", "Desk"});
  EXPECT_EQ(missing.status, admin::kExitFailed);
  EXPECT_NE(missing.err.find("--agents"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(state_)) << "reading saves nothing";
}

TEST_F(VeskPrintersTest, JobOperationsAreSavedAndRefusalsChangeNothing) {
  HostRun pause = Printers({"pause", "Laser", Id(1)});
  ASSERT_EQ(pause.status, admin::kExitOk) << pause.err;
  EXPECT_EQ(pause.out, "Paused job " + Id(1) + " on Laser\n");
  HostRun after = PrintersFromState({"jobs", "Laser"});
  ASSERT_EQ(after.status, admin::kExitOk) << after.err;
  const size_t row = after.out.find(Id(1) + "  ");
  ASSERT_NE(row, std::string::npos) << after.out;
  EXPECT_NE(after.out.substr(row, after.out.find('\n', row) - row).find("Paused"),
            std::string::npos)
      << after.out;

  // A user moves a job down the queue (only an operator may move one up).
  HostRun reorder = PrintersFromState({"reorder", "Laser", Id(0), "3"});
  ASSERT_EQ(reorder.status, admin::kExitOk) << reorder.out << reorder.err;
  HostRun order = PrintersFromState({"jobs", "Laser"});
  EXPECT_LT(order.out.find("budget.ods"), order.out.find("report.pdf")) << order.out;
  EXPECT_LT(order.out.find("report.pdf"), order.out.find("notes.txt")) << order.out;

  // Refused by the print service (bob's job, alice is no operator) or not there: the saved
  // state stays byte for byte.
  const std::string saved = ReadFile(state_);
  struct Refusal {
    std::vector<std::string> words;
    int status;
  } refusals[] = {
      {{"cancel", "Laser", Id(2)}, admin::kExitFailed},
      {{"reorder", "Laser", Id(3), "1"}, admin::kExitFailed},
      {{"pause", "Laser", "999999"}, admin::kExitFailed},
      {{"move", "Laser", Id(0), "Nowhere"}, admin::kExitFailed},
      {{"reorder", "Laser", Id(0), "0"}, admin::kExitUsage},
      {{"pause", "Laser"}, admin::kExitUsage},
      {{"shred", "Laser", Id(0)}, admin::kExitUsage},
  };
  for (const Refusal& r : refusals) {
    HostRun run = PrintersFromState(r.words);
    EXPECT_EQ(run.status, r.status) << r.words[0] << ": " << run.out << run.err;
    EXPECT_FALSE(run.err.empty()) << r.words[0];
    EXPECT_EQ(ReadFile(state_), saved) << r.words[0];
  }
}

// A printer maker's extension on PATH gives its printer a command; a broken one beside it
// is reported and the tool goes on.
TEST_F(VeskPrintersTest, ExtensionsOnThePathAddTheirCommandsAndBrokenOnesAreReported) {
  const fs::path extensions = dir_ / "extensions";
  fs::create_directories(extensions);
  fs::permissions(extensions, fs::perms(0755));
  fs::copy_file(VESK_SAMPLE_EXTENSION, extensions / "sample.pc2");
  std::ofstream(extensions / "broken.pc2") << "not a shared object";
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  setenv("PATH", extensions.c_str(), 1);
  World world = LoadWorld(world_);
  world.FindPrinter("Laser")->attributes["1.3.6.1.4.1.32473.1.2.3.2.35"] = {
      test::OctetValue(56, {'S', 'A', 'M', 'P', 'L', 'E', '-', '1'})};
  SaveWorld(world, world_);
  HostRun run = Printers({});
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(run.status, admin::kExitOk) << run.err;
  EXPECT_NE(run.out.find("Commands from printer makers' extensions\n  Laser  Sample Status"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("broken.pc2 is not a loadable shared object"), std::string::npos)
      << run.err;
}

TEST_F(VeskPrintersTest, ThePngOfEitherViewIsWritten) {
  for (const char* view : {"icons", "table"}) {
    const fs::path png = dir_ / (std::string(view) + ".png");
    HostRun run = Printers({"jobs", "Laser", "--png", png.string(), "--view", view});
    ASSERT_EQ(run.status, admin::kExitOk) << run.err;
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 4000u) << view;
  }
  EXPECT_EQ(Printers({"--view", "tiles"}).status, admin::kExitUsage);
}

// ---- two real processes ----

using test::Child;

TEST_F(VeskPrintersTest, AJobCancelledByTheAdministratorLeavesTheWatchingWindowWithinASecond) {
  // Both processes work on the same saved state.
  fs::create_directories(state_.parent_path());
  fs::copy_file(world_, state_);
  Child watcher({VESK_PRINTERS_PROGRAM, "--state", state_.string(), "jobs", "Laser", "--watch"});
  ASSERT_TRUE(watcher.WaitFor("Watching", std::chrono::seconds(20))) << watcher.Text();
  ASSERT_NE(watcher.Text().find("notes.txt"), std::string::npos);

  Child admin({VESK_ADMIN_PROGRAM, "--state", state_.string(), "job", "cancel", "Laser", Id(3)});
  ASSERT_EQ(admin.Wait(), 0);
  const auto cancelled = std::chrono::steady_clock::now();
  ASSERT_TRUE(watcher.WaitFor("- " + Id(3) + "  ", std::chrono::seconds(5))) << watcher.Text();
  const auto seen = std::chrono::steady_clock::now();
  EXPECT_LT(seen - cancelled, std::chrono::seconds(1)) << watcher.Text();

  // SIGTERM ends the watch cleanly.
  EXPECT_EQ(watcher.Stop(SIGTERM), 0);
  EXPECT_NE(watcher.Text().find("Stopped watching."), std::string::npos) << watcher.Text();
}


// The screen of `display` over the PNG's area equals the PNG (same pixels: both come from
// the same cairo drawing of the same window), within `timeout`.
bool ScreenShows(test::XClient& screen, const fs::path& png, std::chrono::milliseconds timeout,
                 std::vector<uint32_t>* shot = nullptr) {
  TBitmap expected = TBitmap::FromPngFile(png.string());
  if (!expected.IsValid()) return false;
  std::vector<uint32_t> want;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      TColor c = expected.GetPixel(x, y);
      want.push_back(static_cast<uint32_t>(c.Red()) << 16 | static_cast<uint32_t>(c.Green()) << 8 | c.Blue());
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<uint32_t> got = screen.Pixels(0, expected.Width(), expected.Height());
    if (shot != nullptr) *shot = got;
    if (got == want) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// On a display the tool shows its window with the pixels of its --png render, follows a
// job cancelled by another program live, and ends cleanly when the display goes away,
// leaving the saved state as it was.
TEST_F(VeskPrintersTest, OnADisplayTheWindowShowsItsPngLiveAndEndsWithTheDisplay) {
  test::VirtualDisplay display;
  if (!display.Up()) GTEST_SKIP() << "Xvfb could not start; the printer tool on a display is not tested here";
  fs::create_directories(state_.parent_path());
  fs::copy_file(world_, state_);
  const fs::path before = dir_ / "before.png";
  ASSERT_EQ(PrintersFromState({"--png", before.string()}).status, admin::kExitOk);

  ::setenv("DISPLAY", display.Name().c_str(), 1);
  Child tool({VESK_PRINTERS_PROGRAM, "--state", state_.string()});
  ::unsetenv("DISPLAY");
  ASSERT_TRUE(tool.WaitFor("Showing the window", std::chrono::seconds(20))) << tool.Text();
  test::XClient screen(display.Name());
  std::vector<uint32_t> shot;
  EXPECT_TRUE(ScreenShows(screen, before, std::chrono::seconds(3), &shot)) << "the display differs from the PNG";
  if (const char* keep = std::getenv("VESK_KEEP_SCREENSHOT")) {
    TBitmap size = TBitmap::FromPngFile(before.string());
    test::SavePixelsAsPng(shot, size.Width(), size.Height(), keep);
  }

  Child admin({VESK_ADMIN_PROGRAM, "--state", state_.string(), "job", "cancel", "Laser", Id(1)});
  ASSERT_EQ(admin.Wait(), 0);
  const fs::path after = dir_ / "after.png";
  ASSERT_EQ(PrintersFromState({"--png", after.string()}).status, admin::kExitOk);
  EXPECT_TRUE(ScreenShows(screen, after, std::chrono::seconds(3))) << "the cancelled job is still on the display";

  const std::string saved = ReadFile(state_);
  display.Stop();
  EXPECT_EQ(tool.Wait(), admin::kExitOk);
  EXPECT_EQ(ReadFile(state_), saved);
}

TEST_F(VeskPrintersTest, WithoutADisplayTheToolSaysSoOnceAndRunsHeadless) {
  HostRun run = Printers({});
  EXPECT_EQ(run.status, admin::kExitOk);
  EXPECT_NE(run.out.find("Laser"), std::string::npos);
  EXPECT_EQ(run.err, "vesk-printers: no display is set ($DISPLAY is empty); running without a window\n");
  EXPECT_EQ(Printers({"--headless"}).err, "") << "--headless never looks for a display";
}

// The administrator's configure without a script or a PNG puts its dialog on the display,
// and a person's keys end it: Escape cancels and nothing is written, Return saves as OK.
TEST_F(VeskPrintersTest, ConfigureOnADisplayIsAnsweredByAPersonsKeys) {
  test::VirtualDisplay display;
  if (!display.Up()) GTEST_SKIP() << "Xvfb could not start; configure on a display is not tested here";
  fs::create_directories(state_.parent_path());
  fs::copy_file(world_, state_);
  struct Case {
    uint32_t keysym;
    const char* said;
  };
  for (const Case& c : {Case{0xff1b, "cancelled, nothing was written"}, Case{0xff0d, ": saved"}}) {
    const std::string before = ReadFile(state_);
    ::setenv("DISPLAY", display.Name().c_str(), 1);
    Child admin({VESK_ADMIN_PROGRAM, "--state", state_.string(), "configure", "Desk", "--defaults"});
    ::unsetenv("DISPLAY");
    test::XClient screen(display.Name());
    // Once the dialog is on the screen, the key goes to it.
    for (int i = 0; i < 400 && screen.Pixels(0, 1, 1) == std::vector<uint32_t>{0}; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    screen.Key(60, 60, c.keysym);
    ASSERT_TRUE(admin.WaitFor(c.said, std::chrono::seconds(10))) << admin.Text();
    EXPECT_EQ(admin.Wait(), admin::kExitOk);
    if (c.keysym == 0xff1b) {
      EXPECT_EQ(ReadFile(state_), before);
    }
  }
}

}  // namespace
}  // namespace vesk::printers

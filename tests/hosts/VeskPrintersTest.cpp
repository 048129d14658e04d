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
#include "AdminSession.h"
#include "JobCommands.h"
#include "PrintersCommands.h"
#include "PrintersHostTest.h"
#include "PrintersWindow.h"
#include "admin/NClub.h"
#include "owl/Bitmap.h"
#include "owl/DC.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "support/ui/VirtualDisplay.h"
#include "world/WorldFile.h"
#include "world/WorldTransaction.h"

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
  // Laser with two jobs of alice's (the id of the second is returned) and Shelf, both paused
  // so the jobs stay put, saved as the state file the window reads.
  uint32_t SaveTwoPausedPrinters() {
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
        .Broker("BRK", "Sales").Manager("PSM", "Sales");
    b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation().State("paused");
    b.Job("report.pdf", "CN=alice.OU=Sales.O=Acme").Job("slides.odp", "CN=alice.OU=Sales.O=Acme");
    b.Printer("Shelf").WithDirectoryObject("Sales").InstalledOnWorkstation().State("paused");
    World world = b.Build();
    const uint32_t slides = world.FindPrinter("Laser")->jobs.at(1).id;
    UseWorld(world);
    fs::create_directories(state_.parent_path());
    fs::copy_file(world_, state_);
    auto transaction = std::make_unique<WorldTransaction>(false);
    transaction->Open({}, state_, StateAccess::kRead);
    return slides;
  }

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
      {{"pause"}, admin::kExitUsage},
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


// A picture as 0xRRGGBB pixels, row by row, and its size.
struct Pixels {
  std::vector<uint32_t> rgb;
  int width = 0;
  int height = 0;
};

template <typename Picture>
Pixels PixelsOf(const Picture& picture, int width, int height) {
  Pixels out{{}, width, height};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      TColor c = picture.GetPixel(x, y);
      out.rgb.push_back(static_cast<uint32_t>(c.Red()) << 16 | static_cast<uint32_t>(c.Green()) << 8 | c.Blue());
    }
  }
  return out;
}

// The screen of `display` over the picture's area equals it (same pixels: both come from
// the same cairo drawing of the same window), within `timeout`.
bool ScreenShows(test::XClient& screen, const Pixels& want, std::chrono::milliseconds timeout,
                 std::vector<uint32_t>* shot = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<uint32_t> got = screen.Pixels(0, want.width, want.height);
    if (shot != nullptr) *shot = got;
    if (got == want.rgb) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool ScreenShows(test::XClient& screen, const fs::path& png, std::chrono::milliseconds timeout,
                 std::vector<uint32_t>* shot = nullptr) {
  TBitmap expected = TBitmap::FromPngFile(png.string());
  if (!expected.IsValid()) return false;
  return ScreenShows(screen, PixelsOf(expected, expected.Width(), expected.Height()), timeout, shot);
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

// The printer tool's window as this process draws it headless on the saved state, with job
// row `selected` selected (-1: none) and the focus on the job table (or on `button` when
// `buttonFocused`), and the screen points of job row `row` and of the button.
struct HeadlessWindow {
  Pixels pixels;
  TPoint row;
  TPoint button;
};

HeadlessWindow DrawnOnState(const fs::path& state, int selected, int row, int button, bool buttonFocused = false) {
  HeadlessWindow out;
  WorldTransaction transaction(false);
  transaction.Open({}, state, StateAccess::kRead);
  admin::AdminSession session;
  admin::StartedLibrary library;
  PrintersWindow window(session.Accessor(), WindowOptions{});
  EXPECT_TRUE(window.Create());
  if (window.Jobs() == nullptr || window.Jobs()->GetTable() == nullptr) {
    ADD_FAILURE() << "no job viewer";
    return out;
  }
  if (selected >= 0) window.Jobs()->SelectItem(selected);
  window.UpdateJobButtons();
  if (buttonFocused) window.ChildWithId(button)->SetFocus();
  TRasterDC dc(window.Attr.W, window.Attr.H);
  owl::PaintWindowTree(window, dc);
  out.pixels = PixelsOf(dc, window.Attr.W, window.Attr.H);
  NClub& table = *window.Jobs()->GetTable();
  out.row = table.ClientToScreen(table.GetCellRect(row, 0).Center());
  TWindow& b = *window.ChildWithId(button);
  out.button = b.ClientToScreen(b.GetClientRect().Center());
  window.Destroy();
  return out;
}

bool HasJob(const fs::path& state, const std::string& printer, uint32_t id) {
  World world = LoadWorld(state);
  for (const Job& job : world.FindPrinter(printer)->jobs) {
    if (job.id == id) return true;
  }
  return false;
}

std::string JobState(const fs::path& state, uint32_t id) {
  World world = LoadWorld(state);
  for (const Job& job : world.FindPrinter("Laser")->jobs) {
    if (job.id == id) return job.state;
  }
  return "(gone)";
}

// The job buttons headless, through the UI driver: each follows the selected job, saves its
// operation in the state file at once, is reached with Tab and answers to its Alt letter; a
// cancel the person declines in the box keeps the file as it was.
TEST_F(VeskPrintersTest, TheJobButtonsSaveTheirOperationsAndTheKeyboardReachesThem) {
  fs::create_directories(state_.parent_path());
  fs::copy_file(world_, state_);
  auto transaction = std::make_unique<WorldTransaction>(false);
  transaction->Open({}, state_, StateAccess::kRead);
  transaction.reset();  // the window reads; its buttons lock the file themselves
  admin::AdminSession session;
  admin::StartedLibrary library;
  WindowOptions options;
  options.statePath = state_;
  PrintersWindow window(session.Accessor(), options);
  ASSERT_TRUE(window.Create());
  owl::UiDriver ui;
  // The viewer starts on the first job; a click takes the second.
  EXPECT_TRUE(ui.IsEnabled(kCancelJobButton));
  NClub& table = *window.Jobs()->GetTable();
  ASSERT_TRUE(ui.Click(table, table.GetCellRect(1, 1).Center()));
  EXPECT_EQ(window.Jobs()->GetSelectedItem(-1), 1);
  EXPECT_TRUE(ui.IsEnabled(kPauseJobButton));
  EXPECT_FALSE(ui.IsEnabled(kResumeJobButton));
  // Tab goes round the viewers and the enabled buttons (Resume is not, nor are Promote and
  // Interrupt for a user who only owns the job), Shift+Tab back.
  std::vector<HWND> order;
  for (int i = 0; i < 5; ++i) {
    ui.PressKey(VK_TAB);
    order.push_back(TWindow::GetFocus());
  }
  ui.PressKey(VK_TAB, MK_SHIFT);
  order.push_back(TWindow::GetFocus());
  EXPECT_EQ(order, (std::vector<HWND>{window.GetDlgItem(kPauseJobButton), window.GetDlgItem(kCancelJobButton),
                                      window.GetDlgItem(kCopyJobButton), window.Printers().GetTable()->GetHandle(),
                                      table.GetHandle(),
                                      window.Printers().GetTable()->GetHandle()}));

  ui.PressAltKey('p');
  EXPECT_EQ(JobState(state_, ids_[1]), "paused");
  EXPECT_FALSE(ui.IsEnabled(kPauseJobButton));
  EXPECT_TRUE(ui.IsEnabled(kResumeJobButton));
  ASSERT_TRUE(ui.Click(kResumeJobButton));
  EXPECT_NE(JobState(state_, ids_[1]), "paused");

  const std::string before = ReadFile(state_);
  ui.AnswerMessageBox(IDCANCEL);
  ui.PressAltKey('c');
  EXPECT_EQ(ReadFile(state_), before) << "a declined cancel writes nothing";
  ui.AnswerMessageBox(IDOK);
  ASSERT_TRUE(ui.Click(kCancelJobButton));
  EXPECT_EQ(JobState(state_, ids_[1]), "(gone)");
  EXPECT_EQ(JobState(state_, ids_[2]), "pending");
  ui.ExpectAllAnswered();
  window.Destroy();
}

// A job row dragged with the mouse onto another printer's row moves there, saved in the state
// file at once; released on its own printer or on a gray row it stays and nothing is written.
TEST_F(VeskPrintersTest, AJobDraggedOntoAnotherPrinterRowMovesThere) {
  const uint32_t slides = SaveTwoPausedPrinters();
  admin::AdminSession session;
  admin::StartedLibrary library;
  WindowOptions options;
  options.statePath = state_;
  options.selectPrinter = "Laser";
  PrintersWindow window(session.Accessor(), options);
  ASSERT_TRUE(window.Create());
  ASSERT_EQ(window.JobsPrinter(), "Laser");
  NViewer& viewer = window.Printers();
  NClub& printers = *viewer.GetTable();
  auto rowOf = [&](const char* label) {
    for (int row = 0; row < viewer.GetCount(); ++row) {
      char name[1028] = "";
      if (viewer.GetName(name, sizeof name, row) == kNVOk && std::string(name) == label) return row;
    }
    return -1;
  };
  const int laser = rowOf("Laser");
  const int shelf = rowOf("Shelf");
  ASSERT_GE(laser, 0);
  ASSERT_GE(shelf, 0);
  owl::UiDriver ui;
  // Press on the job's row, move past the drag distance, release over the printer's row.
  auto drag = [&](int printerRow) {
    NClub& jobs = *window.Jobs()->GetTable();
    const TPoint from = jobs.GetCellRect(1, 1).Center();
    ASSERT_TRUE(ui.MouseDown(jobs, from));
    ASSERT_TRUE(ui.MoveMouse(jobs, from + TPoint(0, -12), MK_LBUTTON));
    ASSERT_TRUE(jobs.IsDragging());
    const TPoint to = printers.GetCellRect(printerRow, 1).Center();
    ASSERT_TRUE(ui.MoveMouse(printers, to, MK_LBUTTON));
    ASSERT_TRUE(ui.MouseUp(printers, to));
  };
  struct Refused {
    const char* what;
    int row;
    bool gray;
  };
  for (const Refused& c : {Refused{"its own printer", laser, false}, Refused{"a gray row", shelf, true}}) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadFile(state_);
    viewer.GetItemInfoPtr(c.row)->gray = c.gray ? 1 : 0;
    drag(c.row);
    viewer.GetItemInfoPtr(c.row)->gray = 0;
    EXPECT_EQ(ReadFile(state_), before);
  }
  drag(shelf);
  EXPECT_TRUE(HasJob(state_, "Shelf", slides));
  EXPECT_FALSE(HasJob(state_, "Laser", slides));
  ui.ExpectAllAnswered();
  window.Destroy();
}

// The same drag released on the other printer's icon, the printers shown as icons, moves the
// job there too; released on the icon of its own printer it stays.
TEST_F(VeskPrintersTest, AJobDraggedOntoAnotherPrintersIconMovesThere) {
  const uint32_t slides = SaveTwoPausedPrinters();
  admin::AdminSession session;
  admin::StartedLibrary library;
  WindowOptions options;
  options.statePath = state_;
  options.selectPrinter = "Laser";
  PrintersWindow window(session.Accessor(), options);
  ASSERT_TRUE(window.Create());
  NViewer& viewer = window.Printers();
  viewer.SetView(NVIconView);
  NIconView& icons = *viewer.GetIconView();
  auto rowOf = [&](const char* label) {
    for (int row = 0; row < viewer.GetCount(); ++row) {
      char name[1028] = "";
      if (viewer.GetName(name, sizeof name, row) == kNVOk && std::string(name) == label) return row;
    }
    return -1;
  };
  owl::UiDriver ui;
  auto drag = [&](int printerRow) {
    NClub& jobs = *window.Jobs()->GetTable();
    const TPoint from = jobs.GetCellRect(1, 1).Center();
    ASSERT_TRUE(ui.MouseDown(jobs, from));
    ASSERT_TRUE(ui.MoveMouse(jobs, from + TPoint(0, -12), MK_LBUTTON));
    ASSERT_TRUE(jobs.IsDragging());
    const TPoint to = icons.RowRect(printerRow).Center();
    ASSERT_TRUE(ui.MoveMouse(icons, to, MK_LBUTTON));
    ASSERT_TRUE(ui.MouseUp(icons, to));
  };
  const std::string before = ReadFile(state_);
  drag(rowOf("Laser"));
  EXPECT_EQ(ReadFile(state_), before);
  drag(rowOf("Shelf"));
  EXPECT_TRUE(HasJob(state_, "Shelf", slides));
  EXPECT_FALSE(HasJob(state_, "Laser", slides));
  ui.ExpectAllAnswered();
  window.Destroy();
}

// A person cancels a document with the mouse: a click on its row selects it, a click on
// Cancel asks first; Escape in the box keeps everything, Return cancels, and the state file
// no longer has the job. The screen has the headless pixels of each state on the way. A
// display lost while a box is open ends the tool with the file as it was.
TEST_F(VeskPrintersTest, OnADisplayAJobIsCancelledWithTheMouseAndTheConfirmationBox) {
  test::VirtualDisplay display;
  if (!display.Up()) GTEST_SKIP() << "Xvfb could not start; the printer tool on a display is not tested here";
  fs::create_directories(state_.parent_path());
  fs::copy_file(world_, state_);
  const HeadlessWindow unselected = DrawnOnState(state_, -1, 3, kCancelJobButton);
  const HeadlessWindow selected = DrawnOnState(state_, 3, 3, kCancelJobButton);
  const HeadlessWindow cancelFocused = DrawnOnState(state_, 3, 3, kCancelJobButton, true);

  ::setenv("DISPLAY", display.Name().c_str(), 1);
  Child tool({VESK_PRINTERS_PROGRAM, "--state", state_.string()});
  ::unsetenv("DISPLAY");
  ASSERT_TRUE(tool.WaitFor("Showing the window", std::chrono::seconds(20))) << tool.Text();
  test::XClient screen(display.Name());
  ASSERT_TRUE(ScreenShows(screen, unselected.pixels, std::chrono::seconds(3))) << "the display differs";
  screen.Click(unselected.row.x, unselected.row.y);
  std::vector<uint32_t> shot;
  ASSERT_TRUE(ScreenShows(screen, selected.pixels, std::chrono::seconds(3), &shot))
      << "the clicked job is not shown selected with its buttons enabled";
  const TPoint middle = selected.row;

  struct Step {
    uint32_t keysym;
    bool cancelled;
  };
  for (const Step& step : {Step{0xff1b, false}, Step{0xff0d, true}}) {
    const std::string before = ReadFile(state_);
    screen.Click(selected.button.x, selected.button.y);
    // The box comes up as a window of its own over the tool's, and takes the keyboard.
    uint32_t box = 0;
    std::vector<uint32_t> shown;
    for (int i = 0; i < 400 && box == 0; ++i) {
      shown = screen.MappedWindows();
      if (shown.size() == 2 && screen.FocusWindow() == shown[1]) box = shown[1];
      if (box == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_NE(box, 0u) << "no confirmation box with the keyboard on the display (step " << step.keysym << ", " << shown.size()
                       << " windows, the focus on " << screen.FocusWindow() << ")";
    EXPECT_EQ(screen.TransientFor(box), screen.MappedWindows()[0]) << "the box belongs to the tool's window";
    screen.Key(middle.x, middle.y, step.keysym);
    if (!step.cancelled) {
      // The box went, and the Cancel button has the focus again.
      ASSERT_TRUE(ScreenShows(screen, cancelFocused.pixels, std::chrono::seconds(3))) << "the box did not go";
      EXPECT_EQ(ReadFile(state_), before) << "Escape keeps the state file as it was";
      continue;
    }
    for (int i = 0; i < 200 && HasJob(state_, "Laser", ids_[3]); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_FALSE(HasJob(state_, "Laser", ids_[3])) << "the cancelled job is still in the state file";
    EXPECT_TRUE(HasJob(state_, "Laser", ids_[2]));
  }
  // The row above the cancelled one is selected now, as the viewer does after a cancel.
  EXPECT_TRUE(ScreenShows(screen, DrawnOnState(state_, 2, 2, kCancelJobButton, true).pixels,
                          std::chrono::seconds(3), &shot))
      << "the display differs from the headless window after the cancel";
  if (const char* keep = std::getenv("VESK_KEEP_SCREENSHOT")) {
    test::SavePixelsAsPng(shot, selected.pixels.width, selected.pixels.height, keep);
  }
  // The display goes away while a confirmation box is open (the state file locked for it):
  // the box answers Cancel, nothing is written, and the tool ends cleanly.
  const std::string saved = ReadFile(state_);
  screen.Click(selected.button.x, selected.button.y);
  for (int i = 0; i < 400 && screen.MappedWindows().size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_EQ(screen.MappedWindows().size(), 2u) << "no second confirmation box";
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

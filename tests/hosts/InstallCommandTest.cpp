// vesk-printers install from a script, end to end: expand, filter, pick an installable printer,
// install it with a driver chosen from the resource service, see it in the next run, make
// it the default and remove it; a script that fails saves nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "PrintersCommands.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace vesk::printers {
namespace {

namespace fs = std::filesystem;
using test::ScopedWorld;
using test::TextValue;
using test::WorldBuilder;

struct HostRun {
  int status;
  std::string out;
  std::string err;
};

// Reads in binary, so that two readings can be compared byte for byte. A file that can't be opened
// gives an empty string, which is why a caller checks that the file exists first.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Laser is installed; Color, in the directory and reachable over IP, can be installed with
// one of the broker's two drivers for Windows 2000.
class InstallCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DISPLAY");
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders. A folder left behind under the same name is cleared before use.
    dir_ = fs::temp_directory_path() /
           ("vesk-install-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    world_ = dir_ / "world.json";
    // The state file lies in a folder that is not made here, so the first run that saves has to
    // create it. The starting world and the saved state stay two separate files.
    state_ = dir_ / "state" / "world.json";
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
        .Broker("BRK", "Sales").Manager("PSM", "Sales");
    b.ResourceDriver("Acme Color", 8).ResourceDriver("Acme Mono", 8);
    b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
    // Plotter comes first in the installable list, so a script that installs row 0 after
    // filtering on Color's description shows the filter at work.
    b.Printer("Plotter").WithDirectoryObject("Sales")
        .Attribute("1.3.6.1.4.1.32473.1.2.50.17", TextValue(3, "Large-format plotter"));
    b.Printer("Color").WithDirectoryObject("Sales").JobConfig("Photo")
        .Attribute("1.3.6.1.4.1.32473.1.2.50.17", TextValue(3, "Colour laser, duplex"));
    World world = b.Build();
    world.workstation.defaultPrinter = "Laser";
    DirectoryValue ip;
    ip.syntax = 12;
    ip.number = 1;
    for (const char* printer : {"CN=Plotter.OU=Sales.O=Acme", "CN=Color.OU=Sales.O=Acme"}) {
      // Index 3 is the first letter after "CN=", so Plotter's address ends in 9 and Color's in 8,
      // and the two printers never share one. Both names must match objects built above, as the
      // lookup's result is used unchecked.
      ip.bytes = {0, 0, 10, 0, 0, static_cast<uint8_t>(printer[3] == 'P' ? 9 : 8)};
      world.FindDirectoryObject(printer)->attributes["Network Address"] = {ip};
    }
    SaveWorld(world, world_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool inside the test process and collects both streams. Without fromWorld the line
  // names only the state file, so the run sees what earlier runs saved; with it the run is also
  // given the starting world, as a test's first run needs.
  HostRun Printers(std::vector<std::string> args, bool fromWorld = false) {
    std::vector<std::string> line{"--state", state_.string()};
    if (fromWorld) line.insert(line.begin(), {"--world", world_.string()});
    line.insert(line.end(), args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunPrinters(line, out, err);
    return {status, out.str(), err.str()};
  }
  // Runs `install --script` with `script`.
  HostRun Install(const std::string& script, bool fromWorld = false) {
    const fs::path file = dir_ / "script.txt";
    // Each call overwrites the same script file, and the temporary stream closes it before the
    // tool opens it.
    std::ofstream(file) << script;
    return Printers({"install", "--script", file.string()}, fromWorld);
  }

  ScopedWorld scoped_;
  fs::path dir_;
  fs::path world_;
  fs::path state_;
};

TEST_F(InstallCommandTest, APrinterInstalledFromAScriptIsThereInTheNextRunUntilRemoved) {
  // Row 0 of list 104 is Plotter until the filter set through 110 and 119 leaves only Color, so
  // selecting row 0 afterwards works only if the filter did. The expect line confirms the choice
  // before 109 goes on to the name, the configuration and the driver.
  HostRun install = Install(
      "click 108\n"
      "expect 104 \"Plotter\"\n"
      "click 110\n"
      "select 119 \"Colour laser, duplex\"\n"
      "ok\n"
      "select 104 0\n"
      "expect 104 \"Color\"\n"
      "click 109\n"
      "type 102 \"Color photo\"\n"
      "select 106 \"Photo\"\n"
      "click 1\n"
      "select 16 \"Acme Mono\"\n"
      "ok\n"
      "cancel\n",
      true);
  ASSERT_EQ(install.status, admin::kExitOk) << install.err;
  // The C++ literal holds three backslashes before the name. Two leading spaces mark a printer
  // that is not the default, where the default has a star.
  EXPECT_NE(install.out.find("  \\\\\\Color photo on VESK:Color"), std::string::npos) << install.out;

  // A run with no command lists the printers. It is given no starting world, so the count of 2,
  // Laser and the new one, can only come from the saved state.
  HostRun listed = Printers({});
  ASSERT_EQ(listed.status, admin::kExitOk) << listed.err;
  EXPECT_NE(listed.out.find("Printers (2)"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\\\\\\Color photo"), std::string::npos) << listed.out;

  // Row 0 is Laser and row 1 the new printer. The expect line carries six backslashes in the
  // script, which its quotes turn into the three of the name.
  HostRun makeDefault = Install(
      "select 102 1\n"
      "click 103\n"
      // In the script's quotes two backslashes stand for one.
      R"(expect 101 "\\\\\\Color photo on VESK:Color")" "\n"
      "cancel\n");
  ASSERT_EQ(makeDefault.status, admin::kExitOk) << makeDefault.err;
  EXPECT_NE(makeDefault.out.find("* \\\\\\Color photo on VESK:Color"), std::string::npos) << makeDefault.out;

  // The answer stands ahead of the click that raises the question, so it is ready when the
  // question comes. The printer removed is the default at this point, and Laser takes its place,
  // as both the expect line and the star in the output show.
  HostRun remove = Install(
      "select 102 1\n"
      "answer \"Remove the selected printer\" OK\n"
      "click 107\n"
      "expect 101 \"Laser on VESK:Laser\"\n"
      "cancel\n");
  ASSERT_EQ(remove.status, admin::kExitOk) << remove.err;
  EXPECT_NE(remove.out.find("Installed printers (1)\n* Laser on VESK:Laser"), std::string::npos) << remove.out;
  EXPECT_NE(Printers({}).out.find("Printers (1)"), std::string::npos);
}

TEST_F(InstallCommandTest, AScriptThatFailsSavesNothing) {
  // A first run that changes something, so there is a state file to keep.
  ASSERT_EQ(Install("select 102 0\nclick 103\ncancel\n", true).status, admin::kExitOk);
  ASSERT_TRUE(fs::exists(state_));
  const std::string before = ReadFile(state_);
  // This run goes on from the state saved above. Its steps carry the installation through to the
  // driver choice and only the last line fails, so what must be dropped is finished work and not
  // just a half-filled dialog.
  HostRun failed = Install(
      "click 108\n"
      "select 104 \"Color\"\n"
      "click 109\n"
      "click 1\n"
      "select 16 \"Acme Mono\"\n"
      "ok\n"
      "expect 101 \"not what it shows\"\n");
  EXPECT_EQ(failed.status, admin::kExitFailed);
  EXPECT_NE(failed.err.find("nothing was saved"), std::string::npos) << failed.err;
  EXPECT_EQ(ReadFile(state_), before);
}

TEST_F(InstallCommandTest, TakesTheWorldAndTheStateFileAsOneWordAsTheOtherCommandsDo) {
  const fs::path file = dir_ / "script.txt";
  std::ofstream(file) << "select 102 0\nclick 103\ncancel\n";
  std::ostringstream out;
  std::ostringstream err;
  // Here each option and its path form one word, and --state comes after the command, so options
  // have to be accepted on both sides of it.
  const int status = RunPrinters({"--world=" + world_.string(), "install", "--state=" + state_.string(),
                                  "--script", file.string()},
                                 out, err);
  ASSERT_EQ(status, admin::kExitOk) << err.str();
  EXPECT_NE(out.str().find("* Laser on VESK:Laser"), std::string::npos) << out.str();
  EXPECT_TRUE(fs::exists(state_));
  // An empty path is a usage error, even though Printers has already put a good --state at the
  // front of the line.
  EXPECT_EQ(Printers({"install", "--state="}).status, admin::kExitUsage);
}

TEST_F(InstallCommandTest, RendersTheDialogCollapsedAndExpanded) {
  for (const bool expanded : {false, true}) {
    const fs::path png = dir_ / (expanded ? "expanded.png" : "collapsed.png");
    std::vector<std::string> args{"install", "--png", png.string()};
    if (expanded) args.push_back("--expanded");
    HostRun run = Printers(args, true);
    ASSERT_EQ(run.status, admin::kExitOk) << run.err;
    // Only the size is checked, to tell a drawn picture from an empty or broken file; the pixels
    // are not compared.
    EXPECT_GT(fs::file_size(png), 1000u);
  }
  // Expanding is refused as a usage error when no picture is asked for.
  EXPECT_EQ(Printers({"install", "--expanded"}, true).status, admin::kExitUsage);
}

}  // namespace
}  // namespace vesk::printers

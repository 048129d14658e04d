#include "ManagerCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "AdminCommands.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/AdminRun.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace vesk::admin {
namespace {

using test::ScopedWorld;
using test::WorldBuilder;

using test::AdminRun;

// A small world in a file, and a state file beside it that the runs share.
class ManagerCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-manager-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SaveWorld(WorldBuilder()
                  .Tree("T")
                  .Org("Acme")
                  .Unit("Sales")
                  .Manager("PSM", "Sales")
                  .Printer("Laser")
                  .Printer("Desk")
                  .State("shut down")
                  .Build(),
              dir_ / "world.json");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs one command line against the state copy (the shipped world the first time).
  AdminRun Run(std::vector<std::string> args) {
    const std::filesystem::path state = dir_ / "state.json";
    if (!std::filesystem::exists(state)) args.push_back("--world=" + (dir_ / "world.json").string());
    args.push_back("--state=" + state.string());
    return test::RunAdminLine(args);
  }

  ScopedWorld scoped_;
  std::filesystem::path dir_;
};

TEST_F(ManagerCommandsTest, ChangesAreSavedAndSeenByTheNextRun) {
  struct Step {
    std::vector<std::string> args;
    const char* shows;
  } steps[] = {
      {{"manager", "pause", "PSM", "Laser"}, "Laser: paused (state Paused)"},
      {{"manager", "disable", "PSM", "laser"}, "laser: disabled (state Paused)"},
      {{"manager", "resume", "PSM", "Laser"}, "Laser: resumed (state Disabled)"},
      {{"manager", "start", "PSM", "Desk", "--message", "Hello"}, "Desk: started (state Idle)"},
      {{"manager", "add", "PSM", "Colour"}, "Colour: added (state Shut Down)"},
      {{"manager", "delete", "PSM", "Colour"}, "Colour: deleted\n"},
      {{"manager", "shutdown", "PSM", "Laser", "--type", "all-jobs"},
       "Laser: shut down (state Shut Down)"},
  };
  for (const Step& s : steps) {
    AdminRun run = Run(s.args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find(s.shows), std::string::npos) << run.out;
  }
  AdminRun agents = Run({"manager", "agents", "PSM"});
  ASSERT_EQ(agents.status, kExitOk) << agents.err;
  EXPECT_NE(agents.out.find("Laser  Shut Down  no"), std::string::npos) << agents.out;
  EXPECT_NE(agents.out.find("Desk   Idle       yes"), std::string::npos) << agents.out;
  EXPECT_EQ(agents.out.find("Colour"), std::string::npos) << agents.out;
  // The other listings of the host see the same.
  AdminRun printers = Run({"printers"});
  EXPECT_NE(printers.out.find("shut down"), std::string::npos) << printers.out;
}

TEST_F(ManagerCommandsTest, RefusalsAndFailuresAreReportedAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"manager", "pause", "PSM", "Nobody"}, kExitUsage, "PSM has no printer agent Nobody"},
      {{"manager", "show", "Nowhere"}, kExitUsage, "no manager Nowhere"},
      {{"manager", "delete", "PSM", "Laser"}, kExitFailed, "must be shut down first"},
      {{"manager", "pause", "PSM"}, kExitUsage, "usage: manager"},
      {{"manager", "pause", "PSM", "Laser", "--message", "x"}, kExitUsage, "--message goes with"},
      {{"manager", "shutdown", "PSM", "Laser", "--type", "later"}, kExitUsage, "--type is"},
  };
  for (const Case& c : cases) {
    TheCallLog().Clear();
    AdminRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1] << " " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(TheCallLog().Count("CvDPPrtControl"), 0u);
  }
  TheFaults().FailNext("CvDPPrtControl", 5, 0x30001);
  AdminRun failed = Run({"manager", "pause", "PSM", "Laser"});
  EXPECT_EQ(failed.status, kExitFailed);
  EXPECT_NE(failed.err.find("error word 0x30001"), std::string::npos) << failed.err;
  AdminRun agents = Run({"manager", "agents", "PSM"});
  EXPECT_NE(agents.out.find("Laser  Idle"), std::string::npos) << agents.out;
}

}  // namespace
}  // namespace vesk::admin

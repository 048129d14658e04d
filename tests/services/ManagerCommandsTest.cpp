/*
 * Runs the manager and printer commands against one manager with two printer agents, and checks
 * the state each command reports. Every Admin call returns its own status, output and error text,
 * and later calls see what earlier ones saved. Control words such as pause, resume and shutdown
 * are checked through the printed state and through later listings. Bad words and unknown names
 * must be turned away before CvDPPrtControl is called, and a failure of that call must leave the
 * agent as it was.
 */
#include "ManagerCommands.h"

#include <gtest/gtest.h>

#include "AdminCommands.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"
#include "support/WorldBuilder.h"

namespace vesk::admin {
namespace {

using test::AdminRun;

// A manager with a running and a shut-down agent, in a world file of its own.
class ManagerCommandsTest : public test::AdminCommandTest {
 protected:
  // The state applies to the printer named just before it, so Desk starts shut down while Laser
  // starts idle.
  ManagerCommandsTest() : AdminCommandTest("manager") {
    UseWorld(test::WorldBuilder()
                 .Tree("T")
                 .Org("Acme")
                 .Unit("Sales")
                 .Manager("PSM", "Sales")
                 .Printer("Laser")
                 .Printer("Desk")
                 .State("shut down")
                 .Build());
  }
};

// A printer is controlled by name: its own manager is found from it.
TEST_F(ManagerCommandsTest, APrinterIsPausedAndResumedThroughItsManager) {
  // The output is compared whole, including the line end, so extra text from the command would
  // fail the test. The plain printer command in between confirms the pause from a separate run.
  AdminRun paused = Admin({"printer", "Laser", "pause"});
  ASSERT_EQ(paused.status, kExitOk) << paused.err;
  EXPECT_EQ(paused.out, "Laser: paused (state Paused)\n");
  EXPECT_NE(Admin({"printer", "Laser"}).out.find("Status            paused"), std::string::npos);
  AdminRun resumed = Admin({"printer", "Laser", "resume"});
  ASSERT_EQ(resumed.status, kExitOk) << resumed.err;
  EXPECT_EQ(resumed.out, "Laser: resumed (state Idle)\n");
}

// The order carries the meaning. Laser is paused, then disabled while still showing Paused, and
// when resumed it shows Disabled because the disable is still in force. Colour is added in the
// Shut Down state, which lets the next step remove it without a shutdown. "laser" finds the agent
// in any case and is echoed as typed.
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
      {{"manager", "delete", "PSM", "Colour"}, "Colour: removed\n"},  // the old word for remove
      {{"manager", "shutdown", "PSM", "Laser", "--type", "all-jobs"},
       "Laser: shut down (state Shut Down)"},
  };
  for (const Step& s : steps) {
    AdminRun run = Admin(s.args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find(s.shows), std::string::npos) << run.out;
  }
  // Reads the end result of all the steps in a new run: Laser was shut down last, Desk was
  // started, and Colour must have left no trace.
  AdminRun agents = Admin({"manager", "agents", "PSM"});
  ASSERT_EQ(agents.status, kExitOk) << agents.err;
  EXPECT_NE(agents.out.find("Laser  Shut Down  no"), std::string::npos) << agents.out;
  EXPECT_NE(agents.out.find("Desk   Idle       yes"), std::string::npos) << agents.out;
  EXPECT_EQ(agents.out.find("Colour"), std::string::npos) << agents.out;
  // The other listings of the host see the same.
  AdminRun printers = Admin({"printers"});
  EXPECT_NE(printers.out.find("shut down"), std::string::npos) << printers.out;
}

// Two kinds of refusal are mixed here. Unknown names and a delete of the still running Laser give
// kExitFailed, while missing arguments, an option that does not fit the word, and an unknown type
// value give kExitUsage.
TEST_F(ManagerCommandsTest, RefusalsAndFailuresAreReportedAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"manager", "pause", "PSM", "Nobody"}, kExitFailed, "PSM has no printer agent Nobody"},
      {{"manager", "show", "Nowhere"}, kExitFailed, "no manager Nowhere"},
      {{"manager", "delete", "PSM", "Laser"}, kExitFailed, "must be shut down first"},
      {{"manager", "pause", "PSM"}, kExitUsage, "usage: manager"},
      {{"manager", "pause", "PSM", "Laser", "--message", "x"}, kExitUsage, "--message does not go with manager pause"},
      {{"manager", "shutdown", "PSM", "Laser", "--type", "later"}, kExitUsage, "--type takes now, current-job or all-jobs, not later"},
  };
  for (const Case& c : cases) {
    // Without this, a control call from an earlier case would be counted against the current one.
    TheCallLog().Clear();
    AdminRun run = Admin(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1] << " " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(TheCallLog().Count("CvDPPrtControl"), 0u);
  }
  // The two codes differ on purpose to show which one the user sees: the message carries 0x30001
  // and not 5.
  TheFaults().FailNext("CvDPPrtControl", 5, 0x30001);
  AdminRun failed = Admin({"manager", "pause", "PSM", "Laser"});
  EXPECT_EQ(failed.status, kExitFailed);
  EXPECT_NE(failed.err.find("The operation failed (0x00030001)"), std::string::npos) << failed.err;
  // Laser must still be Idle, since the pause that failed may not leave a half-made change behind.
  AdminRun agents = Admin({"manager", "agents", "PSM"});
  EXPECT_NE(agents.out.find("Laser  Idle"), std::string::npos) << agents.out;
}

}  // namespace
}  // namespace vesk::admin

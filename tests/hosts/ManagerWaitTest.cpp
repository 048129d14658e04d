// Starting an agent and waiting headless for its manager (--wait): the wait polls on the
// platform's real clock in the program, so each run below takes one five-second poll.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "support/AdminCommandTest.h"

namespace vesk::admin {
namespace {

class ManagerWaitTest : public test::AdminCommandTest {
 protected:
  ManagerWaitTest() : AdminCommandTest("managerwait", From::kWorldFile) {
    UseWorld(LoadWorld(ShippedWorld()));
  }
  // Runs the program itself (no UI driver in it) on the current world file; the output of
  // both streams goes to `output`.
  int Program(const std::string& words, std::string* output) {
    const std::string command = std::string(VESK_ADMIN_PROGRAM) + " --world '" + world_.string() +
                                "' --reset --state '" + StatePath().string() + "' " + words + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ManagerWaitTest, ARunningManagerEndsTheWaitAndAStoppedOneFailsIt) {
  EditWorld([](vesk::World& w) { w.FindPrinter("SalesLaser")->state = "shut down"; });
  std::string output;
  ASSERT_EQ(Program("manager start PSM_SALES SalesLaser --wait 30", &output), kExitOk) << output;
  EXPECT_TRUE(Has(output, "PSM_SALES: waiting up to 30 seconds")) << output;
  EXPECT_TRUE(Has(output, "PSM_SALES: running")) << output;

  // A manager that reports itself down at the limit: no question, a failure, and the start
  // is not kept.
  EditWorld([](vesk::World& w) { w.FindManager("PSM_SALES")->state = "down"; });
  const std::string before = StateText();
  output.clear();
  EXPECT_EQ(Program("manager start PSM_SALES SalesLaser --wait 0", &output), kExitFailed) << output;
  EXPECT_TRUE(Has(output, "PSM_SALES did not come up")) << output;
  EXPECT_EQ(StateText(), before);
}

TEST_F(ManagerWaitTest, WaitTakesSecondsAndGoesWithStartOnly) {
  for (const char* bad : {"x", "-1", "86401", "5s"}) {
    EXPECT_EQ(Run({"manager", "start", "PSM_SALES", "SalesLaser", "--wait", bad}), kExitUsage) << bad;
  }
  EXPECT_EQ(Run({"manager", "pause", "PSM_SALES", "SalesLaser", "--wait", "5"}), kExitUsage);
}

}  // namespace
}  // namespace vesk::admin

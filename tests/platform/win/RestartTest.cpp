/*
 * Checks that a successful ExitWindowsEx call only records its flags, and that a failed one
 * records nothing.
 */
#include "win/Restart.h"

#include <gtest/gtest.h>

#include "runtime/FaultInjector.h"

TEST(Restart, RequestsAreRecordedNeverCarriedOut) {
  ClearRestartRequests();
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
  vesk::TheFaults().FailNext("ExitWindowsEx", 0, 0);
  EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0));
  EXPECT_EQ(RestartRequests(), std::vector<UINT>{EWX_REBOOT});
}

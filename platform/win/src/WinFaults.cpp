/*
 * Asks the shared fault injector whether the named call should fail now.
 */
#include "WinFaults.h"

#include "runtime/FaultInjector.h"

namespace vesk::win {

bool FaultTaken(const char* call) {
  FaultInjector& faults = TheFaults();
  return !faults.Empty() && faults.Take(call).has_value();
}

}  // namespace vesk::win

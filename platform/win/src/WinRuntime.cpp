/*
 * Passes calls on to the process's fault injector and call log; an empty injector is not searched.
 */
#include "WinRuntime.h"

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::win {

bool FaultTaken(const char* call) {
  FaultInjector& faults = TheFaults();
  return !faults.Empty() && faults.Take(call).has_value();
}

void RecordCall(const char* call, std::string args) { TheCallLog().Record(call, std::move(args)); }

}  // namespace vesk::win

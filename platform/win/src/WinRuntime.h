// The shared runtime as the operating-system stand-in uses it: fault injection, so callers'
// failure paths can be reached, and the call log, so tests can see which services ran.
#pragma once

#include <string>

namespace vesk::win {

// True when the named call is to fail this time.
bool FaultTaken(const char* call);

// Records one call with its key arguments in the process's call log.
void RecordCall(const char* call, std::string args = {});

}  // namespace vesk::win

// Fault injection for the stand-in's own calls, so callers' failure paths can be reached.
#pragma once

namespace vesk::win {

// True when the named call is to fail this time.
bool FaultTaken(const char* call);

}  // namespace vesk::win

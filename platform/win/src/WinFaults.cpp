#include "WinFaults.h"

namespace vesk::win {

// FIXME: route through the runtime fault injector once it exists.
bool FaultTaken(const char*) { return false; }

}  // namespace vesk::win

// Asking the system to restart (after a printer driver that needs it was installed). The
// machine never restarts: requests are recorded for the host and the tests.
#pragma once

#include <vector>

#include "win/WinTypes.h"

inline constexpr UINT EWX_LOGOFF = 0x0;
inline constexpr UINT EWX_SHUTDOWN = 0x1;
inline constexpr UINT EWX_REBOOT = 0x2;
inline constexpr UINT EWX_FORCE = 0x4;

// Records the request and returns TRUE (FALSE when the fault injector says "ExitWindowsEx"
// fails).
BOOL ExitWindowsEx(UINT flags, DWORD reason);

// The flags of every request so far, oldest first, and forgetting them.
std::vector<UINT> RestartRequests();
void ClearRestartRequests();

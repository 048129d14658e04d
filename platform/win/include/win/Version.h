// The operating-system version, from the setting "version" of section [system]:
//   win32s, 95, 98, me, nt3, nt4, 2000, xp, vista, 7 (also "platform.major.minor", e.g.
//   "2.5.0"). Without the setting the machine is "2000".
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOA;

// Fills `info`, whose dwOSVersionInfoSize the caller sets to sizeof(OSVERSIONINFOA).
// FALSE for a null record, a wrong size, or a version setting that names no system.
BOOL GetVersionExA(OSVERSIONINFOA* info);
BOOL GetVersionEx(OSVERSIONINFOA* info);

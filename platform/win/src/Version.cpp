/*
 * Reports the Windows version that the "version" setting in the "system" section chooses, so
 * callers can be run as if on different systems. The setting is a name from the table or three
 * numbers, and without it the answer is Windows 2000. It is read on each call, so a change takes
 * effect at once.
 */
#include "win/Version.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "WinRuntime.h"
#include "win/Settings.h"

namespace {

struct Known {
  const char* name;
  DWORD platform, major, minor, build;
  const char* servicePack;
};

constexpr Known kKnown[] = {
    {"win32s", VER_PLATFORM_WIN32s, 3, 10, 0, ""},
    {"95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950, ""},
    {"98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, ""},
    {"me", VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, ""},
    {"nt3", VER_PLATFORM_WIN32_NT, 3, 51, 1057, ""},
    {"nt4", VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 6"},
    {"2000", VER_PLATFORM_WIN32_NT, 5, 0, 2195, "Service Pack 4"},
    {"xp", VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 3"},
    {"vista", VER_PLATFORM_WIN32_NT, 6, 0, 6002, ""},
    {"7", VER_PLATFORM_WIN32_NT, 6, 1, 7601, ""},
};

}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  vesk::win::RecordCall("GetVersionEx");
  // The caller must fill in the structure's size beforehand, as on Windows; a different size is
  // refused and nothing is written.
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
  std::string version = vesk::win::Settings::The().Get("system", "version").value_or("2000");
  for (const Known& known : kKnown) {
    if (strcasecmp(version.c_str(), known.name) != 0) continue;
    info->dwPlatformId = known.platform;
    info->dwMajorVersion = known.major;
    info->dwMinorVersion = known.minor;
    info->dwBuildNumber = known.build;
    std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", known.servicePack);
    return TRUE;
  }
  unsigned platform = 0, major = 0, minor = 0;
  char extra = 0;
  // Three numbers give platform, major and minor: "2.5.1" is platform 2, version 5.1, with build
  // 0. The extra character catches trailing text, so "2.5.1x" reads four items and is refused.
  if (std::sscanf(version.c_str(), "%u.%u.%u%c", &platform, &major, &minor, &extra) == 3 &&
      platform <= VER_PLATFORM_WIN32_NT) {
    info->dwPlatformId = platform;
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = 0;
    info->szCSDVersion[0] = '\0';
    return TRUE;
  }
  return FALSE;
}

BOOL GetVersionEx(OSVERSIONINFOA* info) { return GetVersionExA(info); }

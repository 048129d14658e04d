/*
 * Sets the "version" setting to one text after another and checks what GetVersionExA reports,
 * ignoring letter case. Names map to a platform and major version, and a dotted text gives them as
 * numbers: "2.7.1" is platform 2 (NT), major 7, while "3.1.0" is refused.
 */
#include "win/Version.h"

#include <gtest/gtest.h>

#include "win/Settings.h"

TEST(Version, ComesFromTheSetting) {
  auto& settings = vesk::win::Settings::The();
  struct Case {
    const char* setting;
    BOOL ok;
    DWORD platform, major;
  } cases[] = {
      {"95", TRUE, VER_PLATFORM_WIN32_WINDOWS, 4},  {"98", TRUE, VER_PLATFORM_WIN32_WINDOWS, 4},
      {"NT4", TRUE, VER_PLATFORM_WIN32_NT, 4},      {"nt3", TRUE, VER_PLATFORM_WIN32_NT, 3},
      {"2000", TRUE, VER_PLATFORM_WIN32_NT, 5},     {"xp", TRUE, VER_PLATFORM_WIN32_NT, 5},
      {"vista", TRUE, VER_PLATFORM_WIN32_NT, 6},    {"2.7.1", TRUE, VER_PLATFORM_WIN32_NT, 7},
      {"win32s", TRUE, VER_PLATFORM_WIN32s, 3},     {"os/2", FALSE, 0, 0},
      {"3.1.0", FALSE, 0, 0},
  };
  for (const Case& c : cases) {
    settings.Set("system", "version", c.setting);
    // A fresh structure for each case, so no field can carry over from the one before.
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_EQ(GetVersionExA(&info), c.ok) << c.setting;
    if (!c.ok) continue;
    EXPECT_EQ(info.dwPlatformId, c.platform) << c.setting;
    EXPECT_EQ(info.dwMajorVersion, c.major) << c.setting;
  }
  settings.Erase("system", "version");
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwMajorVersion, 5u);  // no setting: 2000
  // The caller must state the structure's size first; 12 is too small to be accepted.
  info.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionEx(&info));
  EXPECT_FALSE(GetVersionEx(nullptr));
  settings.LoadDefault();
}

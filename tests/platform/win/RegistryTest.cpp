/*
 * Drives the registry calls with keys that come from settings text. A section named "registry:"
 * plus a root and a path makes a key, its @ entry is the default value, and its other entries are
 * named values. The fixture loads that text into the shared Settings object before each test, and
 * afterwards checks that no key is still open and puts the defaults back. A test may erase
 * sections in between, and the next open follows the settings as they then stand.
 */
#include "win/Registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/FaultInjector.h"
#include "win/Settings.h"

using vesk::win::Settings;

namespace {

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    // "dword:0x20" reads back as a REG_DWORD, while a bare entry such as "@=1" reads back as
    // REG_SZ.
    ASSERT_TRUE(Settings::The().LoadText(
        "[registry:HKEY_LOCAL_MACHINE\\Software/Vesk]\n"
        "Version=dword:0x20\n"
        "[registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\Qox/TruncatePrinterNames]\n"
        "@=1\n"
        "[registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\Empty]\n"
        "@=\n"
        "[registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\NoDefault]\n"
        "Other=x\n"
        "[registry:HKEY_CURRENT_USER\\Deep\\Below\\Leaf]\n"
        "@=leaf\n",
        "fixture"));
  }
  void TearDown() override {
    EXPECT_EQ(RegOpenKeyCount(), 0);
    // Settings::The() is shared, so without this the keys above would still be there for later
    // tests.
    Settings::The().LoadDefault();
  }

  // The flag the install dialog reads: 1 unless the key says otherwise.
  static int TruncateFlag(const char* subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software/Vesk", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return 0;
    // A failed query leaves this 1. A successful one decides by the first character alone: "1"
    // gives 1, and "" gives 0.
    int flag = 1;
    char value[4] = {};
    LONG size = sizeof value;
    if (RegQueryValueA(key, subKey, value, &size) == ERROR_SUCCESS) flag = value[0] != '\0';
    RegCloseKey(key);
    return flag;
  }
};

}  // namespace

TEST_F(RegistryTest, SlashIsPartOfTheKeyName) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software/Vesk", 0, KEY_READ, &key), ERROR_SUCCESS);
  // The slash does not split the name: there is no key "Software" with "Vesk" below it.
  HKEY other = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vesk", 0, KEY_READ, &other),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(other, nullptr);
  // Deep\Below has no section of its own and opens because Deep\Below\Leaf lies under it; letter
  // case does not matter.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "deep\\BELOW", 0, KEY_READ, &other), ERROR_SUCCESS);
  RegCloseKey(other);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, TruncateFlagCases) {
  EXPECT_EQ(TruncateFlag("Qox/TruncatePrinterNames"), 1);  // "1"
  EXPECT_EQ(TruncateFlag("Empty"), 0);                     // empty string
  EXPECT_EQ(TruncateFlag("NoDefault"), 0);                 // key without a default: ""
  EXPECT_EQ(TruncateFlag("Missing"), 1);                   // missing subkey keeps 1
  // All four sections have to go, since a key still opens while any section below it remains.
  Settings::The().EraseSection("registry:HKEY_LOCAL_MACHINE\\Software/Vesk");
  Settings::The().EraseSection("registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\Empty");
  Settings::The().EraseSection("registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\NoDefault");
  Settings::The().EraseSection("registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\Qox/TruncatePrinterNames");
  EXPECT_EQ(TruncateFlag("Qox/TruncatePrinterNames"), 0);  // the key cannot be opened
}

TEST_F(RegistryTest, ValuesAndBufferSizes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software/Vesk\\Qox/TruncatePrinterNames", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // Without a buffer the call only reports the size, terminator included: "1" takes 2 bytes.
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 2u);
  BYTE small[1] = {0x5A};
  // The size goes in as the room available and comes out as the size needed, so it is set again
  // before a read that depends on it.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(small[0], 0x5A);  // nothing copied
  BYTE data[8];
  size = sizeof data;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "1");
  EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software/Vesk", &key), ERROR_SUCCESS);
  DWORD number = 0;
  size = sizeof number;
  EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(&number),
                             &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 0x20u);
  RegCloseKey(key);

  EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(uintptr_t{0x999}), nullptr, nullptr, &type,
                             nullptr, &size),
            ERROR_INVALID_HANDLE);
  // The key exists, so only the injected failure can refuse it. RegOpenKeyA answers to the fault
  // named after RegOpenKeyEx.
  vesk::TheFaults().FailNext("RegOpenKeyEx", 0, 0);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software/Vesk", &key), ERROR_FILE_NOT_FOUND);
}

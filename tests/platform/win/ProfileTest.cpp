/*
 * Checks the profile functions, which read and write the process-wide Settings store, and the
 * store's own parser. The fixture loads a small text before each test and the default file
 * afterwards, so edits do not reach later tests; the malformed-text test reloads the default
 * itself. A read looks up section and key, then makes a bounded copy of the value, or of the
 * caller's default when there is no entry.
 */
#include "win/Profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/Settings.h"

using vesk::win::Settings;

namespace {

class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The entries exercise different parsing cases: sTime has spaces around the equals sign, sDate
    // has no value, and iNum has a letter after its digits.
    ASSERT_TRUE(Settings::The().LoadText("[intl]\nsTime = .\nsDate=\nsLong=abcdefgh\n"
                                         "[Windows]\ndevice=Laser,drv,LPT1:\niNum=42x\n",
                                         "fixture"));
  }
  void TearDown() override { Settings::The().LoadDefault(); }
};

}  // namespace

// Every capacity from 0 to value+2, with a sentinel after the buffer.
TEST_F(ProfileTest, CopyIsBoundedAtEveryCapacity) {
  const std::string value = "abcdefgh";
  for (uint32_t size = 0; size <= value.size() + 2; ++size) {
    // Must stay larger than 10, the biggest capacity tried, because buffer[size] is read as the
    // sentinel.
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    uint32_t copied = GetProfileStringA("intl", "sLong", "", buffer, size);
    // One byte goes to the terminator: size 1 copies nothing, size 5 copies "abcd", and sizes 9
    // and 10 copy all 8 characters.
    uint32_t expected = size == 0 ? 0 : std::min<uint32_t>(size - 1, value.size());
    EXPECT_EQ(copied, expected) << size;
    // With capacity 0 not even a terminator is written, so the buffer cannot be read as a string.
    if (size > 0) {
      EXPECT_EQ(std::string(buffer), value.substr(0, expected)) << size;
    }
    EXPECT_EQ(buffer[size], '#') << "wrote past capacity " << size;
  }
}

TEST_F(ProfileTest, ValuesDefaultsAndNames) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"intl", "sTime", ":", "."},             // value trimmed
      {"INTL", "STIME", ":", "."},             // names without regard to case
      {"intl", "sDate", "/", ""},              // present but empty: empty, not the default
      {"intl", "s1159", "AM", "AM"},           // absent key
      {"nosuch", "sTime", ":", ":"},           // absent section
      {"windows", "device", "", "Laser,drv,LPT1:"},
      {"intl", "s2359", nullptr, ""},          // null default
      {nullptr, "sTime", "d", "d"},
      {"intl", nullptr, "d", "d"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    uint32_t copied = GetProfileStringA(c.section, c.key, c.def, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.expected) << (c.section ? c.section : "null") << "/"
                                     << (c.key ? c.key : "null");
    EXPECT_EQ(copied, std::strlen(c.expected));
  }
  // A null buffer yields 0 even though a capacity of 8 is claimed.
  EXPECT_EQ(GetProfileStringA("intl", "sTime", ":", nullptr, 8), 0u);
}

TEST_F(ProfileTest, IntegersAndWrites) {
  // Parsing stops at the first character that is not a digit, so "42x" gives 42. A value that does
  // not start with a number gives the default, as an absent key does.
  EXPECT_EQ(GetProfileIntA("windows", "iNum", 7), 42);
  EXPECT_EQ(GetProfileIntA("windows", "device", 7), 7);
  EXPECT_EQ(GetProfileIntA("windows", "absent", 7), 7);
  EXPECT_EQ(WriteProfileStringA("intl", "sTime", "-"), 1);
  char buffer[4];
  GetProfileStringA("intl", "sTime", ":", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "-");
  // A null value removes the key, so the next read falls back to the default ":". A null key,
  // further down, removes the whole section.
  WriteProfileStringA("intl", "sTime", nullptr);
  GetProfileStringA("intl", "sTime", ":", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, ":");
  WriteProfileStringA("intl", nullptr, nullptr);
  EXPECT_FALSE(Settings::The().HasSection("intl"));
  EXPECT_EQ(WriteProfileStringA(nullptr, "k", "v"), 0);
}

TEST(Settings, MalformedTextIsRefusedWithLineAndChangesNothing) {
  Settings& settings = Settings::The();
  // This content must survive each refused load below, so a load may replace the store only once
  // the whole text has parsed.
  ASSERT_TRUE(settings.LoadText("[a]\nk=1\n", "good"));
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"[a]\nk=1\nno equals here\n", "bad:3:"},
      {"k=1\n", "bad:1:"},
      {"; c\n[unclosed\n", "bad:2:"},
      {"[a]\n=v\n", "bad:2:"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(settings.LoadText(c.text, "bad", &error));
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_EQ(settings.Get("a", "k").value_or(""), "1");
  }
  std::string error;
  EXPECT_FALSE(settings.Load("/nonexistent/settings.ini", &error));
  EXPECT_NE(error.find("/nonexistent/settings.ini"), std::string::npos);
  settings.LoadDefault();
}

TEST(Settings, DefaultFileCarriesTheProfileSections) {
  Settings& settings = Settings::The();
  ASSERT_TRUE(settings.LoadDefault());
  EXPECT_TRUE(settings.HasSection("intl"));
  EXPECT_TRUE(settings.HasSection("windows"));
  EXPECT_EQ(settings.Get("intl", "sTime").value_or(""), ":");
}

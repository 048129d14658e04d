/*
 * Pins down two time helpers: an amount in a numbered unit becomes seconds, and seconds become
 * text with days, hours, minutes and seconds. The text tests go through Duration, which also
 * compares the returned count with the text's length. The separator comes from the sTime profile
 * setting, so the fixture deletes it after each test.
 */
#include "core/TimeFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "win/Profile.h"

namespace {

TEST(TimeFormatTest, ConvertToSeconds) {
  struct Case {
    uint32_t amount;
    uint32_t unit;
    uint32_t seconds;
  };
  // A year counts as 365.25 days, so two are 2 * 31557600 = 63115200. Units 5 and 0xFFFFFFFF give
  // 0.
  const Case cases[] = {
      {7, HeyTimeSeconds, 7},   {3, HeyTimeMinutes, 180}, {2, HeyTimeHours, 7200},
      {2, HeyTimeDays, 172800}, {2, HeyTimeYears, 63115200}, {0, HeyTimeYears, 0},
      {5, 5, 0},                {5, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeyConvertToSeconds(c.amount, c.unit), c.seconds) << c.amount << " of " << c.unit;
  }
}

std::string Duration(int32_t seconds, size_t size = kHeyDurationTextSize) {
  char out[kHeyDurationTextSize] = {};
  const int32_t written = DD_HH_MM_SS(seconds, out, size);
  EXPECT_EQ(written, static_cast<int32_t>(std::string(out).size()));
  return out;
}

class DurationTest : public ::testing::Test {
 protected:
  void TearDown() override { WriteProfileStringA("intl", "sTime", nullptr); }
};

TEST_F(DurationTest, FieldsAndSeparators) {
  WriteProfileStringA("intl", "sTime", nullptr);
  EXPECT_EQ(Duration(90061), "01:01:01:01");
  EXPECT_EQ(Duration(-5), "00:00:00:00");
  EXPECT_EQ(Duration(0), "00:00:00:00");
  EXPECT_EQ(Duration(59), "00:00:00:59");
  EXPECT_EQ(Duration(INT32_MAX), "24855:03:14:07");
  WriteProfileStringA("intl", "sTime", ".");
  EXPECT_EQ(Duration(3661), "00.01.01.01");
  WriteProfileStringA("intl", "sTime", "");
  EXPECT_EQ(Duration(3661), "00:01:01:01");
  WriteProfileStringA("intl", "sTime", " - x");  // read into 4 characters: 3 and the terminator
  EXPECT_EQ(Duration(61), "00 - 00 - 01 - 01");
}

TEST_F(DurationTest, BoundedByTheBuffer) {
  // Six characters hold two fields, 01:01, and the terminator.
  EXPECT_EQ(Duration(90061, 6), "01:01");
  EXPECT_EQ(DD_HH_MM_SS(90061, nullptr, 8), 0);
}

}  // namespace

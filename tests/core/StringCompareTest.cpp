/*
 * Checks a comparison of two names that ignores case and returns -1, 0 or 1. A difference is also
 * recorded as an error, and -1 is the result for null names and failed copies too, so only the
 * accessor's record separates these cases.
 */
#include "core/StringCompare.h"

#include <gtest/gtest.h>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

TEST(StringCompareTest, ComparesWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int32_t sign;
  };
  // The literal with 0x9F is split because the following "e" would be read as another hex digit.
  // In the last row 0xC3 is 195 and beats "Z" (90); as a signed char it would be negative and
  // lose.
  const Case cases[] = {
      {"Printer", "PRINTER", 0},
      {"", "", 0},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0},  // beyond ASCII
      {"stra\xC3\x9F" "e", "STRASSE", 0},             // upper-casing changes the length
      {"abc", "ABD", -1},
      {"abd", "ABC", 1},
      {"ab", "ABC", -1},
      {"\xC3\xA9", "z", 1},  // bytes compare unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    TestAccessor acc;
    EXPECT_EQ(HeyStrCmpI(acc.get(), c.a, c.b), c.sign);
    if (c.sign == 0) {
      acc.ExpectNothingRecorded();
    } else {
      acc.ExpectRecorded(kErrNamesDiffer, 1892, "heyguts");
    }
    // Without an accessor the result is the same, but nothing is recorded.
    EXPECT_EQ(HeyStrCmpI(nullptr, c.a, c.b), c.sign);
  }
}

TEST(StringCompareTest, NullsAndAllocationFailures) {
  TestAccessor acc;
  EXPECT_EQ(HeyStrCmpI(acc.get(), nullptr, "a"), -1);
  EXPECT_EQ(HeyStrCmpI(acc.get(), "a", nullptr), -1);
  acc.ExpectNothingRecorded();

  FailAllocations();
  EXPECT_EQ(HeyStrCmpI(acc.get(), "a", "a"), -1);
  acc.ExpectRecorded(kErrMemory, 1897, "heyguts");  // the second name is copied first
  acc.Reset();
  // Letting one allocation through moves the failure on to the copy of the first name.
  FailAllocations(1);
  EXPECT_EQ(HeyStrCmpI(acc.get(), "a", "a"), -1);
  acc.ExpectRecorded(kErrMemory, 1903, "heyguts");
}

}  // namespace

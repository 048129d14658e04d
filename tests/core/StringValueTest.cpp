/*
 * Checks the two basic operations on heap strings, replacing and appending. Both take the address
 * of the caller's pointer, and on failure they leave the old string in place.
 */
#include "core/StringValue.h"

#include <gtest/gtest.h>

#include <string>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

TEST(StringValueTest, SetStringCopiesReplacesAndEmpties) {
  TestAccessor acc;
  char* s = nullptr;
  ASSERT_EQ(HeySetString(&s, "first"), 0);
  const char* first = s;
  ASSERT_EQ(HeySetString(acc.get(), &s, "second"), 0);
  EXPECT_STREQ(s, "second");
  // A new address shows that the copy was made while the old string still existed, the order that
  // lets a failed allocation keep the old one.
  EXPECT_NE(s, first);
  EXPECT_EQ(HeySetString(acc.get(), &s, nullptr), 0);  // a null source empties the target
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(HeySetString(&s, nullptr), 0);
  acc.ExpectNothingRecorded();
}

TEST(StringValueTest, SetStringFailuresKeepTheOldString) {
  TestAccessor acc;
  EXPECT_EQ(HeySetString(nullptr, "x"), -1);
  EXPECT_EQ(HeySetString(acc.get(), nullptr, "x"), -1);
  acc.ExpectRecorded(kErrArgument, 1812, "propguts");

  char* s = nullptr;
  ASSERT_EQ(HeySetString(&s, "old"), 0);
  // Two failures are armed, one for each of the next two calls, without and with an accessor.
  FailAllocations(0, 2);
  EXPECT_EQ(HeySetString(&s, "new"), -1);
  acc.Reset();
  EXPECT_EQ(HeySetString(acc.get(), &s, "new"), -1);
  acc.ExpectRecorded(kErrMemory, 1814, "propguts");
  EXPECT_STREQ(s, "old");
  MyFree(s);
}

TEST(StringValueTest, AppendString) {
  TestAccessor acc;
  char* s = nullptr;
  ASSERT_EQ(HeyAppendString(acc.get(), &s, "abc"), 0);  // onto null: a copy of the source
  EXPECT_STREQ(s, "abc");
  // An empty source is a valid append that changes nothing, whereas a null source is an error.
  ASSERT_EQ(HeyAppendString(acc.get(), &s, ""), 0);
  ASSERT_EQ(HeyAppendString(acc.get(), &s, "def"), 0);
  EXPECT_STREQ(s, "abcdef");

  EXPECT_EQ(HeyAppendString(acc.get(), &s, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 1932, "propguts");
  acc.Reset();
  EXPECT_EQ(HeyAppendString(acc.get(), nullptr, "x"), -1);
  acc.ExpectRecorded(kErrArgument, 1932, "propguts");

  acc.Reset();
  FailAllocations();
  EXPECT_EQ(HeyAppendString(acc.get(), &s, "ghi"), -1);
  acc.ExpectRecorded(kErrMemory, 1941, "propguts");
  EXPECT_STREQ(s, "abcdef");

  // A result longer than the allocator's 16-bit size is refused, not truncated.
  acc.Reset();
  // 65529 characters plus the 6 of "abcdef" make 65535, and the terminator brings the size to
  // 65536, one more than 16 bits can hold.
  const std::string big(UINT16_MAX - 6, 'x');
  EXPECT_EQ(HeyAppendString(acc.get(), &s, big.c_str()), -1);
  acc.ExpectRecorded(kErrMemory, 1941, "propguts");
  EXPECT_STREQ(s, "abcdef");
  MyFree(s);
}

}  // namespace

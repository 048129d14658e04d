#include "core/DirectoryName.h"

#include <gtest/gtest.h>

#include <string>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "locale/LocalCharset.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

TEST(DirectoryNameTest, FindNextPeriod) {
  struct Case {
    const char* charset;
    const char* name;
    int position;  // -1: none
  };
  const Case cases[] = {
      {"UTF-8", "CN\\.X.O", 5},
      {"UTF-8", "A.B", 1},
      {"UTF-8", ".A", 0},
      {"UTF-8", "ABC", -1},
      {"UTF-8", "", -1},
      {"UTF-8", "A\\", -1},       // a trailing backslash escapes nothing and ends the name
      {"UTF-8", "A\\\\.B", 3},    // an escaped backslash does not escape the period
      {"UTF-8", "\xC3\xA9.x", 2},
      // Shift_JIS: the second byte of this character is a backslash; it must not escape ".".
      {"Shift_JIS", "\x83\x5C.O", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.name);
    ASSERT_TRUE(vesk::locale::SetLocalCharset(c.charset));
    const char* found = HeyFindNextPeriodInDSName(c.name);
    EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.name), c.position);
  }
  ASSERT_TRUE(vesk::locale::SetLocalCharset("UTF-8"));
  EXPECT_EQ(HeyFindNextPeriodInDSName(static_cast<const char*>(nullptr)), nullptr);
  char writable[] = "a.b";
  EXPECT_EQ(HeyFindNextPeriodInDSName(writable), writable + 1);
}

TEST(DirectoryNameTest, LeadingPeriod) {
  TestAccessor acc;
  char* out = nullptr;
  ASSERT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, ".A.B"), 0);
  EXPECT_STREQ(out, ".A.B");
  ASSERT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, "A.B"), 0);
  EXPECT_STREQ(out, ".A.B");
  ASSERT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, ""), 0);
  EXPECT_STREQ(out, ".");

  EXPECT_EQ(HeySetStringWithLeadingPeriod(nullptr, &out, "A"), -3);
  EXPECT_EQ(HeySetStringWithLeadingPeriod(acc.get(), nullptr, "A"), -1);
  acc.ExpectRecorded(kErrArgument, 3286, "heyguts");
  acc.Reset();
  EXPECT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 3286, "heyguts");
  acc.Reset();
  FailAllocations();
  EXPECT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, "B"), -1);
  acc.ExpectRecorded(kErrMemory, 1814, "heyguts");
  EXPECT_STREQ(out, ".");
  MyFree(out);
}

}  // namespace

/*
 * Checks the conversions between UTF-16 and the local charset in both directions, with their path
 * mode and length limit. Tables give exact results for UTF-8 and windows-1252, and a round trip
 * covers lengths near internal block and buffer sizes. Output strings belong to the caller: a
 * conversion replaces the string passed in, and MyFree releases the last one. The error tests tell
 * bad arguments, failed allocations and failed conversions apart by error word and line.
 */
#include "core/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

struct Case {
  const char* charset;
  std::u16string unicode;
  std::string local;
};

// Characters of 1, 2, 3 and 4 UTF-8 bytes, and the windows-1252 forms ("_" where none).
TEST(TextConversionTest, UnicodeToLocalSizesByWhatTheCharsetNeeds) {
  // The first text is 5 UTF-16 units but 1 + 2 + 3 + 4 = 10 bytes in UTF-8. In windows-1252 the
  // surrogate pair counts as one character: it yields one "_", and U+4E2D the other.
  const Case cases[] = {
      {"UTF-8", u"A\u00E9\u20AC\U0001F600", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // Three-byte characters only: three times the source's size in units.
      {"UTF-8", u"\u20AC\u20AC\u20AC\u20AC", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
      {"UTF-8", u"", ""},
      {"windows-1252", u"A\u00E9\u20AC\u4E2D\U0001F600", "A\xE9\x80__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    TestAccessor acc(c.charset);
    char* out = nullptr;
    ASSERT_EQ(HeySetString(&out, "old"), 0);  // replaced, not leaked
    ASSERT_EQ(HeyUnicodeToLocal(acc.get(), c.unicode.c_str(), &out), 0);
    EXPECT_EQ(std::string(out), c.local);
    MyFree(out);
    acc.ExpectNothingRecorded();
  }
}

TEST(TextConversionTest, LocalToUnicodeInBothCharsets) {
  const Case cases[] = {
      {"UTF-8", u"A\u00E9\u20AC\U0001F600", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"UTF-8", u"", ""},
      {"windows-1252", u"A\u00E9\u20AC", "A\xE9\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    TestAccessor acc(c.charset);
    char16_t* out = nullptr;
    ASSERT_EQ(HeyLocalToUnicode(acc.get(), &out, c.local.c_str(), kHeyConvertAsIs), 0);
    EXPECT_EQ(std::u16string(out), c.unicode);
    // The second call receives the string made by the first and has to replace it, since only one
    // is freed below.
    ASSERT_EQ(HeyLocalToUnicode(acc.get(), &out, c.local.c_str(), kHeyConvertAsIs), 0);
    MyFree(out);
  }
}

TEST(TextConversionTest, PathModeTurnsBackslashesIntoSlashes) {
  TestAccessor acc;
  char16_t* out = nullptr;
  // Each backslash is turned, including the leading pair and the trailing one, and the two-byte
  // character between them survives.
  ASSERT_EQ(HeyLocalToUnicode(acc.get(), &out, "\\\\srv\\vol\\d\xC3\xA9r\\", kHeyConvertPath), 0);
  EXPECT_EQ(std::u16string(out), u"//srv/vol/d\u00E9r/");
  // The same output is used again in the other mode, where the backslash has to stay.
  ASSERT_EQ(HeyLocalToUnicode(acc.get(), &out, "a\\b", kHeyConvertAsIs), 0);
  EXPECT_EQ(std::u16string(out), u"a\\b");
  MyFree(out);
}

TEST(TextConversionTest, NullAccessorAndErrorPoints) {
  char* local = nullptr;
  char16_t* unicode = nullptr;
  // Without an accessor there is nowhere to record an error, so this case has a return value of
  // its own.
  EXPECT_EQ(HeyUnicodeToLocal(nullptr, u"x", &local), -3);
  EXPECT_EQ(HeyLocalToUnicode(nullptr, &unicode, "x", kHeyConvertAsIs), -3);

  TestAccessor acc;
  EXPECT_EQ(HeyUnicodeToLocal(acc.get(), nullptr, &local), -1);
  acc.ExpectRecorded(kErrArgument, 2292, "propguts");
  acc.Reset();
  EXPECT_EQ(HeyUnicodeToLocal(acc.get(), u"x", nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 2292, "propguts");
  acc.Reset();
  FailAllocations();
  EXPECT_EQ(HeyUnicodeToLocal(acc.get(), u"x", &local), -1);
  acc.ExpectRecorded(kErrMemory, 2303, "propguts");
  EXPECT_EQ(local, nullptr);

  acc.Reset();
  EXPECT_EQ(HeyLocalToUnicode(acc.get(), nullptr, "x", kHeyConvertAsIs), -1);
  acc.ExpectRecorded(kErrArgument, 2365, "propguts");
  acc.Reset();
  EXPECT_EQ(HeyLocalToUnicode(acc.get(), &unicode, nullptr, kHeyConvertAsIs), -1);
  acc.ExpectRecorded(kErrArgument, 2365, "propguts");
  acc.Reset();
  FailAllocations();  // the path copy
  EXPECT_EQ(HeyLocalToUnicode(acc.get(), &unicode, "a\\b", kHeyConvertPath), -1);
  acc.ExpectRecorded(kErrMemory, 2369, "propguts");
  acc.Reset();
  FailAllocations(1);  // the Unicode string after the path copy
  EXPECT_EQ(HeyLocalToUnicode(acc.get(), &unicode, "a\\b", kHeyConvertPath), -1);
  acc.ExpectRecorded(kErrMemory, 2407, "propguts");
  // Both failed calls, before and after the path copy, leave the output null.
  EXPECT_EQ(unicode, nullptr);
}

TEST(TextConversionTest, MissingOrSwappedHandles) {
  TestAccessor acc;
  char* local = nullptr;
  char16_t* unicode = nullptr;
  // Handles in the wrong places: each refuses the other direction's work.
  std::swap(acc.handles().localToUnicode, acc.handles().unicodeToLocal);
  EXPECT_EQ(HeyUnicodeToLocal(acc.get(), u"x", &local), -1);
  // A failed conversion leaves -1 in the first detail word, where the other errors here leave 0.
  acc.ExpectRecorded(kErrConversion, 2326, "propguts", -1);
  acc.Reset();
  EXPECT_EQ(HeyLocalToUnicode(acc.get(), &unicode, "x", kHeyConvertAsIs), -1);
  acc.ExpectRecorded(kErrConversion, 2407, "propguts", -1);

  // Missing handles are caught with the argument checks, at the same lines as null pointers,
  // before any conversion is tried.
  acc.handles() = CvDPConversionHandles{};
  acc.Reset();
  EXPECT_EQ(HeyUnicodeToLocal(acc.get(), u"x", &local), -1);
  acc.ExpectRecorded(kErrArgument, 2292, "propguts");
  acc.Reset();
  EXPECT_EQ(HeyLocalToUnicode(acc.get(), &unicode, "x", kHeyConvertAsIs), -1);
  acc.ExpectRecorded(kErrArgument, 2365, "propguts");
  EXPECT_EQ(local, nullptr);
  EXPECT_EQ(unicode, nullptr);
}

}  // namespace

// Texts around the sizes where the conversions change how they scan and where they convert
// into (8-unit blocks, the short-text buffer), at both alignments, with a length limit
// inside and beyond the text: every one comes back as it went.
TEST(TextConversionTest, TextsOfEveryLengthAndAlignmentRoundTrip) {
  TestAccessor acc("UTF-8");
  // The characters take 1, 2, 3 and 1 bytes in UTF-8, so byte and unit counts drift apart. Each is
  // a single unit, so a cut at any length cannot split a surrogate pair.
  const std::u16string pattern = u"A\u00E9\u20ACb";
  for (size_t length :
       {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{15}, size_t{16}, size_t{17},
        size_t{170}, size_t{171}, size_t{511}, size_t{512}, size_t{513}, size_t{4000}}) {
    // One leading "x" moves the start by 2 bytes, which changes its alignment without changing the
    // text under test.
    for (size_t offset : {size_t{0}, size_t{1}}) {
      SCOPED_TRACE(testing::Message() << length << " at " << offset);
      std::u16string text(offset, u'x');
      for (size_t i = 0; i < length; ++i) text.push_back(pattern[i % pattern.size()]);
      // The pointer is taken only after the last push_back, since growth could move the buffer.
      const char16_t* start = text.c_str() + offset;
      char* local = nullptr;
      ASSERT_EQ(HeyUnicodeToLocal(acc.get(), start, &local), 0);
      char16_t* back = nullptr;
      ASSERT_EQ(HeyLocalToUnicode(acc.get(), &back, local, kHeyConvertAsIs), 0);
      EXPECT_EQ(std::u16string(back), std::u16string(start));
      const int32_t half = static_cast<int32_t>(length / 2);
      // The limit counts UTF-16 units, not bytes: with length 9 it is 4, one whole pattern of 7
      // bytes. Lengths 0 and 1 give a limit of 0, which must yield an empty string and not an
      // error.
      ASSERT_EQ(HeyUnicodeToLocalN(acc.get(), start, half, &local), 0);
      ASSERT_EQ(HeyLocalToUnicode(acc.get(), &back, local, kHeyConvertAsIs), 0);
      EXPECT_EQ(std::u16string(back), std::u16string(start, static_cast<size_t>(half)));
      // The limit is a maximum: 5 units beyond the end, the conversion still has to stop at the
      // terminator.
      ASSERT_EQ(HeyUnicodeToLocalN(acc.get(), start, static_cast<int32_t>(length) + 5, &local), 0);
      ASSERT_EQ(HeyLocalToUnicode(acc.get(), &back, local, kHeyConvertAsIs), 0);
      EXPECT_EQ(std::u16string(back), std::u16string(start));
      MyFree(local);
      MyFree(back);
    }
  }
  // The accessor is never reset, so this one check covers all 28 combinations of length and
  // offset.
  acc.ExpectNothingRecorded();
}

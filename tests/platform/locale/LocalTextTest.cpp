#include "locale/LocalText.h"

#include <gtest/gtest.h>

#include <string>

#include "locale/LocalCharset.h"

namespace vesk::locale {
namespace {

// Restores the process-wide settings a test changed.
class LocalTextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetLocalCharset("UTF-8");
    SetCaseLocale("en_US");
  }
  static std::string Upper(const char* s) {
    char out[64] = {};
    const ConversionResult r = ToUpperLocal(s, -1, out, sizeof out);
    EXPECT_EQ(r.status, ConversionStatus::Ok) << s;
    return out;
  }
};

TEST_F(LocalTextTest, UpperCasesByLocaleRules) {
  EXPECT_EQ(Upper("Printer \xC3\xA9t\xC3\xA9"), "PRINTER \xC3\x89T\xC3\x89");
  EXPECT_EQ(Upper("stra\xC3\x9F" "e"), "STRASSE");  // the output grows
  EXPECT_EQ(Upper("i"), "I");
  SetCaseLocale("tr");
  EXPECT_EQ(Upper("i"), "\xC4\xB0");  // dotted capital I
  ASSERT_TRUE(SetLocalCharset("windows-1252"));
  SetCaseLocale("en_US");
  EXPECT_EQ(Upper("caf\xE9"), "CAF\xC9");
}

// ASCII text takes a short way where the charset and case rules allow it; where they do
// not (Turkic rules, a stateful charset whose 7-bit bytes are not ASCII) the result must be
// what the full rules give.
TEST_F(LocalTextTest, AsciiTextUpperCasesAsTheFullRulesDo) {
  struct Case {
    const char* charset;
    const char* locale;
    const char* text;
    const char* upper;
  };
  const Case cases[] = {
      {"UTF-8", "en_US", "abc xyz_09.Q", "ABC XYZ_09.Q"},
      {"windows-1252", "de", "printer-7", "PRINTER-7"},
      {"UTF-8", "tr", "istanbul", "\xC4\xB0STANBUL"},
      {"UTF-8", "az_AZ", "i", "\xC4\xB0"},
      {"windows-1254", "tr_TR", "i", "\xDD"},
      // A kanji whose two JIS bytes read "0a": no case, so nothing changes.
      {"ISO-2022-JP", "en_US", "\x1B$B0a\x1B(B", "\x1B$B0a\x1B(B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.locale + " " + c.text);
    ASSERT_TRUE(SetLocalCharset(c.charset));
    SetCaseLocale(c.locale);
    EXPECT_EQ(Upper(c.text), c.upper);
  }
  // The short way keeps the conventions: the size asked for, a cut output terminated.
  SetLocalCharset("UTF-8");
  SetCaseLocale("en_US");
  char out[4] = {'x', 'x', 'x', 'x'};
  ConversionResult r = ToUpperLocal("abcdef", -1, out, 4);
  EXPECT_EQ(r.status, ConversionStatus::Truncated);
  EXPECT_EQ(r.needed, 6);
  EXPECT_STREQ(out, "ABC");
  r = ToUpperLocal("abcdef", 2, out, 4);
  EXPECT_EQ(r.status, ConversionStatus::Ok);
  EXPECT_STREQ(out, "AB");
  r = ToUpperLocal("abc", -1, nullptr, 0);
  EXPECT_EQ(r.status, ConversionStatus::Truncated);
  EXPECT_EQ(r.needed, 3);
}

TEST_F(LocalTextTest, UpperCaseReportsSizeAndKeepsWholeCharacters) {
  char out[3] = {'x', 'x', 'x'};
  const ConversionResult r = ToUpperLocal("a\xC3\xA9", -1, out, 3);  // "AÉ" needs 3 bytes
  EXPECT_EQ(r.status, ConversionStatus::Truncated);
  EXPECT_EQ(r.needed, 3);
  EXPECT_EQ(r.written, 1);
  EXPECT_STREQ(out, "A");
}

TEST_F(LocalTextTest, UpperCasesUnicode) {
  char16_t out[8] = {};
  ConversionResult r = ToUpperUnicode(u"fs1 \u00E9\U00010428", -1, out, 8);  // Deseret small
  EXPECT_EQ(r.status, ConversionStatus::Ok);
  EXPECT_EQ(std::u16string(out), u"FS1 \u00C9\U00010400");
  r = ToUpperUnicode(u"\u00DF", -1, out, 8);
  EXPECT_EQ(std::u16string(out), u"SS");
  // Four units fit with the terminator only without the surrogate pair.
  r = ToUpperUnicode(u"abc\U00010428", -1, out, 5);
  EXPECT_EQ(r.status, ConversionStatus::Truncated);
  EXPECT_EQ(r.needed, 5);
  EXPECT_EQ(std::u16string(out), u"ABC");
  EXPECT_EQ(ToUpperUnicode(nullptr, -1, out, 8).status, ConversionStatus::Failed);
}

TEST_F(LocalTextTest, StepsByWholeCharacters) {
  struct Step {
    const char* charset;
    const char* text;
    std::vector<int> starts;  // offsets of each character start, then the terminator
  };
  const std::vector<Step> steps = {
      {"UTF-8", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80.", {0, 1, 3, 6, 10, 11}},
      {"UTF-8", "\xE2\x82", {0, 1, 2}},  // cut short: one byte at a time, never past the end
      {"UTF-8", "\x80z", {0, 1, 2}},
      {"windows-1252", "\xE9\\.", {0, 1, 2, 3}},
      // Shift_JIS: the trail byte of this character is a backslash and must not count alone.
      {"Shift_JIS", "\x83\x5C.\\", {0, 2, 3, 4}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.charset) + " " + s.text);
    ASSERT_TRUE(SetLocalCharset(s.charset));
    const char* p = s.text;
    for (size_t i = 1; i < s.starts.size(); ++i) {
      p = NextLocalChar(p);
      EXPECT_EQ(p - s.text, s.starts[i]);
    }
    EXPECT_EQ(NextLocalChar(p), p);  // the terminator stays put
  }
  EXPECT_EQ(NextLocalChar(nullptr), nullptr);
}

}  // namespace
}  // namespace vesk::locale

#include "locale/Converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "locale/LocalCharset.h"

namespace vesk::locale {
namespace {

constexpr int kSentinels = 4;
constexpr unsigned char kSentinel = 0xA5;

// One conversion and what it must give: the full output and the offsets (in output
// units) at which a character starts, the end included.
template <typename In, typename Out>
struct Case {
  const char* charset;
  std::basic_string<In> input;
  std::basic_string<Out> output;
  std::vector<int32_t> boundaries;
};

template <typename Out>
ConversionResult Run(Converter& cnv, const std::basic_string<char16_t>& in, Out* dst, int32_t cap) {
  return cnv.FromUnicode(in.data(), static_cast<int32_t>(in.size()), dst, cap);
}
template <typename Out>
ConversionResult Run(Converter& cnv, const std::string& in, Out* dst, int32_t cap) {
  return cnv.ToUnicode(in.data(), static_cast<int32_t>(in.size()), dst, cap);
}

// Every capacity from 0 to N+2: sentinels behind the buffer stay, the output is the longest
// prefix of whole characters that leaves room for the terminator, `needed` is always N.
template <typename In, typename Out>
void SweepCapacities(Direction direction, const Case<In, Out>& c) {
  auto cnv = CreateConverter(direction, c.charset);
  ASSERT_TRUE(cnv) << c.charset;
  const auto n = static_cast<int32_t>(c.output.size());
  for (int32_t cap = 0; cap <= n + 2; ++cap) {
    SCOPED_TRACE(std::string(c.charset) + " capacity " + std::to_string(cap));
    std::vector<Out> buffer(static_cast<size_t>(cap + kSentinels), static_cast<Out>(kSentinel));
    const ConversionResult r = Run(*cnv, c.input, buffer.data(), cap);
    for (int32_t i = cap; i < cap + kSentinels; ++i) {
      ASSERT_EQ(buffer[static_cast<size_t>(i)], static_cast<Out>(kSentinel)) << "overrun at " << i;
    }
    EXPECT_EQ(r.needed, n);
    EXPECT_EQ(r.status, cap > n ? ConversionStatus::Ok : ConversionStatus::Truncated);
    if (cap == 0) {
      EXPECT_EQ(r.written, 0);
      continue;
    }
    int32_t expected = 0;
    for (int32_t b : c.boundaries) {
      if (b <= cap - 1) expected = b;
    }
    EXPECT_EQ(r.written, expected);
    EXPECT_EQ(std::basic_string<Out>(buffer.data(), static_cast<size_t>(r.written)),
              c.output.substr(0, static_cast<size_t>(expected)));
    EXPECT_EQ(buffer[static_cast<size_t>(r.written)], Out{0});
  }
}

// 1-, 2-, 3- and 4-byte characters; windows-1252 lacks the last two ("_" each, one for the pair).
TEST(ConverterTest, FromUnicodeAtEveryCapacity) {
  const std::u16string text = u"A\u00E9\u20AC\u4E2D\U0001F600";
  const std::vector<Case<char16_t, char>> cases = {
      {"UTF-8", text, "A\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80", {0, 1, 3, 6, 9, 13}},
      {"windows-1252", text, "A\xE9\x80__", {0, 1, 2, 3, 4, 5}},
      // Plain ASCII, copied byte for byte where the charset keeps ASCII as it is, and
      // converted where it does not (EBCDIC).
      {"UTF-8", u"Ab~", "Ab~", {0, 1, 2, 3}},
      {"windows-1252", u"Ab~", "Ab~", {0, 1, 2, 3}},
      {"IBM037", u"Ab~", "\xC1\x82\xA1", {0, 1, 2, 3}},
  };
  for (const auto& c : cases) SweepCapacities(Direction::UnicodeToLocal, c);
}

TEST(ConverterTest, ToUnicodeAtEveryCapacity) {
  const std::vector<Case<char, char16_t>> cases = {
      {"UTF-8", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"A\u00E9\u20AC\U0001F600",
       {0, 1, 2, 3, 5}},
      {"windows-1252", "A\xE9\x80z", u"A\u00E9\u20ACz", {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) SweepCapacities(Direction::LocalToUnicode, c);
}

TEST(ConverterTest, MalformedInputIsSubstituted) {
  auto toU = CreateConverter(Direction::LocalToUnicode, "UTF-8");
  auto fromU = CreateConverter(Direction::UnicodeToLocal, "UTF-8");
  ASSERT_TRUE(toU && fromU);
  char16_t u[8] = {};
  ConversionResult r = toU->ToUnicode("a\xFF" "b", -1, u, 8);
  EXPECT_EQ(r.status, ConversionStatus::Ok);
  EXPECT_EQ(std::u16string(u), u"a\uFFFDb");
  // A lone surrogate has no local form in any charset.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  char out[8] = {};
  r = fromU->FromUnicode(lone, -1, out, 8);
  EXPECT_EQ(r.status, ConversionStatus::Ok);
  EXPECT_STREQ(out, "x_y");
}

TEST(ConverterTest, RefusesWrongDirectionAndBadArguments) {
  auto toU = CreateConverter(Direction::LocalToUnicode, "UTF-8");
  ASSERT_TRUE(toU);
  char out[8];
  char16_t u[8];
  EXPECT_EQ(toU->FromUnicode(u"x", -1, out, 8).status, ConversionStatus::Failed);
  EXPECT_EQ(toU->ToUnicode(nullptr, -1, u, 8).status, ConversionStatus::Failed);
  EXPECT_EQ(toU->ToUnicode("x", -1, nullptr, 8).status, ConversionStatus::Failed);
  EXPECT_EQ(toU->ToUnicode("x", -1, u, -1).status, ConversionStatus::Failed);
  // Asking only for the size is allowed.
  const ConversionResult sized = toU->ToUnicode("\xC3\xA9", -1, nullptr, 0);
  EXPECT_EQ(sized.status, ConversionStatus::Truncated);
  EXPECT_EQ(sized.needed, 1);
  EXPECT_EQ(CreateConverter(Direction::LocalToUnicode, "no-such-charset"), nullptr);
}

TEST(ConverterTest, ProcessWideCharsetSelectsNewHandles) {
  EXPECT_EQ(GetLocalCharset(), "UTF-8");
  EXPECT_FALSE(SetLocalCharset("no-such-charset"));
  EXPECT_FALSE(SetLocalCharset(""));
  EXPECT_EQ(GetLocalCharset(), "UTF-8");
  ASSERT_TRUE(SetLocalCharset("windows-1252"));
  auto fromU = CreateConverter(Direction::UnicodeToLocal);
  ASSERT_TRUE(SetLocalCharset("UTF-8"));
  ASSERT_TRUE(fromU);
  EXPECT_EQ(fromU->GetCharset(), "windows-1252");
  char out[4] = {};
  EXPECT_EQ(fromU->FromUnicode(u"\u00E9", -1, out, 4).written, 1);
  EXPECT_EQ(out[0], '\xE9');
}

}  // namespace
}  // namespace vesk::locale

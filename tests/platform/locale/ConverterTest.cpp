#include "locale/Converter.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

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

// Converts `text` both ways into room for `perUnit` output units per input unit: the raw
// converter's output and ours must be the same.
template <typename Out, typename Text, typename Raw, typename Ours>
void ExpectSameAsIcu(const Text& text, size_t perUnit, Raw raw, Ours ours) {
  std::vector<Out> expected(text.size() * perUnit + 1);
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = raw(expected.data(), static_cast<int32_t>(expected.size()), &err);
  ASSERT_TRUE(U_SUCCESS(err));
  std::vector<Out> got(expected.size());
  const ConversionResult r = ours(got.data(), static_cast<int32_t>(got.size()));
  EXPECT_EQ(r.status, ConversionStatus::Ok);
  EXPECT_EQ(std::basic_string<Out>(got.data(), static_cast<size_t>(r.written)),
            std::basic_string<Out>(expected.data(), static_cast<size_t>(n)));
}

// Whole texts against one raw ICU converter of the same charset and substitution: every
// byte, every unit of the BMP (lone surrogates and one pair among them), characters beyond
// it and malformed UTF-8, in charsets with and without unmapped bytes and characters.
TEST(ConverterTest, GivesWhatTheIcuConverterGives) {
  std::string allBytes;
  for (int b = 1; b < 256; ++b) allBytes += static_cast<char>(b);
  const std::vector<std::string> localTexts = {
      allBytes, "plain ASCII", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", "\xC3(\xED\xA0\x80\xF4\x90\x80\x80x",
      // Overlong, stray and cut-off sequences, inside and behind runs of sixteen ASCII bytes.
      "0123456789abcdef\xC0\x80" "0123456789abcdef\xE0\x80\x80\x80" "0123456789abcdef\xE2\x82",
      "0123456789abcdef\xF0\x9F\x98\x80\xF8\x88\x80\x80\x80"};
  std::vector<std::u16string> unicodeTexts = {u"plain ASCII", u"A\u00E9\u20AC\u4E2D\U0001F600_",
                                             u"Pr\u00E9nter V\u20ACnte \u00FC\u00DF \u0416",
                                             u"0123456789abcdef\u00E9" u"0123456789abcdef\U0001F600",
                                             u"0123456789abcdef\xDC00" u"0123456789abcdef\xD800"};
  // A pair, a lone surrogate and a two-byte character at every place in a run of sixteen.
  for (size_t at = 0; at < 20; ++at) {
    const std::u16string ascii = u"0123456789abcdefghijklmnopqrstuv";
    for (const std::u16string middle : {u"\U0001F600", u"\xD83D", u"\u00E9\u20AC"}) {
      unicodeTexts.push_back(ascii.substr(0, at) + middle + ascii);
    }
  }
  for (uint32_t start = 1; start < 0x10000; start += 0x800) {
    std::u16string chunk;
    for (uint32_t u = start; u < start + 0x800 && u < 0x10000; ++u) chunk += static_cast<char16_t>(u);
    unicodeTexts.push_back(chunk);
  }
  for (const char* charset : {"UTF-8", "windows-1252", "ISO-8859-1", "US-ASCII", "IBM037",
                              "KOI8-R", "ISO-8859-8", "Shift_JIS"}) {
    SCOPED_TRACE(charset);
    UErrorCode err = U_ZERO_ERROR;
    UConverter* raw = ucnv_open(charset, &err);
    ucnv_setSubstString(raw, u"_", 1, &err);
    ASSERT_TRUE(U_SUCCESS(err));
    auto toU = CreateConverter(Direction::LocalToUnicode, charset);
    auto fromU = CreateConverter(Direction::UnicodeToLocal, charset);
    ASSERT_TRUE(toU && fromU);
    for (size_t t = 0; t < localTexts.size(); ++t) {
      SCOPED_TRACE("local text " + std::to_string(t));
      ExpectSameAsIcu<char16_t>(localTexts[t], 2, [&](char16_t* out, int32_t capacity, UErrorCode* e) {
        return ucnv_toUChars(raw, out, capacity, localTexts[t].data(),
                             static_cast<int32_t>(localTexts[t].size()), e);
      }, [&](char16_t* out, int32_t capacity) {
        return toU->ToUnicode(localTexts[t].data(), static_cast<int32_t>(localTexts[t].size()), out,
                              capacity);
      });
    }
    // The characters of every byte, back to the charset.
    std::vector<std::u16string> texts = unicodeTexts;
    std::vector<char16_t> everyByte(allBytes.size() * 2 + 1);
    err = U_ZERO_ERROR;
    texts.emplace_back(everyByte.data(),
                       static_cast<size_t>(ucnv_toUChars(raw, everyByte.data(),
                                                         static_cast<int32_t>(everyByte.size()),
                                                         allBytes.data(),
                                                         static_cast<int32_t>(allBytes.size()), &err)));
    for (size_t t = 0; t < texts.size(); ++t) {
      SCOPED_TRACE("unicode text " + std::to_string(t));
      ExpectSameAsIcu<char>(texts[t], 4, [&](char* out, int32_t capacity, UErrorCode* e) {
        return ucnv_fromUChars(raw, out, capacity, texts[t].data(),
                               static_cast<int32_t>(texts[t].size()), e);
      }, [&](char* out, int32_t capacity) {
        return fromU->FromUnicode(texts[t].data(), static_cast<int32_t>(texts[t].size()), out,
                                  capacity);
      });
    }
    ucnv_close(raw);
  }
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

#include "locale/LocalText.h"

#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "ConverterState.h"
#include "SettingsGeneration.h"
#include "locale/LocalCharset.h"

namespace vesk::locale {

namespace {

// Each thread keeps handles for the charset it last worked in and rebuilds them when the
// process-wide setting changes.
struct ThreadHandles {
  std::string charset;
  uint64_t generation = 0;
  std::unique_ptr<Converter> toUnicode;
  std::unique_ptr<Converter> fromUnicode;
  UConverter* stepper = nullptr;
  bool utf8 = true;
  int8_t maxCharSize = 1;
  // Whether bytes below 0x80 are the ASCII characters one for one in this charset, and
  // whether the case locale upper-cases ASCII letters as ASCII (all but the Turkic ones,
  // where "i" becomes a dotted capital): then ASCII text is upper-cased without ICU.
  bool asciiCharset = false;
  uint64_t settings = UINT64_MAX;
  std::string caseLocale;
  bool asciiCase = false;

  ThreadHandles() = default;
  ThreadHandles(const ThreadHandles&) = delete;
  ThreadHandles& operator=(const ThreadHandles&) = delete;
  ~ThreadHandles() { ucnv_close(stepper); }

  bool Refresh() {
    const uint64_t now = LocalCharsetGeneration();
    if (now == generation && stepper != nullptr) return true;
    std::string current = GetLocalCharset();
    auto to = CreateConverter(Direction::LocalToUnicode, current.c_str());
    auto from = CreateConverter(Direction::UnicodeToLocal, current.c_str());
    UErrorCode err = U_ZERO_ERROR;
    UConverter* step = ucnv_open(current.c_str(), &err);
    if (!to || !from || step == nullptr || U_FAILURE(err)) {
      ucnv_close(step);
      return false;
    }
    ucnv_close(stepper);
    stepper = step;
    utf8 = ucnv_getType(step) == UCNV_UTF8;
    maxCharSize = ucnv_getMaxCharSize(step);
    toUnicode = std::move(to);
    fromUnicode = std::move(from);
    charset = std::move(current);
    generation = now;
    asciiCharset = MapsAsciiOneForOne(step);
    return true;
  }

  // The case locale, read again only when a setting changed.
  const std::string& CaseLocale() {
    const uint64_t now = LocalSettingsGeneration();
    if (now != settings) {
      caseLocale = GetCaseLocale();
      const std::string language = caseLocale.substr(0, caseLocale.find_first_of("_-@"));
      asciiCase = language != "tr" && language != "az" && language != "TR" && language != "AZ";
      settings = now;
    }
    return caseLocale;
  }

 private:
  // Stateless charsets whose bytes 0x01 to 0x7F read as U+0001 to U+007F.
  static bool MapsAsciiOneForOne(UConverter* cnv) {
    switch (ucnv_getType(cnv)) {
      case UCNV_SBCS:
      case UCNV_MBCS:
      case UCNV_LATIN_1:
      case UCNV_UTF8:
      case UCNV_US_ASCII:
        break;
      default:
        return false;
    }
    char bytes[127];
    for (int i = 0; i < 127; ++i) bytes[i] = static_cast<char>(i + 1);
    UChar units[254];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    const int32_t length = ucnv_toUChars(cnv, units, 254, bytes, 127, &err);
    ucnv_resetToUnicode(cnv);
    if (U_FAILURE(err) || length != 127) return false;
    for (int i = 0; i < 127; ++i) {
      if (units[i] != static_cast<UChar>(i + 1)) return false;
    }
    return true;
  }
};

// A plain pointer beside the handles spares every call the check that they are made.
thread_local ThreadHandles* t_handles __attribute__((tls_model("initial-exec"))) = nullptr;

ThreadHandles& Handles() {
  if (t_handles != nullptr) [[likely]] return *t_handles;
  thread_local ThreadHandles handles;
  t_handles = &handles;
  return handles;
}

const char* NextUtf8Char(const char* p) {
  const auto lead = static_cast<uint8_t>(*p);
  int trail = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
  }
  // A missing trail byte (the terminator included) ends the character early: malformed
  // input advances by one byte and never runs past the end.
  for (int i = 1; i <= trail; ++i) {
    if (!U8_IS_TRAIL(static_cast<uint8_t>(p[i]))) return p + 1;
  }
  return p + 1 + trail;
}

}  // namespace

namespace {

// ASCII text upper-cased byte for byte, with the same result conventions as the converters;
// false when the text holds a byte of 0x80 or above (or no fast way applies).
bool AsciiToUpper(const char* src, int32_t srcLength, char* dst, int32_t capacity,
                  ConversionResult& result) {
  if (src == nullptr || srcLength < -1 || capacity < 0 || (dst == nullptr && capacity != 0)) {
    return false;
  }
  // Measured, checked and upper-cased in one pass; what does not fit is only measured.
  const size_t limit = srcLength == -1 ? SIZE_MAX : static_cast<size_t>(srcLength);
  const size_t room = capacity == 0 ? 0 : static_cast<size_t>(capacity) - 1;
  size_t length = 0;
  for (; length < limit; ++length) {
    const auto c = static_cast<uint8_t>(src[length]);
    if (c == 0) {
      if (srcLength != -1) return false;  // a NUL inside
      break;
    }
    if (c >= 0x80) return false;
    if (length < room) dst[length] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  result.needed = static_cast<int32_t>(length);
  const size_t keep = std::min(length, room);
  if (capacity > 0) dst[keep] = '\0';
  result.written = static_cast<int32_t>(keep);
  result.status =
      keep == length && capacity > 0 ? ConversionStatus::Ok : ConversionStatus::Truncated;
  return true;
}

}  // namespace

ConversionResult ToUpperLocal(const char* src, int32_t srcLength, char* dst, int32_t capacity) {
  ConversionResult failed;
  ThreadHandles& h = Handles();
  if (!h.Refresh()) return failed;
  const std::string& locale = h.CaseLocale();
  if (h.asciiCharset && h.asciiCase) {
    ConversionResult fast;
    if (AsciiToUpper(src, srcLength, dst, capacity, fast)) return fast;
  }
  // Converted into room for the worst case (one unit per byte), upper-cased (which may
  // lengthen the text, "ß" to "SS") and converted back.
  const size_t bytes = srcLength == -1 ? (src != nullptr ? std::strlen(src) : 0)
                                       : static_cast<size_t>(srcLength < 0 ? 0 : srcLength);
  std::u16string unicode(2 * bytes + 1, u'\0');
  const ConversionResult converted =
      h.toUnicode->ToUnicode(src, srcLength, unicode.data(), static_cast<int32_t>(unicode.size()));
  if (converted.status != ConversionStatus::Ok) return failed;
  UErrorCode err = U_ZERO_ERROR;
  std::u16string upper(static_cast<size_t>(converted.written) * 3 + 1, u'\0');
  const int32_t upperLength = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()),
                                           unicode.data(), converted.written, locale.c_str(), &err);
  if (U_FAILURE(err) || upperLength >= static_cast<int32_t>(upper.size())) return failed;
  return h.fromUnicode->FromUnicode(upper.data(), upperLength, dst, capacity);
}

ConversionResult ToUpperUnicode(const char16_t* src, int32_t srcLength, char16_t* dst,
                                int32_t capacity) {
  ConversionResult result;
  if ((src == nullptr && srcLength != 0) || srcLength < -1 || capacity < 0 ||
      (dst == nullptr && capacity != 0)) {
    return result;
  }
  const std::string locale = GetCaseLocale();
  UErrorCode err = U_ZERO_ERROR;
  const int32_t needed = u_strToUpper(nullptr, 0, src, srcLength, locale.c_str(), &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return result;
  std::u16string upper(static_cast<size_t>(needed) + 1, u'\0');
  err = U_ZERO_ERROR;
  u_strToUpper(upper.data(), needed + 1, src, srcLength, locale.c_str(), &err);
  if (U_FAILURE(err)) return result;
  result.needed = needed;
  if (capacity == 0) {
    result.status = ConversionStatus::Truncated;
    return result;
  }
  int32_t keep = needed < capacity ? needed : capacity - 1;
  if (keep < needed && keep > 0 && U16_IS_LEAD(upper[static_cast<size_t>(keep) - 1])) --keep;
  std::char_traits<char16_t>::copy(dst, upper.data(), static_cast<size_t>(keep));
  dst[keep] = u'\0';
  result.written = keep;
  result.status = keep == needed ? ConversionStatus::Ok : ConversionStatus::Truncated;
  return result;
}

const char* NextLocalChar(const char* p) {
  if (p == nullptr || *p == '\0') return p;
  ThreadHandles& h = Handles();
  if (!h.Refresh() || h.maxCharSize == 1) return p + 1;
  if (h.utf8) return NextUtf8Char(p);
  // A character is at most maxCharSize bytes; look no further than that (or the terminator).
  const char* limit = p + strnlen(p, static_cast<size_t>(h.maxCharSize));
  const char* source = p;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_resetToUnicode(h.stepper);
  ucnv_getNextUChar(h.stepper, &source, limit, &err);
  if (U_FAILURE(err) || source <= p) return p + 1;
  return source;
}

}  // namespace vesk::locale

#include "locale/LocalText.h"

#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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
    return true;
  }
};

ThreadHandles& Handles() {
  thread_local ThreadHandles handles;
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

ConversionResult ToUpperLocal(const char* src, int32_t srcLength, char* dst, int32_t capacity) {
  ConversionResult failed;
  ThreadHandles& h = Handles();
  if (!h.Refresh()) return failed;
  const ConversionResult sized = h.toUnicode->ToUnicode(src, srcLength, nullptr, 0);
  if (sized.status == ConversionStatus::Failed) return failed;
  std::u16string unicode(static_cast<size_t>(sized.needed) + 1, u'\0');
  if (h.toUnicode->ToUnicode(src, srcLength, unicode.data(), sized.needed + 1).status !=
      ConversionStatus::Ok) {
    return failed;
  }
  const std::string locale = GetCaseLocale();
  UErrorCode err = U_ZERO_ERROR;
  const int32_t upperLength =
      u_strToUpper(nullptr, 0, unicode.data(), sized.needed, locale.c_str(), &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return failed;
  std::u16string upper(static_cast<size_t>(upperLength) + 1, u'\0');
  err = U_ZERO_ERROR;
  u_strToUpper(upper.data(), upperLength + 1, unicode.data(), sized.needed, locale.c_str(), &err);
  if (U_FAILURE(err)) return failed;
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

/*
 * Converts between UTF-8 and UTF-16 with ICU, putting U+FFFD in place of malformed input. If ICU
 * reports an error the result is empty, just as for empty input.
 */
#include "Utf.h"

#include <unicode/ustring.h>

namespace vesk::directory {

std::string ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  // One UTF-16 unit needs at most 3 bytes; a surrogate pair needs 4 for its two units.
  std::string out(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()),
                     0xFFFD, nullptr, &error);
  out.resize(U_SUCCESS(error) ? size_t(length) : 0);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  // UTF-8 never yields more units than it has bytes.
  std::u16string out(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), int32_t(out.size()), &length, text.data(),
                       int32_t(text.size()), 0xFFFD, nullptr, &error);
  out.resize(U_SUCCESS(error) ? size_t(length) : 0);
  return out;
}

}  // namespace vesk::directory

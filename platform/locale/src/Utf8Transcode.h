// UTF-8 <-> UTF-16 for well-formed text only, in one pass and without a converter: what
// ICU's UTF-8 converter gives for such text. Anything malformed is refused, so that the
// caller leaves it to the converter and its substitution.
#pragma once

#include <cstdint>

namespace vesk::locale {

// Decodes `n` bytes into `dst`, which has room for `n` units. Returns the units written,
// or -1 when the bytes are not well-formed UTF-8.
int32_t Utf8ToUtf16(const char* src, int32_t n, char16_t* dst);

// Encodes `n` units into `dst`, which has room for 3 * `n` bytes. Returns the bytes
// written, or -1 for a surrogate without its partner.
int32_t Utf16ToUtf8(const char16_t* src, int32_t n, char* dst);

}  // namespace vesk::locale

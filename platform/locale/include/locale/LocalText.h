// Operations on local text in the process-wide charset and case locale (LocalCharset.h).
#pragma once

#include <cstdint>

#include "locale/Converter.h"

namespace vesk::locale {

// Upper-cases local text by the case locale's rules (through UTF-16, so characters may change
// their byte length: "ß" becomes "SS").
// In: `src`, `srcLength` bytes or -1 for NUL-terminated. Out: up to `capacity` bytes in `dst`
// (null allowed when capacity is 0), terminated when capacity > 0, never cut inside a
// character. `needed` gives the full length without the terminator.
ConversionResult ToUpperLocal(const char* src, int32_t srcLength, char* dst, int32_t capacity);

// Upper-cases UTF-16 text by the case locale's rules. Same conventions as ToUpperLocal, in
// 16-bit units; the output never ends inside a surrogate pair.
ConversionResult ToUpperUnicode(const char16_t* src, int32_t srcLength, char16_t* dst,
                                int32_t capacity);

// The start of the character after the one at `p` in a NUL-terminated local string; `p`
// itself when it points at the terminator. A malformed byte counts as one character.
const char* NextLocalChar(const char* p);

}  // namespace vesk::locale

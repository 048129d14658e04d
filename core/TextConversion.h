// Conversion between owned local strings and Unicode (16-bit) strings with the accessor's
// two conversion handles. Errors are recorded with module "propguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// How HeyLocalToUnicode treats the text.
inline constexpr uint32_t kHeyConvertAsIs = 0;
inline constexpr uint32_t kHeyConvertPath = 1;  // every "\" becomes "/" first

// Converts the NUL-terminated `unicode` to a new owned local string in `*out` (the old one is
// freed once the new one exists). Characters without a local form become "_". Returns 0;
// -3 for a null accessor (nothing recorded); -1 after recording 0x1000001 (null argument or
// no Unicode-to-local handle), 0x30A0001 (allocation) or 0x1000006 with detail word 1 = -1
// (the handle refused the text).
int32_t HeyUnicodeToLocal(AccessorRef_T accessor, const char16_t* unicode, char** out);

// The same for at most `length` units of `unicode` (stops early at a 16-bit zero), for
// records that carry their size.
int32_t HeyUnicodeToLocalN(AccessorRef_T accessor, const char16_t* unicode, int32_t length,
                           char** out);

// Converts the local string `local` to a new Unicode string in `*out`, allocated with
// MyMalloc and NUL-terminated; the previous `*out` (null or from MyMalloc) is freed once the
// new one exists. `mode` kHeyConvertPath turns backslashes into "/" first. Returns 0; -3 for
// a null accessor; -1 after recording 0x1000001 (null argument or no local-to-Unicode
// handle), 0x30A0001 (allocation) or 0x1000006 with detail word 1 = -1 (conversion refused).
int32_t HeyLocalToUnicode(AccessorRef_T accessor, char16_t** out, const char* local,
                          uint32_t mode);

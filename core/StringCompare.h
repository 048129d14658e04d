// Case-blind comparison of local strings.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Compares `a` and `b` without regard to case: upper-cased copies (by the case locale's rules,
// locale/LocalCharset.h) are compared byte by byte. Returns the sign of that comparison
// (-1, 0, 1). Either string null gives -1 without recording. When the strings differ and
// `accessor` is given, records 0xA0004 (the result stays the sign). When a copy cannot be
// allocated, records 0x30A0001 and returns -1. `accessor` may be null.
int32_t HeyStrCmpI(AccessorRef_T accessor, const char* a, const char* b);

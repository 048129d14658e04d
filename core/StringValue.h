// Owned local strings: NUL-terminated 8-bit strings in the local charset, allocated with
// MyMalloc (core/Memory.h) and freed with MyFree. Every owned string the library hands out,
// through these helpers and all others, uses that one allocator. A string is replaced only
// after its successor exists, so a failure leaves the old string in place.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Sets `*dst` to a copy of `src`. `dst`: address of an owned string (in/out). Null `src`
// frees the current string and leaves null. Returns 0, or -1 for a null `dst` or when the
// copy could not be allocated (the old string stays). Records nothing.
int32_t HeySetString(char** dst, const char* src);

// The same, recording 0x1000001 for a null `dst` and 0x30A0001 when the copy failed.
int32_t HeySetString(AccessorRef_T accessor, char** dst, const char* src);

// Replaces `*dst` by a new string of the old one (null counts as empty) followed by `src`.
// Both `dst` and `src` must be given (else 0x1000001); a failed allocation records 0x30A0001
// and leaves the old string.
int32_t HeyAppendString(AccessorRef_T accessor, char** dst, const char* src);

// Stores the owned string `fresh` in `*dst`, freeing the previous one. For helpers that
// built a new owned string themselves.
void HeyReplaceString(char** dst, char* fresh);

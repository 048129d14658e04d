// Directory names as the library keeps them: "." followed by the typeless canonical name,
// components separated by "." and a backslash making the next character literal.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// The next "." in `name` that ends a name component, or null when there is none (or `name`
// is null). A backslash makes the character after it literal. Steps by whole characters of
// the local charset, so a trail byte is never taken for a "." or a backslash.
const char* HeyFindNextPeriodInDSName(const char* name);
char* HeyFindNextPeriodInDSName(char* name);

// Stores `name` in `*out` as it is when it starts with ".", else "." followed by `name`.
// Returns 0; -3 for a null accessor; -1 after recording 0x1000001 (null `out` or `name`) or
// 0x30A0001 (the old string stays).
int32_t HeySetStringWithLeadingPeriod(AccessorRef_T accessor, char** out, const char* name);

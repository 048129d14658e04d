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

// Stores `name` as the library keeps directory names: canonical (in the name service's
// directory context, with the context's canonical-name flag set for the call), without
// naming types, behind a ".". The context's flags are put back before returning. Returns 0;
// the status of getting or setting the context unchanged; -1 after recording 0x1000005 with
// the directory status (the name cannot be made canonical or typeless), or a conversion or
// string error.
int32_t HeySetStringToDN(AccessorRef_T accessor, char** out, const char* name);

// Reads "CN", "Host Server" and "Host Resource Name" of the volume object `volumeName` in the
// name service's directory context. The whole "Host Server" value goes to `hostServer` when
// given (a buffer of kCvDSMaxDNBuffer characters); its first component (a leading "." and a
// "CN=" in any case skipped, cut at the first unescaped ".") becomes `*server`. "Host
// Resource Name" becomes `*volume`; failing that, the first component of "CN". Both names
// are upper-cased local strings; both outputs are emptied first (null when not found).
// Returns 0, or -1 after recording 0x1000001 (null argument) or 0x1000005 with the
// directory status, or a conversion error.
int32_t HeyGetServerAndVol(AccessorRef_T accessor, const char16_t* volumeName,
                           char16_t* hostServer, char** server, char** volume);

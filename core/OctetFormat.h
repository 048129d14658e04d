// Readable forms of octet strings, appended to owned local strings.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Appends a readable form of `octets` to `*out` (null counts as empty): bytes 0 to 32 as
// "<NUL>" ... "<US>", "<SP>"; 33 to 126 as themselves; 127 as "<DEL>"; 128 to 255 as
// "<0xNN>". On success `*out` always holds a string. Returns 0, or -1 after recording
// 0x1000001 (null `out` or `octets`, or bytes missing) or 0x30A0001 (the old string stays).
int32_t HeySetStringByOctet(AccessorRef_T accessor, char** out, const CvDPOctetString* octets);

// Appends only the bytes 32 to 126 of `octets`, dropping all others. Errors as above.
int32_t HeySetStringByOctetNoDelim(AccessorRef_T accessor, char** out,
                                   const CvDPOctetString* octets);

// Library-wide conventions: memory the library hands out, and listings.
//
// Listings: a List call calls the caller's CvDPListCallback_T once per item with
// (accessor, the caller's context, index, count, item), index running from 0 to count - 1,
// and then once more with index == count and a null item: the closing call, on which a
// callback does nothing. A callback that returns non-zero ends the listing at once (no
// closing call); the List call then fails with the callback's value as its status, and
// the accessor's error word is the one the callback set or, if it set none,
// kCvDPErrListingEnded. Items belong to the library and live only for the callback.
#pragma once

#include <cstddef>

#include "printsvc/CvDPTypes.h"

// Frees memory that a library call handed out and said to free with CvDPLibFree. Null is
// ignored.
CvDPStatus CvDPLibFree(AccessorRef_T accessor, void* memory);

// Shows the library's own message for the accessor's error record. The stand-in has no
// window of its own: the call is logged (so callers can be seen to show it) and leaves the
// record as it is.
CvDPStatus CvDPLibDisplayError(AccessorRef_T accessor);

// The print server's own words for the failure the accessor's error record holds ("Job #12
// is already canceled - can't cancel."), when the failure was a server's refusal; "" for
// every other record, and once another failure has replaced it. Never a password or a
// credential. The text belongs to the accessor.
const char* CvDPLibServerMessage(AccessorRef_T accessor);

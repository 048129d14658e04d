// The filter family: which objects a listing gives (CvDPPrtListJobs).
//
// A filter is a sequence of items built in order: delimiters and attribute-set matches.
// The form the listings take: kCvDPFltOpen, one or more matches, kCvDPFltClose,
// kCvDPFltEnd; an object passes when every match of the group holds. A filter that does
// not have that form is refused by the listing with kCvDPErrBadFilter.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

inline constexpr uint32_t kCvDPFltOpen = 9;    // begins a group whose matches must all hold
inline constexpr uint32_t kCvDPFltClose = 10;  // ends the group
inline constexpr uint32_t kCvDPFltEnd = 11;    // ends the filter

// Makes an empty filter. Out: *out, destroyed with CvDPFltDestroyRef.
CvDPStatus CvDPFltCreateRef(AccessorRef_T accessor, CvDPRef_T* out);
CvDPStatus CvDPFltDestroyRef(AccessorRef_T accessor, CvDPRef_T* filter);

// Appends a delimiter (9, 10 or 11; others: kCvDPErrBadArgument).
CvDPStatus CvDPFltAppendDelimiter(AccessorRef_T accessor, CvDPRef_T filter, uint32_t delimiter);

// Appends a match of `set` (copied): with `matchOperator` 0 an object matches when, for
// every attribute of the set, one of the object's values equals one of the set's values.
// Qualified names (type 96) compare their name parts as directory names (case-blind,
// typed or typeless, leading "." or not) and ignore the tree part. Other operators:
// kCvDPErrBadOperation.
CvDPStatus CvDPFltAppendAttrSetMatch(AccessorRef_T accessor, CvDPRef_T filter, CvDPASRef_T set,
                                     uint32_t matchOperator);

// The filter family: which objects a listing gives (CvDPPrtListJobs,
// CvDPPrtListGlobalPrinters).
//
// A filter is a sequence of items built in order: delimiters and attribute-set matches.
// A complete filter is an expression followed by kCvDPFltEnd: matches joined by kCvDPFltAnd
// or kCvDPFltOr, any part of it in kCvDPFltOpen ... kCvDPFltClose. One level of an
// expression uses one kind of joiner; "a and b or c" needs a group to say which it means.
// A filter that is not complete is refused by the listing with kCvDPErrBadFilter. Values
// are kept as typed records, never as text, so what a value holds cannot change the
// filter's shape.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

inline constexpr uint32_t kCvDPFltAnd = 1;     // both sides must hold
inline constexpr uint32_t kCvDPFltOr = 2;      // one side must hold
inline constexpr uint32_t kCvDPFltOpen = 9;    // begins a group
inline constexpr uint32_t kCvDPFltClose = 10;  // ends the group
inline constexpr uint32_t kCvDPFltEnd = 11;    // ends the filter

// Match operators, for every attribute of the set:
inline constexpr uint32_t kCvDPFltMatchEqual = 0;    // the object holds each of its values
inline constexpr uint32_t kCvDPFltMatchAtLeast = 2;  // a number of the object's is not below
                                                     // any of its numbers
inline constexpr uint32_t kCvDPFltMatchAnyOf = 7;    // the object holds one of its values

// Makes an empty filter. Out: *out, destroyed with CvDPFltDestroyRef.
CvDPStatus CvDPFltCreateRef(AccessorRef_T accessor, CvDPRef_T* out);
CvDPStatus CvDPFltDestroyRef(AccessorRef_T accessor, CvDPRef_T* filter);

// Appends a delimiter (1, 2, 9, 10 or 11; others: kCvDPErrBadArgument).
CvDPStatus CvDPFltAppendDelimiter(AccessorRef_T accessor, CvDPRef_T filter, uint32_t delimiter);

// Appends a match of the attributes of `set` under `matchOperator` (above; others:
// kCvDPErrBadOperation). The attributes move into the filter: the set is left empty, so the
// next attributes added to it make the next match. A set without attributes, or with an
// attribute without values, is refused with kCvDPErrBadArgument and left as it was.
// Values compare by their shape: texts by their characters (case counts), numbers by
// their number, qualified names (type 96) by their name parts as directory names
// (case-blind, typed or typeless, leading "." or not; the tree part is ignored).
CvDPStatus CvDPFltAppendAttrSetMatch(AccessorRef_T accessor, CvDPRef_T filter, CvDPASRef_T set,
                                     uint32_t matchOperator);

// Object identifiers: parsing text into OID records, display texts, attribute
// characteristics, comparison, and the service's own identifiers.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Language argument that asks for the default language's texts.
inline constexpr int32_t kCvDPDefaultLanguage = -1;

// Modes of CvDPOidCreateRefBasedOnString: which texts may name an identifier. 0 means both.
inline constexpr uint32_t kCvDPOidModeDotted = 0x1;       // "1.3.6.1.4.1..."
inline constexpr uint32_t kCvDPOidModeDisplayText = 0x2;  // the display text of a known identifier
inline constexpr uint32_t kCvDPOidModeAny = 0x3;

// The service's own identifiers. Every one starts with the service arc
// 1.3.6.1.4.1.32473.1 (9 encoded bytes). Attributes continue with the attribute arc 2 (the
// 10-byte prefix) and three arcs of their own ("own 3.2.20" is 1.3.6.1.4.1.32473.1.2.3.2.20,
// 13 bytes). States and methods continue with arc 1 and then 9.n (states) or 10.n
// (methods): "1.9.1" is 1.3.6.1.4.1.32473.1.1.9.1.
inline constexpr uint8_t kCvDPServiceArcPrefix[9] = {0x2B, 0x06, 0x01, 0x04, 0x01,
                                                     0x81, 0xFD, 0x59, 0x01};
inline constexpr uint8_t kCvDPAttributeArc = 2;
inline constexpr size_t kCvDPServicePrefixLength = 9;
inline constexpr size_t kCvDPOwnPrefixLength = 10;

// An identifier under the service arc followed by `count` (at most 8) arcs below 128.
constexpr CvDPOid CvDPServiceOidFromArcs(const uint8_t* arcs, uint8_t count) {
  CvDPOid oid{};
  oid.tag = kCvDPOidTag;
  for (size_t i = 0; i < kCvDPServicePrefixLength; ++i) {
    oid.arcs[i] = kCvDPServiceArcPrefix[i];
  }
  uint8_t n = count > 8 ? 8 : count;
  for (uint8_t i = 0; i < n; ++i) {
    oid.arcs[kCvDPServicePrefixLength + i] = static_cast<uint8_t>(arcs[i] & 0x7F);
  }
  oid.length = static_cast<uint8_t>(kCvDPServicePrefixLength + n);
  return oid;
}

// An own attribute identifier by its last three arcs (each below 128): CvDPOwnOid(3, 2, 20).
constexpr CvDPOid CvDPOwnOid(uint8_t a, uint8_t b, uint8_t c) {
  const uint8_t arcs[4] = {kCvDPAttributeArc, a, b, c};
  return CvDPServiceOidFromArcs(arcs, 4);
}

// A state or method identifier by its arcs after the service arc: CvDPServiceOid(1, 9, 1).
constexpr CvDPOid CvDPServiceOid(uint8_t a, uint8_t b, uint8_t c) {
  const uint8_t arcs[3] = {a, b, c};
  return CvDPServiceOidFromArcs(arcs, 3);
}

// Encodes the arcs of any identifier (at least two; the first 0 to 2, the second below 40
// unless the first is 2) into *out. Fails with 0 when they do not fit 127 bytes or are not
// valid arcs; returns 1 on success. No accessor: a pure helper.
int32_t CvDPOidFromArcs(const uint32_t* arcs, uint32_t count, CvDPOid* out);

// Writes the dotted arcs of `oid` ("1.3.6.1...") and a terminating zero into `buffer`.
// Returns the characters written without the terminator, or -1 (buffer emptied when it has
// room) for an invalid record or a capacity too small. No accessor: a pure helper.
int32_t CvDPOidFormatDotted(const CvDPOid* oid, char* buffer, uint32_t capacity);

// Makes an OID record from `text`: dotted arcs ("1.3.6.1.4.1.32473.1.2.3.2.20") when `mode`
// allows them, or the display text of a known identifier (compared without regard to
// case) when it allows those. `language` selects the display texts (-1 the default).
// Out: *out, a new 129-byte record owned by the caller, released with CvDPOidReleaseRef.
// Fails with kCvDPErrNotAnOid when the text names no identifier.
CvDPStatus CvDPOidCreateRefBasedOnString(AccessorRef_T accessor, const CvDPText* text,
                                         int32_t language, uint32_t mode, CvDPOid** out);

// Releases a record made by the library and sets *oid to null. Null *oid is ignored.
CvDPStatus CvDPOidReleaseRef(AccessorRef_T accessor, CvDPOid** oid);

// Writes the display text of `oid` into `buffer`: at most capacityChars - 1 characters and
// a terminating zero. *closestOnly becomes 0 for the identifier's own text, 1 when only a
// closest match (the text of the longest known identifier that `oid` continues) exists. A
// text that does not fit is cut. Fails with kCvDPErrNoText when nothing matches and with
// kCvDPErrBufferTooSmall for a capacity of 0.
CvDPStatus CvDPOidInterpretRefWithClosest(AccessorRef_T accessor, const CvDPOid* oid,
                                          int32_t language, char16_t* buffer,
                                          uint32_t capacityChars, uint32_t* closestOnly);

// The exact display text of `oid` into `buffer` of *sizeBytes bytes. When it does not fit
// (or `buffer` is null), fails with kCvDPErrBufferTooSmall and sets *sizeBytes to the size
// needed, terminator included. Fails with kCvDPErrNoText when the identifier has no text
// of its own.
CvDPStatus CvDPOidInterpretRef(AccessorRef_T accessor, const CvDPOid* oid, int32_t language,
                               char16_t* buffer, uint32_t* sizeBytes);

// The display text of value `value` of the enumeration `enumeration` (an identifier whose
// values the service names, e.g. the table entry's `enumeration`). As
// CvDPOidInterpretRefWithClosest; a value the enumeration does not name fails with
// kCvDPErrNoText.
CvDPStatus CvDPOidInterpretRefValue(AccessorRef_T accessor, const CvDPOid* enumeration,
                                    uint32_t value, int32_t language, char16_t* buffer,
                                    uint32_t capacityChars, uint32_t* closestOnly);

// The value type code and multi-valued flag (0 or 1) of an attribute. Either output may be
// null. An attribute the service does not describe fails with kCvDPErrNotDescribed.
CvDPStatus CvDPOidGetAttrCharacteristics(AccessorRef_T accessor, const CvDPOid* attribute,
                                         uint32_t* valueType, uint32_t* multiValued);

// Orders two OID records by their encoded arcs (shorter first on a common prefix).
// *result is 0 when equal, negative when a comes first, positive otherwise. The tags take
// no part.
CvDPStatus CvDPOidCompare(AccessorRef_T accessor, const CvDPOid* a, const CvDPOid* b,
                          int32_t* result);

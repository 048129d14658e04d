// The identifiers the library describes itself: the accessor's table of well-known
// attributes, the service's own attribute identifiers, its states and methods, and the
// display texts of enumeration values. One data table each, in KnownIdentifiers.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// An identifier with its display text and, for attributes, its characteristics.
struct KnownIdentifier {
  CvDPOid oid;
  const char16_t* text;
  uint16_t valueType;    // 0 for identifiers that are not attributes (states, methods, arcs)
  bool multiValued;
  bool attribute;        // whether CvDPOidGetAttrCharacteristics describes it
};

// A well-known attribute: the entry `index` of the accessor's table.
struct WellKnownEntry {
  uint16_t index;
  KnownIdentifier id;
  int16_t enumerationIndex;  // entry whose OID is this entry's enumeration; -1 none
};

// A display text of one value of an enumeration (an attribute whose values are numbers).
struct EnumerationText {
  CvDPOid enumeration;
  uint32_t value;
  const char16_t* text;
};

std::span<const WellKnownEntry> WellKnownEntries();
std::span<const KnownIdentifier> OwnIdentifiers();  // own attributes, states, methods, arcs
std::span<const EnumerationText> EnumerationTexts();

// The identifier with exactly these arcs, from either table; null when unknown.
const KnownIdentifier* FindKnownIdentifier(const CvDPOid& oid);
// The known identifier that `oid` continues with the most arcs (never `oid` itself); null
// when none.
const KnownIdentifier* FindClosestKnownIdentifier(const CvDPOid& oid);
// The identifier whose display text equals `text` without regard to ASCII case.
const KnownIdentifier* FindKnownIdentifierByText(std::u16string_view text);
const char16_t* FindEnumerationText(const CvDPOid& enumeration, uint32_t value);

// Whether the encoded arcs of a and b are the same (tags ignored).
bool SameOid(const CvDPOid& a, const CvDPOid& b);
// Whether `oid` continues `prefix` with at least one more arc byte.
bool OidContinues(const CvDPOid& oid, const CvDPOid& prefix);

}  // namespace vesk::printsvc

// Encoding of identifiers: dotted text and arc lists to the bytes of an OID record and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// Encodes arcs (first 0 to 2; second below 40 unless the first is 2) into a tag-6 record.
// Nullopt when they are not valid or do not fit 127 bytes.
std::optional<CvDPOid> EncodeArcs(const uint32_t* arcs, size_t count);

// "1.3.6.1.4.1.32473.1.2.3.2.20" (ASCII digits and single dots only) to a record.
std::optional<CvDPOid> ParseDotted(std::u16string_view text);
std::optional<CvDPOid> ParseDotted(std::string_view text);

// The dotted text of a record; empty when its bytes are not a valid encoding.
std::string ToDotted(const CvDPOid& oid);

// The encoded bytes as a string key (for maps).
std::string OidKey(const CvDPOid& oid);

}  // namespace vesk::printsvc

/*
 * Converts identifiers between dotted text, arc numbers and the base-128 bytes of a record. Parsed
 * text is collected into arcs and handed to the same encoder that arc lists use, so one set of
 * range rules covers both.
 */
#include "OidCodec.h"

#include <vector>

namespace vesk::printsvc {
namespace {

// Writes one arc in groups of seven bits, highest first, with the top bit set on every byte but
// the last: 32473 becomes 0x81 0xFD 0x59. The record is left as it was when the arc does not fit.
bool Append(CvDPOid& oid, uint64_t arc) {
  uint8_t tmp[10];
  size_t n = 0;
  do {
    tmp[n++] = static_cast<uint8_t>(arc & 0x7F);
    arc >>= 7;
  } while (arc != 0);
  if (oid.length + n > sizeof oid.arcs) return false;
  while (n > 0) {
    --n;
    oid.arcs[oid.length++] = static_cast<uint8_t>(tmp[n] | (n > 0 ? 0x80 : 0));
  }
  return true;
}

template <class Char>
std::optional<CvDPOid> ParseDottedImpl(std::basic_string_view<Char> text) {
  std::vector<uint32_t> arcs;
  uint64_t current = 0;
  bool haveDigit = false;
  for (Char c : text) {
    if (c >= Char('0') && c <= Char('9')) {
      current = current * 10 + static_cast<uint64_t>(c - Char('0'));
      if (current > UINT32_MAX) return std::nullopt;
      haveDigit = true;
    } else if (c == Char('.') && haveDigit) {
      arcs.push_back(static_cast<uint32_t>(current));
      current = 0;
      haveDigit = false;
    } else {
      return std::nullopt;
    }
  }
  // Refuses empty text and a trailing dot; both end without a digit pending.
  if (!haveDigit) return std::nullopt;
  arcs.push_back(static_cast<uint32_t>(current));
  return EncodeArcs(arcs.data(), arcs.size());
}

}  // namespace

std::optional<CvDPOid> EncodeArcs(const uint32_t* arcs, size_t count) {
  if (arcs == nullptr || count < 2 || arcs[0] > 2 || (arcs[0] < 2 && arcs[1] >= 40)) {
    return std::nullopt;
  }
  CvDPOid oid{};
  oid.tag = kCvDPOidTag;
  // The first two arcs share one number: 1.3 becomes 43. The sum is 64-bit because the second arc
  // may be very large when the first is 2.
  if (!Append(oid, uint64_t{arcs[0]} * 40 + arcs[1])) return std::nullopt;
  for (size_t i = 2; i < count; ++i) {
    if (!Append(oid, arcs[i])) return std::nullopt;
  }
  return oid;
}

std::optional<CvDPOid> ParseDotted(std::u16string_view text) { return ParseDottedImpl(text); }
std::optional<CvDPOid> ParseDotted(std::string_view text) { return ParseDottedImpl(text); }

std::string ToDotted(const CvDPOid& oid) {
  if (oid.length == 0 || oid.length > sizeof oid.arcs) return {};
  std::string out;
  uint64_t arc = 0;
  bool first = true;
  for (size_t i = 0; i < oid.length; ++i) {
    arc = (arc << 7) | (oid.arcs[i] & 0x7F);
    if (arc > UINT32_MAX * uint64_t{40}) return {};
    if (oid.arcs[i] & 0x80) continue;
    if (first) {
      // From 80 up the first arc can only be 2, so 43 reads as 1.3 and 120 as 2.40.
      uint64_t top = arc < 80 ? arc / 40 : 2;
      out.append(std::to_string(top)).append(".").append(std::to_string(arc - top * 40));
      first = false;
    } else {
      out.append(".").append(std::to_string(arc));
    }
    arc = 0;
  }
  // A record whose last byte still announces a continuation is not a valid encoding.
  if (oid.arcs[oid.length - 1] & 0x80) return {};
  return out;
}

std::string OidKey(const CvDPOid& oid) {
  size_t n = oid.length > sizeof oid.arcs ? sizeof oid.arcs : oid.length;
  return std::string(reinterpret_cast<const char*>(oid.arcs), n);
}

}  // namespace vesk::printsvc

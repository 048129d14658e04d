/*
 * Converts OIDs between encoded, dotted and display-text forms, compares them and reports
 * attribute traits. Lookups between an OID and its display text try the library's table first and
 * then the names held by the current world. Calls that take an accessor need a session, while the
 * two plain converters work without one. An OID created from a string is kept in the session's
 * table until it is released; the other calls write their results into memory the caller supplies.
 */
#include "printsvc/CvDPOid.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CallGate.h"
#include "KnownIdentifiers.h"
#include "OidCodec.h"
#include "Session.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// Accepts a length from 1 up to the size of `arcs`. Later reads, such as the memcmp in
// CvDPOidCompare, rely on this bound.
bool ValidOid(const CvDPOid* oid) {
  return oid != nullptr && oid->length > 0 && oid->length <= sizeof oid->arcs;
}

// A display text: from the library's tables, or one the world names (its states, media,
// reasons...).
struct Found {
  std::u16string text;
  // True when `text` belongs to a shorter OID that the requested one continues, not to the
  // requested OID itself.
  bool closest = false;
};

// An exact match beats a closest one, wherever it is found. With `allowClosest` false, a missing
// exact match gives nullopt at once.
std::optional<Found> LookUpText(const CvDPOid& oid, bool allowClosest) {
  if (const KnownIdentifier* id = FindKnownIdentifier(oid)) return Found{id->text, false};
  // Holding the shared_ptr keeps this world, and the name map walked below, alive until the
  // function returns.
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  std::string dotted = ToDotted(oid);
  if (!dotted.empty()) {
    auto it = world->identifierNames.find(dotted);
    if (it != world->identifierNames.end()) return Found{Utf16FromUtf8(it->second), false};
  }
  if (!allowClosest) return std::nullopt;
  // The closest text: the known identifier that `oid` continues with the most arcs.
  const KnownIdentifier* best = FindClosestKnownIdentifier(oid);
  // The table's best match sets the length to beat. The test below is strict, so the table wins a
  // tie: after a table match of length 5, a world name of length 5 is passed over and one of
  // length 7 replaces it.
  size_t bestLength = best ? best->oid.length : 0;
  std::optional<Found> found;
  if (best) found = Found{best->text, true};
  for (const auto& [key, text] : world->identifierNames) {
    // World names are keyed by dotted text, so each key must be parsed before it can be compared;
    // one that does not parse is skipped.
    std::optional<CvDPOid> known = ParseDotted(key);
    if (known && known->length > bestLength && OidContinues(oid, *known)) {
      bestLength = known->length;
      found = Found{Utf16FromUtf8(text), true};
    }
  }
  return found;
}

// Cuts the text to fit and always terminates it. `capacityChars` must be at least 1, because 0
// would wrap the subtraction to a huge limit. With a capacity of 4, "Hello" is stored as "Hel" and
// the terminator.
void WriteBounded(std::u16string_view text, char16_t* buffer, uint32_t capacityChars) {
  size_t n = std::min<size_t>(text.size(), capacityChars - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
}

}  // namespace

int32_t CvDPOidFromArcs(const uint32_t* arcs, uint32_t count, CvDPOid* out) {
  if (out == nullptr) return 0;
  std::optional<CvDPOid> oid = EncodeArcs(arcs, count);
  if (!oid) return 0;
  *out = *oid;
  return 1;
}

int32_t CvDPOidFormatDotted(const CvDPOid* oid, char* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return -1;
  // Terminating the buffer first means that the failures below leave an empty string behind.
  buffer[0] = 0;
  if (!ValidOid(oid)) return -1;
  std::string dotted = ToDotted(*oid);
  // The extra 1 is for the terminator: "1.2.3" has 5 characters, needs a capacity of 6 and returns
  // 5. Text that does not fit is refused, not cut.
  if (dotted.empty() || dotted.size() + 1 > capacity) return -1;
  std::memcpy(buffer, dotted.c_str(), dotted.size() + 1);
  return static_cast<int32_t>(dotted.size());
}

// On success the session's table holds the new record, and the caller gives it back through
// CvDPOidReleaseRef. On failure `out` is not written.
CvDPStatus CvDPOidCreateRefBasedOnString(AccessorRef_T accessor, const CvDPText* text,
                                         int32_t language, uint32_t mode, CvDPOid** out) {
  CVDP_ENTER(accessor, "CvDPOidCreateRefBasedOnString",
             Cat(TextArg(text), " mode=", Num(mode)));
  (void)language;  // one language: every language gets the default texts
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (text == nullptr || out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Without this, a mode of 0 would fail both bit tests below and neither form would be tried.
  if (mode == 0) mode = kCvDPOidModeAny;
  std::u16string_view view = TextView(*text);
  std::optional<CvDPOid> oid;
  if (mode & kCvDPOidModeDotted) oid = ParseDotted(view);
  // Display text is tried only if the dotted parse gave nothing, so text that reads as a dotted
  // OID is never looked up as a name.
  if (!oid && (mode & kCvDPOidModeDisplayText) && !view.empty()) {
    if (const KnownIdentifier* id = FindKnownIdentifierByText(view)) {
      oid = id->oid;
    } else {
      for (const auto& [key, name] : vesk::CurrentWorld()->identifierNames) {
        if (NamesEqual16(Utf16FromUtf8(name), view)) {
          oid = ParseDotted(key);
          // A name can match while its key does not parse; the search then goes on, since a later
          // entry may carry the same text.
          if (oid) break;
        }
      }
    }
  }
  if (!oid) return CVDP_FAIL(accessor, kCvDPErrNotAnOid);
  auto record = std::make_unique<CvDPOid>();
  std::memset(record.get(), 0, sizeof(CvDPOid));
  *record = *oid;
  *out = session->Oids().Add(std::move(record));
  return 0;
}

CvDPStatus CvDPOidReleaseRef(AccessorRef_T accessor, CvDPOid** oid) {
  CVDP_ENTER(accessor, "CvDPOidReleaseRef", oid ? RefArg(*oid) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (oid == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (*oid == nullptr) return 0;
  // A pointer that the session's table does not hold makes the call fail, and the caller's
  // variable keeps its value.
  if (session->Oids().Take(*oid) == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *oid = nullptr;
  return 0;
}

// Text longer than the buffer is cut and the call still returns 0, whereas CvDPOidInterpretRef
// refuses a short buffer. Callers must check `closestOnly` to tell an exact text from that of a
// shorter OID.
CvDPStatus CvDPOidInterpretRefWithClosest(AccessorRef_T accessor, const CvDPOid* oid,
                                          int32_t language, char16_t* buffer,
                                          uint32_t capacityChars, uint32_t* closestOnly) {
  CVDP_ENTER(accessor, "CvDPOidInterpretRefWithClosest",
             Cat(OidArg(oid), " cap=", Num(capacityChars)));
  (void)language;
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!ValidOid(oid) || buffer == nullptr || closestOnly == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  if (capacityChars == 0) return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  std::optional<Found> found = LookUpText(*oid, true);
  if (!found) return CVDP_FAIL(accessor, kCvDPErrNoText);
  WriteBounded(found->text, buffer, capacityChars);
  *closestOnly = found->closest ? 1 : 0;
  return 0;
}

CvDPStatus CvDPOidInterpretRef(AccessorRef_T accessor, const CvDPOid* oid, int32_t language,
                               char16_t* buffer, uint32_t* sizeBytes) {
  CVDP_ENTER(accessor, "CvDPOidInterpretRef",
             Cat(OidArg(oid), " size=", sizeBytes ? Num(*sizeBytes) : "null"));
  (void)language;
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!ValidOid(oid) || sizeBytes == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::optional<Found> found = LookUpText(*oid, false);
  if (!found) return CVDP_FAIL(accessor, kCvDPErrNoText);
  // Sizes here are in bytes and include the terminator: a text of 4 characters needs (4 + 1) * 2 =
  // 10.
  auto needed = static_cast<uint32_t>((found->text.size() + 1) * sizeof(char16_t));
  // A null buffer works as a size query: the needed size is stored, yet the call still returns the
  // too-small error, so callers should expect that status before they retry.
  if (buffer == nullptr || *sizeBytes < needed) {
    *sizeBytes = needed;
    return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  }
  // Dividing gives back the text length plus 1, so nothing is cut here. `sizeBytes` is not updated
  // on success.
  WriteBounded(found->text, buffer, needed / sizeof(char16_t));
  return 0;
}

CvDPStatus CvDPOidInterpretRefValue(AccessorRef_T accessor, const CvDPOid* enumeration,
                                    uint32_t value, int32_t language, char16_t* buffer,
                                    uint32_t capacityChars, uint32_t* closestOnly) {
  CVDP_ENTER(accessor, "CvDPOidInterpretRefValue",
             Cat(OidArg(enumeration), " value=", Num(value)));
  (void)language;
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!ValidOid(enumeration) || buffer == nullptr || closestOnly == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  if (capacityChars == 0) return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  // No closest match is sought for a value, so `closestOnly` is 0 on every success.
  const char16_t* text = FindEnumerationText(*enumeration, value);
  if (text == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoText);
  WriteBounded(text, buffer, capacityChars);
  *closestOnly = 0;
  return 0;
}

CvDPStatus CvDPOidGetAttrCharacteristics(AccessorRef_T accessor, const CvDPOid* attribute,
                                         uint32_t* valueType, uint32_t* multiValued) {
  CVDP_ENTER(accessor, "CvDPOidGetAttrCharacteristics", OidArg(attribute));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!ValidOid(attribute)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const KnownIdentifier* id = FindKnownIdentifier(*attribute);
  // An identifier that is known but is not an attribute gets the same error as an unknown one. The
  // world's names are not consulted, as they carry only text.
  if (id == nullptr || !id->attribute) return CVDP_FAIL(accessor, kCvDPErrNotDescribed);
  // Both outputs are optional; a caller passes null for the one it does not need.
  if (valueType != nullptr) *valueType = id->valueType;
  if (multiValued != nullptr) *multiValued = id->multiValued ? 1 : 0;
  return 0;
}

CvDPStatus CvDPOidCompare(AccessorRef_T accessor, const CvDPOid* a, const CvDPOid* b,
                          int32_t* result) {
  CVDP_ENTER(accessor, "CvDPOidCompare", Cat(OidArg(a), " ", OidArg(b)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!ValidOid(a) || !ValidOid(b) || result == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // Encoded bytes decide first, and length matters only when the shared part is equal, so a prefix
  // sorts before its continuation. For lengths 3 and 5 with the same first three bytes, 3 - 5 = -2
  // is stored as -1.
  size_t n = std::min(a->length, b->length);
  int c = std::memcmp(a->arcs, b->arcs, n);
  if (c == 0) c = int{a->length} - int{b->length};
  *result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return 0;
}

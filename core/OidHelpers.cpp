/*
 * Copies OID records, into a caller's record or a newly allocated one, and produces local text for
 * OIDs and qualified names. The HeySetOid overloads differ in whether the target is a record or
 * the address of an owned pointer, and in whether errors are recorded. They share CopyOid and
 * CopyToOwned, so the length check and the order of allocating, copying and freeing are the same
 * for both owned forms.
 */
#include "core/OidHelpers.h"

#include <cstring>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPOid.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineOidRecordArgument = 2186;
constexpr uint32_t kLineOidPointerArgument = 2243;
constexpr uint32_t kLineOidPointerMemory = 2248;
constexpr uint32_t kLineByOidBuffer = 2130;
constexpr uint32_t kLineByOidClosest = 2157;
constexpr uint32_t kLineQualifiedArgument = 3239;
constexpr uint32_t kLineQualifiedKind = 3256;

constexpr uint8_t kMaxArcBytes = sizeof(CvDPOid::arcs);

// The caller must have checked the length against kMaxArcBytes, as memcpy trusts it. Arc bytes
// beyond the length end up zero.
void CopyOid(CvDPOid* target, const CvDPOid* source) {
  CvDPOid copy{};
  copy.tag = source->tag;
  copy.length = source->length;
  std::memcpy(copy.arcs, source->arcs, source->length);
  *target = copy;  // through a temporary, so that a record copied onto itself stays whole
}

// 0 done; 1 bad arguments; 2 allocation failed.
int CopyToOwned(CvDPOid** target, const CvDPOid* source) {
  if (target == nullptr || (source != nullptr && source->length > kMaxArcBytes)) return 1;
  CvDPOid* copy = nullptr;
  if (source != nullptr) {
    copy = static_cast<CvDPOid*>(MyMalloc(kHeyOidRecordSize));
    if (copy == nullptr) return 2;
    CopyOid(copy, source);
  }
  // Freed last, so source may be the very record that the target owns.
  MyFree(*target);
  *target = copy;
  return 0;
}

}  // namespace

int32_t HeySetOid(AccessorRef_T accessor, CvDPOid* target, const CvDPOid* source) {
  // The plain overload allocates nothing, so any failure is an argument error.
  if (HeySetOid(target, source) != 0) {
    return HeyRecordError(accessor, kErrArgument, kLineOidRecordArgument, kModule);
  }
  return 0;
}

int32_t HeySetOid(CvDPOid* target, const CvDPOid* source) {
  if (target == nullptr || source == nullptr || source->length > kMaxArcBytes) return -1;
  CopyOid(target, source);
  return 0;
}

int32_t HeySetOid(AccessorRef_T accessor, CvDPOid** target, const CvDPOid* source) {
  switch (CopyToOwned(target, source)) {
    case 0:
      return 0;
    case 1:
      return HeyRecordError(accessor, kErrArgument, kLineOidPointerArgument, kModule);
    default:
      return HeyRecordError(accessor, kErrMemory, kLineOidPointerMemory, kModule);
  }
}

int32_t HeySetOid(CvDPOid** target, const CvDPOid* source) {
  return CopyToOwned(target, source) == 0 ? 0 : -1;
}

int32_t HeySetStringByOid(AccessorRef_T accessor, char** out, const CvDPOid* oid,
                          int32_t language) {
  // A null argument has no check point of its own; it is reported where the work starts.
  if (out == nullptr || oid == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineByOidBuffer, kModule);
  }
  // 255 characters and a terminator, 512 bytes in all, which fits MyMalloc's 16-bit size.
  constexpr uint32_t kCapacity = kHeyOidTextChars + 1;
  auto* buffer = static_cast<char16_t*>(MyMalloc(kCapacity * sizeof(char16_t)));
  if (buffer == nullptr) return HeyRecordError(accessor, kErrMemory, kLineByOidBuffer, kModule);
  uint32_t closestOnly = 0;
  int32_t status =
      CvDPOidInterpretRefWithClosest(accessor, oid, language, buffer, kCapacity, &closestOnly);
  if (status == 0) {
    // Ends the text at the last element, so the conversion stays inside the buffer even if it was
    // filled completely.
    buffer[kHeyOidTextChars] = u'\0';
    // A text that is only the closest match counts as a failure, so the caller never takes it for
    // the exact name.
    status = closestOnly != 0
                 ? HeyRecordError(accessor, kErrNoExactText, kLineByOidClosest, kModule)
                 : HeyUnicodeToLocal(accessor, buffer, out);
  }
  // Reached on success and failure alike; an early return added above would leak the buffer.
  MyFree(buffer);
  return status;
}

int32_t GetCvDPQualifiedName(AccessorRef_T accessor, const CvDPQualifiedName* name, char** out) {
  if (name == nullptr || out == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineQualifiedArgument, kModule);
  }
  // Both kinds are read through the same first text; anything else is refused before that field is
  // touched.
  if (name->kind != 1 && name->kind != 2) {
    return HeyRecordError(accessor, kErrArgument, kLineQualifiedKind, kModule);
  }
  return GetCvDPText(accessor, &name->first, out);
}

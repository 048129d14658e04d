/*
 * Copies, frees, parses and prints records whose kind says whether they own an OID record or a
 * text. The functions that replace a record build the new contents in a local record first, then
 * free the target's old contents and assign, so ownership passes in one step. FreeContents is the
 * common way to release a record and always ends in the empty name. The kind must be checked
 * before it is called, because it decides which pointer is freed.
 */
#include "core/NameOrOid.h"

#include <cstring>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/CvDPTextValue.h"
#include "core/OidHelpers.h"
#include "printsvc/CvDPOid.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineSetTargetKind = 2321;
constexpr uint32_t kLineSetMemory = 2337;
constexpr uint32_t kLineSetSourceKind = 2358;
constexpr uint32_t kLineStringNull = 2391;
constexpr uint32_t kLineFreeKind = 2455;
constexpr uint32_t kLineToStringKind = 2492;

bool ValidKind(uint32_t kind) { return kind == kCvDPNameOrOidOid || kind == kCvDPNameOrOidName; }

void MakeEmptyName(CvDPNameOrOid* record) {
  record->kind = kCvDPNameOrOidName;
  record->name = CvDPText{0, nullptr};
}

// Takes any kind other than OID for a name, so callers rule out invalid kinds first. Leaving the
// empty name means that a second call only frees null.
void FreeContents(CvDPNameOrOid* record) {
  if (record->kind == kCvDPNameOrOidOid) {
    MyFree(record->oid.oid);
  } else {
    MyFree(record->name.text);
  }
  MakeEmptyName(record);
}

// Rejects what the copy could not read: a missing OID record, a length byte larger than the arcs
// array, or a non-zero text size without text. A size of 0 is fine with or without a pointer.
bool SourceUsable(const CvDPNameOrOid* source) {
  if (source->kind == kCvDPNameOrOidOid) {
    return source->oid.oid != nullptr && source->oid.oid->length <= sizeof(CvDPOid::arcs);
  }
  if (source->kind == kCvDPNameOrOidName) {
    return source->name.size == 0 || source->name.text != nullptr;
  }
  return false;
}

}  // namespace

int32_t HeySetNameOrOid(AccessorRef_T accessor, CvDPNameOrOid* target,
                        const CvDPNameOrOid* source) {
  if (target == nullptr) return 0;
  if (!ValidKind(target->kind)) {
    return HeyRecordError(accessor, kErrArgument, kLineSetTargetKind, kModule);
  }
  if (source == nullptr) {
    FreeContents(target);
    return 0;
  }
  if (!SourceUsable(source)) {
    FreeContents(target);
    return HeyRecordError(accessor, kErrArgument, kLineSetSourceKind, kModule);
  }
  // Build the copy before freeing the old contents: a failure leaves the target as it was,
  // and a source that is the target itself survives.
  CvDPNameOrOid copy{};
  if (source->kind == kCvDPNameOrOidOid) {
    copy.kind = kCvDPNameOrOidOid;
    copy.oid.oid = nullptr;
    // The overload without an accessor records nothing, so the failure is recorded once, below.
    if (HeySetOid(&copy.oid.oid, source->oid.oid) != 0) {
      return HeyRecordError(accessor, kErrMemory, kLineSetMemory, kModule);
    }
    // The two extra bytes are the tag and the length byte: 3 arc bytes give a record length of 5.
    copy.oid.length = uint32_t{source->oid.oid->length} + 2;
  } else {
    MakeEmptyName(&copy);
    if (source->name.size != 0) {
      // The size counts bytes, not characters, and no terminator is added. More than 65535 bytes
      // is refused and reported as a memory error.
      copy.name.text = static_cast<char16_t*>(HeyMallocChecked(source->name.size));
      if (copy.name.text == nullptr) {
        return HeyRecordError(accessor, kErrMemory, kLineSetMemory, kModule);
      }
      std::memcpy(copy.name.text, source->name.text, source->name.size);
      copy.name.size = source->name.size;
    }
  }
  FreeContents(target);
  *target = copy;
  return 0;
}

int32_t HeyFreeNameOrOid(AccessorRef_T accessor, CvDPNameOrOid* record) {
  if (record == nullptr || !ValidKind(record->kind)) {
    return HeyRecordError(accessor, kErrArgument, kLineFreeKind, kModule);
  }
  FreeContents(record);
  return 0;
}

int32_t HeyStringToNameOrOid(AccessorRef_T accessor, CvDPNameOrOid* target, const char* text,
                             int32_t language) {
  if (target == nullptr || text == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineStringNull, kModule);
  }
  CvDPText unicode{0, nullptr};
  // The text is converted before parsing because the parser takes the Unicode form, and the same
  // buffer becomes the name if parsing fails.
  const int32_t converted = SetCvDPText(accessor, &unicode, text);
  if (converted != 0) return converted;

  CvDPNameOrOid fresh{};
  CvDPOid* parsed = nullptr;
  // A text the library cannot read as an identifier is a name: that is not a failure.
  const bool isOid =
      CvDPOidCreateRefBasedOnString(accessor, &unicode, language, kCvDPOidModeAny, &parsed) == 0 &&
      parsed != nullptr;
  if (isOid) {
    fresh.kind = kCvDPNameOrOidOid;
    fresh.oid.oid = nullptr;
    // Our own copy goes into the record, since FreeContents will later release it with MyFree; the
    // parser's record goes back through its own release call. This overload records its own
    // errors, so the status is just passed on.
    const int32_t copied = HeySetOid(accessor, &fresh.oid.oid, parsed);
    CvDPOidReleaseRef(accessor, &parsed);
    DeleteCvDPText(&unicode);
    if (copied != 0) return copied;
    fresh.oid.length = uint32_t{fresh.oid.oid->length} + 2;
  } else {
    if (parsed != nullptr) CvDPOidReleaseRef(accessor, &parsed);
    fresh.kind = kCvDPNameOrOidName;
    // The converted text now belongs to the record, so it is deleted only on the OID path.
    fresh.name = unicode;
  }
  // A zeroed target has kind 0 and owns nothing, so there is nothing to free.
  if (ValidKind(target->kind)) FreeContents(target);
  *target = fresh;
  return 0;
}

int32_t HeyNameOrOidToString(AccessorRef_T accessor, const CvDPNameOrOid* record, char** out) {
  if (record != nullptr && record->kind == kCvDPNameOrOidOid) {
    return HeySetStringByOid(accessor, out, record->oid.oid, kCvDPDefaultLanguage);
  }
  if (record != nullptr && record->kind == kCvDPNameOrOidName) {
    return GetCvDPText(accessor, &record->name, out);
  }
  return HeyRecordError(accessor, kErrArgument, kLineToStringKind, kModule);
}

#include "core/NameOrOid.h"

#include <cstring>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OidHelpers.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineSetTargetKind = 2321;
constexpr uint32_t kLineSetMemory = 2337;
constexpr uint32_t kLineSetSourceKind = 2358;
constexpr uint32_t kLineFreeKind = 2455;

bool ValidKind(uint32_t kind) { return kind == kCvDPNameOrOidOid || kind == kCvDPNameOrOidName; }

void MakeEmptyName(CvDPNameOrOid* record) {
  record->kind = kCvDPNameOrOidName;
  record->name = CvDPText{0, nullptr};
}

void FreeContents(CvDPNameOrOid* record) {
  if (record->kind == kCvDPNameOrOidOid) {
    MyFree(record->oid.oid);
  } else {
    MyFree(record->name.text);
  }
  MakeEmptyName(record);
}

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
    if (HeySetOid(&copy.oid.oid, source->oid.oid) != 0) {
      return HeyRecordError(accessor, kErrMemory, kLineSetMemory, kModule);
    }
    copy.oid.length = uint32_t{source->oid.oid->length} + 2;
  } else {
    MakeEmptyName(&copy);
    if (source->name.size != 0) {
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

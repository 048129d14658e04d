/*
 * Reads and updates a broker's descriptive texts through the name service, and works out whether
 * the broker is running. Get and Set each derive a name service reference from brokerRef, keeping
 * it in a local HeldHandles. Get fetches four attributes as one set and copies the texts into the
 * object's members; Set gathers the non-null members into one set and submits it. Both return 0 on
 * success, or the first failing status.
 */
#include "services/BrokerIdent.h"

#include <array>

#include "attributes/HeldHandles.h"
#include "attributes/RefHelpers.h"
#include "core/CvDPTextValue.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "services/IdentityText.h"

namespace {

// The value of `entry` in `set` when it has one; null when the set lacks the attribute or
// it has no value. Other failures come back as the library's status.
CvDPStatus ValueOf(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry,
                   const CvDPAttributeValue** value) {
  *value = nullptr;
  CvDPASAVPStruct cursor{};
  CvDPStatus s =
      CvDPASSetAVPByAttributeId(accessor, set, CvDPAttrTableOid(accessor, entry), &cursor);
  // An absent attribute arrives as a failed status with its own error word; it becomes 0 here with
  // *value still null, so callers can tell "no value" from a real failure.
  if (s != 0) return accessor->errorWord == kCvDPErrAttributeAbsent ? 0 : s;
  if (cursor.value != nullptr && cursor.value->type != kCvDPTypeEmpty) *value = cursor.value;
  return 0;
}

// Entry `entry`'s text into *member, replacing it only once the copy exists.
int32_t TakeText(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry, uint32_t type,
                 char** member) {
  const CvDPAttributeValue* value = nullptr;
  if (CvDPStatus s = ValueOf(accessor, set, entry, &value)) return s;
  // A missing, empty or differently typed value counts as success and leaves the member as it was.
  if (value == nullptr || value->type != type || value->text.size == 0) return 0;
  char* fresh = nullptr;
  if (int32_t rc = GetCvDPText(accessor, &value->text, &fresh)) return rc;
  HeyReplaceString(member, fresh);
  return 0;
}

}  // namespace

BrokerIdent::BrokerIdent(AccessorRef_T accessorIn, CvDPRef_T brokerRefIn)
    : accessor(accessorIn), brokerRef(brokerRefIn) {}

// The three texts belong to this object; accessor and brokerRef are not released here.
BrokerIdent::~BrokerIdent() {
  MyFree(serverName);
  MyFree(description);
  MyFree(location);
}

int32_t BrokerIdent::Get() {
  HeldHandles h(accessor);
  if (int32_t rc = HeyCreateNSrvRefBasedOnOtherRef(accessor, brokerRef, kCvDPNSrvBroker,
                                                   &h.nameService)) {
    return rc;
  }
  // The order is free, since ValueOf looks up each result by attribute id.
  const std::array<const CvDPOid*, 4> wanted = {
      CvDPAttrTableOid(accessor, kCvDPAttrDescription),
      CvDPAttrTableOid(accessor, kCvDPAttrServerName),
      CvDPAttrTableOid(accessor, kCvDPAttrBrokerEnabled),
      CvDPAttrTableOid(accessor, kCvDPAttrLocation)};
  if (CvDPStatus s = h.MakeOidSet(wanted)) return s;
  if (CvDPStatus s = CvDPNSrvObjGetAttributeSet(accessor, h.nameService, h.oids, &h.set)) {
    return s;
  }
  if (int32_t rc = TakeText(accessor, h.set, kCvDPAttrDescription, 3, &description)) return rc;
  if (int32_t rc = TakeText(accessor, h.set, kCvDPAttrServerName, 1, &serverName)) return rc;
  if (int32_t rc = TakeText(accessor, h.set, kCvDPAttrLocation, 1, &location)) return rc;

  const CvDPAttributeValue* enabled = nullptr;
  if (CvDPStatus s = ValueOf(accessor, h.set, kCvDPAttrBrokerEnabled, &enabled)) return s;
  // Without a value, running keeps its earlier setting; a value other than 1 sets it to 0.
  if (enabled == nullptr) return 0;
  // The directory says whether the broker should run; only its answer says it does. A
  // broker that fails once is asked again before it counts as not running.
  running = 0;
  // With enabled at 1, a failed first call and a 0 from the second give running = 1. With enabled
  // at 0 neither call is made. A failed status here does not become Get's result.
  if (enabled->number == 1 && (CvDPBrkGetConnectionStatus(accessor, brokerRef) == 0 ||
                               CvDPBrkGetConnectionStatus(accessor, brokerRef) == 0)) {
    running = 1;
  }
  return 0;
}

int32_t BrokerIdent::Set() {
  HeldHandles h(accessor);
  if (int32_t rc = HeyCreateNSrvRefBasedOnOtherRef(accessor, brokerRef, kCvDPNSrvBroker,
                                                   &h.nameService)) {
    return rc;
  }
  if (CvDPStatus s = CvDPASCreateRef(accessor, 3, &h.set)) return s;
  // A null member stays out of the set, while an empty string is passed on with
  // EmptyText::Removes.
  if (description != nullptr) {
    if (int32_t rc = HeyPutIdentityText(accessor, h.set, kCvDPAttrDescription, 3, description,
                                        EmptyText::Removes)) {
      return rc;
    }
  }
  if (location != nullptr) {
    if (int32_t rc = HeyPutIdentityText(accessor, h.set, kCvDPAttrLocation, 1, location,
                                        EmptyText::Removes)) {
      return rc;
    }
  }
  // The server name differs from the other two: an empty one is passed as a value to write.
  if (serverName != nullptr) {
    if (int32_t rc = HeyPutIdentityText(accessor, h.set, kCvDPAttrServerName, 1, serverName,
                                        EmptyText::IsWritten)) {
      return rc;
    }
  }
  // Any earlier failure returns before this call, so a partly built set is never submitted.
  return CvDPNSrvModifyAttrs(accessor, h.nameService, h.set, 0);
}

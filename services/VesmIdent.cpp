/*
 * Reads a manager's identity from its directory object into owned strings and writes the editable
 * part back. Get fetches six attributes with one request and converts them one after another; for
 * the state it may also ask the manager itself. Set gathers description, location and host device
 * in one attribute set and sends it with a single call. Both keep their handles in a local
 * VesmHandles, so each early return releases them.
 */
#include "services/VesmIdent.h"

#include <cstring>
#include <string>

#include "attributes/RefHelpers.h"
#include "core/AddressFormat.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPsm.h"
#include "services/IdentityText.h"
#include "services/VesmHandles.h"

namespace {

// The running state, named by its arcs after the service arc.
constexpr CvDPOid kRunning = CvDPServiceOid(1, 9, 1);

// Comparing the lengths first keeps a longer identifier that merely begins with the running arcs
// from matching, and keeps memcmp within the arcs in use.
bool IsRunningState(const CvDPOid* oid) {
  return oid != nullptr && oid->length == kRunning.length &&
         std::memcmp(oid->arcs, kRunning.arcs, kRunning.length) == 0;
}

// Puts the cursor on the first value of `entry`. Returns 0 with *value null when the set
// lacks the attribute or it has no value of `type`; else the library's status.
CvDPStatus FirstValue(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry, uint32_t type,
                      const CvDPAttributeValue** value) {
  *value = nullptr;
  CvDPASAVPStruct avp{};
  CvDPStatus s = CvDPASSetAVPByAttributeId(accessor, set, CvDPAttrTableOid(accessor, entry), &avp);
  // The reason for the failure is taken from the accessor's error word, not from s, so no other
  // call on the accessor may come in between.
  if (s != 0) return accessor->errorWord == kCvDPErrAttributeAbsent ? 0 : s;
  // A value of another type is reported like a missing one, so callers can read the field that
  // belongs to `type` without checking again.
  if (avp.value != nullptr && avp.value->type == type) *value = avp.value;
  return 0;
}

// A text attribute's first value into *member; no value leaves it as it was.
int32_t ReadText(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry, uint32_t type,
                 char** member) {
  const CvDPAttributeValue* value = nullptr;
  if (CvDPStatus s = FirstValue(accessor, set, entry, type, &value)) return s;
  // An empty text counts as no value, so the member keeps its old text.
  if (value == nullptr || value->text.size == 0) return 0;
  // Converted into a separate pointer first, so a failed conversion does not cost the member its
  // old text.
  char* fresh = nullptr;
  if (int32_t rc = GetCvDPText(accessor, &value->text, &fresh)) return rc;
  HeyReplaceString(member, fresh);
  return 0;
}

// Each network address of kind 0 (IPX) or 1 (IP) as one line; other kinds add nothing.
int32_t CollectAddress(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  const auto* value = static_cast<const CvDPAttributeValue*>(item);
  if (value->type != kCvDPTypeNetAddress) return 0;
  const CvDPNetAddress& address = value->netAddress;
  char text[kHeyAddressTextSize] = {};
  // Stays -1 for the other kinds, which are then skipped in the same way as an address that cannot
  // be formatted.
  int32_t written = -1;
  if (address.type == 0) {
    written = HeyFormatIpxAddress(address.bytes, address.length, text, sizeof text);
  } else if (address.type == 1) {
    written = HeyFormatIpAddress(address.bytes, address.length, text, sizeof text);
  }
  if (written < 0) return 0;
  auto* lines = static_cast<std::string*>(context);
  // The line break goes before an address, not after it: two addresses give one break, and a
  // skipped address leaves no blank line.
  if (!lines->empty()) lines->push_back('\n');
  lines->append(text);
  return 0;
}

}  // namespace

VesmIdent::VesmIdent(AccessorRef_T accessorIn, CvDPRef_T managerRefIn)
    : accessor(accessorIn), managerRef(managerRefIn) {}

VesmIdent::~VesmIdent() {
  MyFree(version);
  MyFree(networkAddresses);
  MyFree(description);
  MyFree(location);
  MyFree(hostDevice);
  MyFree(state);
}

int32_t VesmIdent::Get() {
  VesmHandles h(accessor);
  if (int32_t rc = HeyCreateNSrvRefBasedOnOtherRef(accessor, managerRef, kCvDPNSrvManager,
                                                   &h.nameService)) {
    return rc;
  }
  auto entry = [&](uint32_t index) { return CvDPAttrTableOid(accessor, index); };
  if (CvDPStatus s = h.MakeOidSet({entry(kCvDPAttrDescription), entry(kCvDPAttrManagerVersion),
                                   entry(kCvDPAttrNetworkAddress), entry(kCvDPAttrHostDevice),
                                   entry(kCvDPAttrLocation), entry(kCvDPAttrManagerState)})) {
    return s;
  }
  if (CvDPStatus s = CvDPNSrvObjGetAttributeSet(accessor, h.nameService, h.oids, &h.set)) {
    return s;
  }
  // Members are replaced one by one, so a failure part way leaves the earlier ones new and the
  // later ones old. The type has to match what Set writes, 3 for the description and 1 for the
  // location, or the text would be taken as missing.
  if (int32_t rc = ReadText(accessor, h.set, kCvDPAttrDescription, 3, &description)) return rc;
  if (int32_t rc = ReadText(accessor, h.set, kCvDPAttrManagerVersion, 1, &version)) return rc;

  // Rebuilt from every value; an attribute that cannot be listed leaves no addresses.
  MyFree(networkAddresses);
  // Cleared at once, because there may be no address to store; the destructor or the HeySetString
  // below would otherwise meet a pointer that is already freed.
  networkAddresses = nullptr;
  std::string lines;
  if (CvDPASListAttrValues(accessor, h.set, entry(kCvDPAttrNetworkAddress), CollectAddress,
                           &lines) == 0 &&
      !lines.empty()) {
    if (int32_t rc = HeySetString(accessor, &networkAddresses, lines.c_str())) return rc;
  }

  const CvDPAttributeValue* value = nullptr;
  if (CvDPStatus s = FirstValue(accessor, h.set, kCvDPAttrHostDevice, kCvDPTypeQualifiedName,
                                &value)) {
    return s;
  }
  if (value != nullptr) {
    char* fresh = nullptr;
    if (int32_t rc = GetCvDPQualifiedName(accessor, &value->qualifiedName, &fresh)) return rc;
    HeyReplaceString(&hostDevice, fresh);
  }
  if (int32_t rc = ReadText(accessor, h.set, kCvDPAttrLocation, 1, &location)) return rc;

  if (CvDPStatus s = FirstValue(accessor, h.set, kCvDPAttrManagerState, kCvDPTypeOid, &value)) {
    return s;
  }
  // The state is read last, so returning here skips no other member.
  if (value == nullptr) return 0;
  const CvDPOid* shown = value->oid.oid;
  // The directory may still say running after the manager went away: ask it, once more
  // when it does not answer, and show it as not responding when it still does not.
  if (IsRunningState(shown) && CvDPPsmGetConnectionStatus(accessor, managerRef) != 0) {
    // A first failure with any error but kCvDPErrNoConnection settles the matter without a second
    // question. After kCvDPErrNoConnection, a second result of 0 keeps the running state and
    // another failure replaces it. For a state other than running the manager is not asked at all.
    if (accessor->errorWord != kCvDPErrNoConnection ||
        CvDPPsmGetConnectionStatus(accessor, managerRef) != 0) {
      shown = entry(kCvDPAttrStateUnknown);
    }
  }
  char* fresh = nullptr;
  // The text goes to `fresh` first, so on failure `state` keeps what it showed before.
  if (int32_t rc = HeySetStringByOid(accessor, &fresh, shown, kCvDPDefaultLanguage)) {
    if (rc == -1 && accessor->errorWord == kErrNoExactText) {
      return HeyRecordError(accessor, kErrNoExactText, __LINE__, kVesmModule);
    }
    return rc;
  }
  HeyReplaceString(&state, fresh);
  return 0;
}

int32_t VesmIdent::Set() {
  VesmHandles h(accessor);
  if (int32_t rc = HeyCreateNSrvRefBasedOnOtherRef(accessor, managerRef, kCvDPNSrvManager,
                                                   &h.nameService)) {
    return rc;
  }
  if (CvDPStatus s = CvDPASCreateRef(accessor, 3, &h.set)) return s;
  // Null and empty differ: a null description adds nothing to the set and leaves the directory's
  // value alone, while "" asks for the attribute to be removed.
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
  if (hostDevice != nullptr) {
    const CvDPOid* oid = CvDPAttrTableOid(accessor, kCvDPAttrHostDevice);
    if (CvDPStatus s = CvDPASAddAttribute(accessor, h.set, oid, kCvDPASOpSetValues)) return s;
    CvDPAttributeValue value{};
    value.type = kCvDPTypeQualifiedName;
    value.qualifiedName.kind = 2;
    if (int32_t rc = SetCvDPText(accessor, &value.qualifiedName.first, hostDevice)) return rc;
    CvDPStatus s = CvDPASAddAttrValue(accessor, h.set, oid, &value);
    // Freed before the status is looked at, so the text is released when the value is refused as
    // well.
    DeleteCvDPText(&value.qualifiedName.first);
    if (s != 0) return s;
  }
  // The one call carries all changes, so an error in a step above returns before the directory has
  // been written.
  return CvDPNSrvModifyAttrs(accessor, h.nameService, h.set, 0);
}

/*
 * Keeps the members of one role as a local list of names with states and carries the differences
 * back to the directory. GetList fills the list through the AddListed callback; Add and Remove
 * edit it locally; Apply turns added and removed items into two attribute sets and sends them.
 * Names read from the directory are kept in the canonical form that IsValidACLObject returns, and
 * the searches by name rely on that form. Linked lists look into each other's items, so all of
 * them have to be read before one is applied.
 */
#include "services/VeskACL.h"

#include <new>
#include <string>
#include <vector>

#include "attributes/RefHelpers.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSNames.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPOS.h"

namespace {

constexpr const char* kModule = "heyguts";
// AddListed skips values of any other type and AddMemberValue writes this one, so GetList accepts
// what Apply has written.
constexpr uint32_t kQualifiedNameType = 96;
constexpr uint32_t kQualifiedNameKind = 2;

// Everything one GetList or Apply opens, released on every path.
struct AclHandles {
  explicit AclHandles(AccessorRef_T a) : accessor(a) {}
  // Runs on early returns too, when the handles not yet opened are still null. The accessor is
  // only borrowed and stays open.
  ~AclHandles() {
    if (notification != nullptr) CvDPNtfyReleaseRef(accessor, &notification);
    CvDPASReleaseRef(accessor, &read);
    CvDPASReleaseRef(accessor, &additions);
    CvDPASReleaseRef(accessor, &removals);
    CvDPOSReleaseRef(accessor, &oids);
    if (nameService != nullptr) CvDPNSrvReleaseRef(accessor, &nameService);
    MyFree(unicode);
  }
  AclHandles(const AclHandles&) = delete;
  AclHandles& operator=(const AclHandles&) = delete;

  AccessorRef_T accessor;
  CvDPRef_T nameService = nullptr;
  CvDPRef_T notification = nullptr;
  CvDPOSRef_T oids = nullptr;
  CvDPASRef_T read = nullptr;
  CvDPASRef_T additions = nullptr;
  CvDPASRef_T removals = nullptr;
  char16_t* unicode = nullptr;
};

// Appends `name` to the role attribute of `set` as a qualified name of kind 2.
int32_t AddMemberValue(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* oid,
                       const char* name) {
  CvDPAttributeValue value{};
  value.type = kQualifiedNameType;
  value.qualifiedName.kind = kQualifiedNameKind;
  if (int32_t rc = SetCvDPText(accessor, &value.qualifiedName.first, name)) return rc;
  // The status is held in s so that the converted text is freed whether or not the set took the
  // value.
  CvDPStatus s = CvDPASAddAttrValue(accessor, set, oid, &value);
  DeleteCvDPText(&value.qualifiedName.first);
  return static_cast<int32_t>(s);
}

}  // namespace

VeskACL::VeskACL(AccessorRef_T accessorIn, CvDPRef_T objectRefIn, CvDPNSrvObjType_T objectTypeIn,
                 int32_t roleIn)
    : accessor(accessorIn),
      objectType(objectTypeIn),
      objectRef(objectRefIn),
      role(roleIn),
      list(accessorIn) {}

VeskACL::~VeskACL() = default;

// A null result makes GetList and Apply return -1 before they open a handle, and GetList before it
// empties the list.
const CvDPOid* VeskACL::RoleOid() const {
  switch (role) {
    case 0:
      return CvDPAttrTableOid(accessor, kCvDPAttrManagerRole);
    case 1:
      return CvDPAttrTableOid(accessor, kCvDPAttrOperatorRole);
    case 2:
      return CvDPAttrTableOid(accessor, kCvDPAttrUserRole);
    default:
      return nullptr;
  }
}

int32_t VeskACL::GetList() {
  const CvDPOid* oid = RoleOid();
  if (oid == nullptr) return -1;
  // Pending edits are dropped here, before the directory is asked. When a later step fails, the
  // list is empty or holds just the members read so far.
  list.CleanList();
  AclHandles h(accessor);
  if (int32_t rc = HeyCreateNSrvRefBasedOnOtherRef(accessor, objectRef, objectType,
                                                   &h.nameService)) {
    return rc;
  }
  // The set names this one role, so the other two roles are not requested.
  if (CvDPStatus s = CvDPOSCreateRef(accessor, 1, &h.oids)) return static_cast<int32_t>(s);
  if (CvDPStatus s = CvDPOSAddOid(accessor, h.oids, oid)) return static_cast<int32_t>(s);
  if (CvDPStatus s = CvDPNSrvObjGetAttributeSet(accessor, h.nameService, h.oids, &h.read)) {
    return static_cast<int32_t>(s);
  }
  CvDPStatus s = CvDPASListAttrValues(accessor, h.read, oid, AddListed, this);
  // A role nobody holds: the directory object has no values for it.
  if (s == kCvDPErrAttributeAbsent) return 0;
  return static_cast<int32_t>(s);
}

int32_t VeskACL::AddListed(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                           void* item) {
  if (index == count || item == nullptr) return 0;  // the closing call
  const auto* value = static_cast<const CvDPAttributeValue*>(item);
  if (value->type != kQualifiedNameType) return 0;
  auto* self = static_cast<VeskACL*>(context);
  char* text = nullptr;
  // A value whose text cannot be converted is passed over with 0, like a value of another type.
  if (GetCvDPText(accessor, &value->qualifiedName.first, &text) != 0 || text == nullptr) {
    MyFree(text);
    return 0;
  }
  char* canonical = nullptr;
  if (IsValidACLObject(accessor, &canonical, text) != 0) {
    MyFree(text);
    return 0;  // not a user or container: not a member
  }
  int32_t rc = 0;
  HeyListItem* member = nullptr;
  // Two stored spellings, such as CN=ops.O=acme and ops.acme, can lead to one canonical name. The
  // second then finds the first and is not added, so the member is listed once.
  if (self->list.Find(canonical, &member, HeyItemAny) != 0) {
    rc = self->list.Add(canonical, &member, HeyItemAny);
    // Marks the member as already stored, so Apply passes over it.
    if (rc == 0) member->state = kHeyStateUnchanged;
  }
  MyFree(canonical);
  MyFree(text);
  return rc;
}

int32_t VeskACL::Add(const char* name) {
  HeyListItem* item = nullptr;
  if (int32_t rc = list.DelayedAdd(name, &item, HeyItemAny)) return rc;
  // Added back while pending removal: it simply stays.
  item->state = item->state == kHeyStateModified ? kHeyStateUnchanged : kHeyStateAdded;
  return 0;
}

int32_t VeskACL::Remove(const char* name) { return list.DelayedRemove(name, HeyItemAny); }

// Brings the full name to the form members are kept in: it is converted to Unicode, abbreviated by
// the directory with canonical names switched on, converted back and looked up. An item pending
// removal can be found as well, so a caller who cares has to check its state.
int32_t VeskACL::FindByFQN(const char* fullName, HeyListItem** item) {
  if (fullName == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  const char* stripped = fullName[0] == '.' ? fullName + 1 : fullName;
  AclHandles h(accessor);
  if (int32_t rc = HeyLocalToUnicode(accessor, &h.unicode, stripped, kHeyConvertAsIs)) return rc;
  CvDSContext_T context = kCvDSNoContext;
  if (CvDPStatus s = CvDPNSrvGetNativeLodeContext(accessor, &context)) {
    return static_cast<int32_t>(s);
  }
  uint32_t flags = 0;
  if (int32_t status = CvDSGetContext(context, kCvDSCtxFlags, &flags)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, __LINE__, kModule);
  }
  const uint32_t canonicalFlags = flags | kCvDSFlagCanonicalNames;
  if (int32_t status = CvDSSetContext(context, kCvDSCtxFlags, &canonicalFlags)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, __LINE__, kModule);
  }
  char16_t abbreviated[kCvDSMaxDNBuffer] = {};
  int32_t status = CvDSAbbreviateName(context, h.unicode, abbreviated);
  // Restored before the status is checked. The context was obtained from the name service, not
  // made here, so a failed abbreviation must not leave the extra flag set in it.
  CvDSSetContext(context, kCvDSCtxFlags, &flags);
  if (status != 0) return HeyRecordErrorDetail(accessor, kErrDirectory, status, __LINE__, kModule);
  char* local = nullptr;
  if (int32_t rc = HeyUnicodeToLocal(accessor, abbreviated, &local)) return rc;
  int32_t rc = list.Find(local, item, HeyItemAny);
  // Inside a name context the abbreviation is relative, while members are kept from the
  // root: look for the name as a member is kept as well.
  if (rc != 0) {
    // For "ops.sales.acme" inside the context "sales.acme" the abbreviation can be just "ops",
    // which matches no member; this search then uses ".ops.sales.acme". Comparing with `local`
    // avoids repeating the search that has just failed.
    const std::string kept = "." + std::string(stripped);
    if (kept != local) rc = list.Find(kept.c_str(), item, HeyItemAny);
  }
  MyFree(local);
  return rc;
}

int32_t VeskACL::GetMemberCount() {
  int32_t count = 0;
  for (HeyListItem* i = list.GetFirst(); i != nullptr; i = i->next) {
    if (i->state != kHeyStateRemoved) ++count;
  }
  return count;
}

// Skips the same items as GetMemberCount, so the valid indexes are 0 to count - 1. With A
// unchanged, B pending removal and C added, the count is 2; index 1 passes A and becomes 0, skips
// B and returns C.
const char* VeskACL::GetMember(int32_t index) {
  if (index < 0) return nullptr;
  for (HeyListItem* i = list.GetFirst(); i != nullptr; i = i->next) {
    if (i->state == kHeyStateRemoved) continue;
    if (index-- == 0) return i->name;
  }
  return nullptr;
}

// The links are plain pointers that the destructor does not clear, so all three lists must stay
// alive as long as one of them may still be applied. The arguments are checked before anything is
// set, so a refused call leaves earlier links as they were.
int32_t VeskACL::SetCheckRemovalOfMemberFromLists(VeskACL* second, VeskACL* third) {
  if (objectType != kCvDPNSrvPrinter || second == nullptr || third == nullptr ||
      second == this || third == this || second == third) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  otherLists[0] = second;
  otherLists[1] = third;
  second->otherLists[0] = this;
  second->otherLists[1] = third;
  third->otherLists[0] = this;
  third->otherLists[1] = second;
  return 0;
}

// The answer comes from the local items, not from the directory: a member still waiting to be
// added already counts as holding the role.
bool VeskACL::HoldsRole(const char* name) {
  HeyListItem* item = nullptr;
  return list.Find(name, &item, HeyItemAny) == 0 && item->state != kHeyStateRemoved;
}

// The whole list is turned into sets before the first write, so a failed conversion or an
// unexpected state leaves the directory unchanged. Additions and removals are two separate writes:
// when the removals are refused, the additions have already been made.
int32_t VeskACL::Apply() {
  const CvDPOid* oid = RoleOid();
  if (oid == nullptr) return -1;
  AclHandles h(accessor);
  if (int32_t rc = HeyCreateNSrvRefBasedOnOtherRef(accessor, objectRef, objectType,
                                                   &h.nameService)) {
    return rc;
  }
  if (CvDPStatus s = CvDPASCreateRef(accessor, 1, &h.additions)) return static_cast<int32_t>(s);
  if (CvDPStatus s = CvDPASCreateRef(accessor, 1, &h.removals)) return static_cast<int32_t>(s);
  // Both sets get the attribute as soon as the list has an item, even when nothing changed. The
  // flags anyAdded and anyRemoved decide later whether a set is sent, so one without values is not
  // written.
  if (list.GetFirst() != nullptr) {
    if (CvDPStatus s = CvDPASAddAttribute(accessor, h.additions, oid, kCvDPASOpAddValues)) {
      return static_cast<int32_t>(s);
    }
    if (CvDPStatus s = CvDPASAddAttribute(accessor, h.removals, oid, kCvDPASOpRemoveValues)) {
      return static_cast<int32_t>(s);
    }
  }
  const bool linked = objectType == kCvDPNSrvPrinter && otherLists[0] != nullptr &&
                      otherLists[1] != nullptr;
  bool anyAdded = false;
  bool anyRemoved = false;
  std::vector<const char*> leaving;  // users who hold no role on the printer afterwards
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    if (item->state == kHeyStateUnchanged) continue;
    if (item->state == kHeyStateAdded) {
      if (int32_t rc = AddMemberValue(accessor, h.additions, oid, item->name)) return rc;
      anyAdded = true;
    } else if (item->state == kHeyStateRemoved) {
      // The directory matches the typeless name with every stored spelling of it.
      if (int32_t rc = AddMemberValue(accessor, h.removals, oid, item->name)) return rc;
      anyRemoved = true;
      // A user removed here who is still listed as operator keeps the profiles; if the operator
      // item is pending removal too, the user counts as leaving. A linked list that was not read
      // counts as holding nobody.
      if (linked && !otherLists[0]->HoldsRole(item->name) &&
          !otherLists[1]->HoldsRole(item->name)) {
        // Borrowed from the item; this is fine because Apply neither removes nor renames items.
        leaving.push_back(item->name);
      }
    } else {
      return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kModule);
    }
  }
  if (anyAdded) {
    if (CvDPStatus s = CvDPNSrvModifyAttrs(accessor, h.nameService, h.additions, 0)) {
      return static_cast<int32_t>(s);
    }
  }
  if (anyRemoved) {
    if (CvDPStatus s = CvDPNSrvModifyAttrs(accessor, h.nameService, h.removals, 0)) {
      return static_cast<int32_t>(s);
    }
  }
  // Profiles go only once the user is really out of the role, so a refused write leaves
  // them in place.
  for (const char* user : leaving) {
    // Opened for the first leaving user and reused for the others, so an Apply that nobody leaves
    // makes no notification reference.
    if (h.notification == nullptr) {
      if (int32_t rc = HeyCreateOtherRefBasedOnPrtRef(accessor, objectRef, kHeyRefNotification,
                                                      &h.notification)) {
        return rc;
      }
    }
    // The role changes are already written at this point. A failure ends the loop, and the users
    // after this one keep their profiles.
    if (int32_t rc = RemoveUserProfile(accessor, h.notification, user)) return rc;
  }
  return 0;
}

/*
 * Derives references to related services and directory objects from a reference already held, and
 * carries out a few tasks that need such references. The usual path is to ask a printer for one
 * attribute, take the qualified name out of the returned set and create the new reference from it.
 * Working handles and converted names are kept in a local HeldHandles, and names taken from a set
 * point into it, so they are used while that object is still in scope. The remaining functions
 * check a directory object for use in an access list, remove a user's profiles, copy a printer's
 * texts to a directory object and query roles.
 */
#include "attributes/RefHelpers.h"

#include <cstring>
#include <span>
#include <string_view>

#include "attributes/HeldHandles.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/ObjectName.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"
#include "printsvc/CvDPRes.h"
#include "printsvc/CvDPRole.h"
#include "printsvc/CvDPSrs.h"

namespace {

constexpr const char* kModule = "heyguts";
// Used by the two MigrateMODInfoForNewPO functions; the other functions here record under kModule.
constexpr const char* kPrinterModule = "prtguts";

constexpr uint32_t kLinePsmArgument = 2590;
constexpr uint32_t kLineOtherArgument = 2676;
constexpr uint32_t kLineOtherNoValue = 2722;
constexpr uint32_t kLineOtherNoValueAgain = 2763;
constexpr uint32_t kLineAclCanonical = 2966;
constexpr uint32_t kLineAclClass = 2984;
constexpr uint32_t kLineAclInfo = 2992;
constexpr uint32_t kLineAclArgument = 2940;
constexpr uint32_t kLineProfileUser = 3166;
constexpr uint32_t kLineMigrateArgument = 120;
constexpr uint32_t kLineMigrateSecond = 271;

CvDPText TextOf(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  // The length is in bytes and includes the terminator: u"abc" gives (3 + 1) * 2 = 8. The record
  // points at the caller's text, which must not be null and must outlive it.
  return {static_cast<uint32_t>((n + 1) * sizeof(char16_t)), const_cast<char16_t*>(text)};
}

// The full-name record of a qualified-name value: the first text, and for kind 2 the
// second (the tree). The texts stay the set's.
bool FullNameOf(const CvDPASAVPStruct& cursor, CvDPFullName* name) {
  if (cursor.value == nullptr || cursor.value->type != kCvDPTypeQualifiedName) return false;
  const CvDPQualifiedName& q = cursor.value->qualifiedName;
  // Other kinds, and a name without a first text, are refused, so a true result guarantees that
  // `name->name` is set. `secondPart` may still be null, even for kind 2.
  if ((q.kind != 1 && q.kind != 2) || q.first.text == nullptr) return false;
  name->word = 0;
  name->name = q.first.text;
  name->secondPart = q.kind == 2 ? q.second.text : nullptr;
  return true;
}

// Positions on `attribute`; false when the set does not hold it or it has no value.
bool HasValue(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
              CvDPASAVPStruct* cursor) {
  // The null check covers callers that pass on the result of a table lookup directly.
  if (attribute == nullptr ||
      CvDPASSetAVPByAttributeId(accessor, set, attribute, cursor) != 0) {
    return false;
  }
  return cursor->value != nullptr && cursor->value->type != kCvDPTypeEmpty;
}

}  // namespace

int32_t HeyCreatePsmRefBasedOnPrtRef(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T* out) {
  if (out == nullptr) return HeyRecordError(accessor, kErrArgument, kLinePsmArgument, kModule);
  HeldHandles opened(accessor);
  const CvDPOid* managerName = CvDPAttrTableOid(accessor, kCvDPAttrManagerName);
  const CvDPOid* wanted[] = {managerName};
  if (CvDPStatus status = opened.MakeOidSet(wanted)) return status;
  uint8_t flags = 0;
  if (CvDPStatus status = CvDPPrtGetRefType(accessor, printer, &flags)) return status;

  // The flag decides where the manager name is read: from the agent's attributes, or first from
  // the directory object behind the printer's full name.
  bool fromAgent = (flags & kCvDPRefTypeAgentAttrs) != 0;
  if (!fromAgent) {
    // The full name is written into raw bytes that are then read as a CvDPFullName, hence the
    // alignment.
    alignas(CvDPFullName) unsigned char buffer[kCvDPFullNameBufferSize];
    auto* full = reinterpret_cast<CvDPFullName*>(buffer);
    CvDPStatus status = CvDPPrtGetFQN(accessor, printer, full, sizeof buffer);
    // Each step runs only if the one before it succeeded, so `status` holds the first failure and
    // one check below serves all three.
    if (status == 0) {
      CvDPText name = TextOf(full->name);
      status = CvDPNSrvCreateRef(accessor, kCvDPNSrvPrinter, &name, &opened.nameService);
    }
    if (status == 0) {
      status = CvDPNSrvObjGetAttributeSet(accessor, opened.nameService, opened.oids, &opened.set);
    }
    if (status != 0) {
      // A workstation printer whose directory object cannot be read still has its agent.
      if (accessor->errorWord != kCvDPErrDirectoryRead || (flags & kCvDPRefTypeInstalled) == 0) {
        return status;
      }
      fromAgent = true;
    }
  }
  if (fromAgent) {
    if (CvDPStatus status = CvDPPrtGetAttributeSet(accessor, printer, opened.oids, &opened.set)) {
      return status;
    }
  }
  CvDPASAVPStruct cursor{};
  CvDPFullName name{};
  if (!HasValue(accessor, opened.set, managerName, &cursor) || !FullNameOf(cursor, &name)) {
    // A printer without a usable manager name is not an error. `*out` is left as it was, so a
    // caller has to preset it to tell this case from a created reference.
    return 0;
  }
  return CvDPPsmCreateRefBasedOnFQN(accessor, &name, out);
}

int32_t HeyCreateNSrvRefBasedOnOtherRef(AccessorRef_T accessor, CvDPRef_T ref,
                                        uint32_t objectType, CvDPRef_T* out) {
  HeldHandles opened(accessor);
  // `objectType` serves twice: for getting the name behind `ref` and as the type of the reference
  // created from it.
  if (int32_t status = opened.UnicodeNameOf(ref, objectType)) return status;
  CvDPText name = TextOf(opened.unicode);
  return CvDPNSrvCreateRef(accessor, static_cast<CvDPNSrvObjType_T>(objectType), &name, out);
}

int32_t HeyCreateOtherRefBasedOnPrtRef(AccessorRef_T accessor, CvDPRef_T printer,
                                       HeyRefTypesEnum type, CvDPRef_T* out) {
  if (printer == nullptr || out == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineOtherArgument, kModule);
  }
  const CvDPOid brokerName = CvDPOwnOid(3, 2, 20);
  // Only the resource service has an attribute of its own here. The registry, notification and
  // broker references are all created from the name in the one broker attribute.
  const CvDPOid* attribute = type == kHeyRefResource
                                 ? CvDPAttrTableOid(accessor, kCvDPAttrResourceService)
                                 : &brokerName;
  uint8_t flags = 0;
  if (CvDPStatus status = CvDPPrtGetRefType(accessor, printer, &flags)) return status;
  HeldHandles opened(accessor);
  const CvDPOid* wanted[] = {attribute};
  if (CvDPStatus status = opened.MakeOidSet(wanted)) return status;
  uint32_t noValueLine = kLineOtherNoValue;
  CvDPStatus status = CvDPPrtGetAttributeSet(accessor, printer, opened.oids, &opened.set);
  // An installed printer gets one more try after a directory read error. `noValueLine` changes
  // with it, so a later kErrNoValue record shows which of the two reads came back without a name.
  if (status != 0 && accessor->errorWord == kCvDPErrDirectoryRead &&
      (flags & kCvDPRefTypeInstalled) != 0) {
    noValueLine = kLineOtherNoValueAgain;
    status = CvDPPrtGetAttributeSet(accessor, printer, opened.oids, &opened.set);
  }
  if (status != 0) return status;
  CvDPASAVPStruct cursor{};
  CvDPFullName name{};
  if (!HasValue(accessor, opened.set, attribute, &cursor) || !FullNameOf(cursor, &name)) {
    // Unlike in HeyCreatePsmRefBasedOnPrtRef, a missing name is recorded as an error here.
    return HeyRecordError(accessor, kErrNoValue, noValueLine, kModule);
  }
  switch (type) {
    case kHeyRefRegistry: return CvDPSrsCreateRefBasedOnFQN(accessor, &name, out);
    case kHeyRefNotification: return CvDPNtfyCreateRefBasedOnFQN(accessor, &name, out);
    case kHeyRefResource: return CvDPResCreateRefBasedOnFQN(accessor, &name, out);
    case kHeyRefBroker: return CvDPBrkCreateRefBasedOnFQN(accessor, &name, out);
    // A type without a case of its own returns 0 and leaves `*out` unchanged.
    default: return 0;
  }
}

namespace {

constexpr const char16_t* kAclClasses[] = {u"User", u"Organizational Role",
                                           u"Organizational Unit", u"Organization", u"Group"};

bool IsAclClass(const char16_t* className) {
  for (const char16_t* allowed : kAclClasses) {
    // The comparison is exact, including case and spaces, so u"user" would not match.
    if (std::u16string_view(allowed) == className) return true;
  }
  return false;
}

// The checks of IsValidACLObject once the context reads canonical names.
int32_t CheckAclObject(AccessorRef_T accessor, CvDSContext_T context, const char16_t* name,
                       char** out) {
  CvDSObjectInfo_T info{};
  // Reading the object first shows that it exists before its name is converted. `*out` is written
  // only by the last call, after the class check has passed.
  if (int32_t status = CvDSReadObjectInfo(context, name, nullptr, &info)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineAclInfo, kModule);
  }
  char16_t canonical[kCvDSMaxDNBuffer] = {};
  // One character longer than the canonical buffer, because the result is written behind a leading
  // dot that is put in front here.
  char16_t typeless[kCvDSMaxDNBuffer + 1] = {};
  if (int32_t status = CvDSCanonicalizeName(context, name, canonical)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineAclCanonical, kModule);
  }
  typeless[0] = u'.';
  // A leading dot is skipped so that the result does not get two: for ".CN=a.O=b" the types are
  // removed from "CN=a.O=b", and the dot comes from `typeless[0]`.
  const char16_t* start = canonical[0] == u'.' ? canonical + 1 : canonical;
  if (int32_t status = CvDSRemoveAllTypes(context, start, typeless + 1)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineAclCanonical, kModule);
  }
  if (!IsAclClass(info.baseClass)) {
    return HeyRecordError(accessor, kErrNotFound, kLineAclClass, kModule);
  }
  return HeyUnicodeToLocal(accessor, typeless, out);
}

}  // namespace

int32_t IsValidACLObject(AccessorRef_T accessor, char** out, const char* name) {
  if (out == nullptr || name == nullptr || name[0] == 0) {
    return HeyRecordError(accessor, kErrArgument, kLineAclArgument, kModule);
  }
  HeldHandles opened(accessor);
  if (int32_t status = opened.ToUnicode(name)) return status;
  CvDSContext_T context = kCvDSNoContext;
  if (CvDPStatus status = CvDPNSrvGetNativeLodeContext(accessor, &context)) return status;
  uint32_t flags = 0;
  if (int32_t status = CvDSGetContext(context, kCvDSCtxFlags, &flags)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineAclInfo, kModule);
  }
  // The flag is added to those already set, so the context's other settings stay in force during
  // the check.
  const uint32_t canonicalFlags = flags | kCvDSFlagCanonicalNames;
  if (int32_t status = CvDSSetContext(context, kCvDSCtxFlags, &canonicalFlags)) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineAclInfo, kModule);
  }
  int32_t result = CheckAclObject(accessor, context, opened.unicode, out);
  // The context's earlier flags are put back whether the check succeeded or not. CheckAclObject is
  // a separate function so that none of its early returns can skip this step.
  CvDSSetContext(context, kCvDSCtxFlags, &flags);
  return result;
}

namespace {

int32_t RemoveListedProfile(AccessorRef_T accessor, void*, uint32_t index, uint32_t count,
                            void* item) {
  // The call with `index` equal to `count` closes the listing and carries no profile to remove.
  if (index == count || item == nullptr) return 0;
  return CvDPNtfyRemoveProfile(accessor, static_cast<CvDPProfileListItem*>(item)->profile);
}

}  // namespace

int32_t RemoveUserProfile(AccessorRef_T accessor, CvDPRef_T notification, const char* userName) {
  if (userName == nullptr || userName[0] == 0) {
    return HeyRecordError(accessor, kErrArgument, kLineProfileUser, kModule);
  }
  HeldHandles opened(accessor);
  if (int32_t status = opened.ToUnicode(userName)) return status;
  // The selection limits the listing to profiles owned by this name, and RemoveListedProfile
  // removes each one handed to it. `owner` points into `opened`, which stays in scope until the
  // listing has returned.
  CvDPProfileSelection selection{};
  selection.select = kCvDPProfileSelectOwner;
  selection.ownerForm = kCvDPProfileOwnerName;
  selection.owner = TextOf(opened.unicode);
  return CvDPNtfyListProfiles(accessor, notification, &selection, RemoveListedProfile, nullptr);
}

int32_t MigrateMODInfoForNewPO(AccessorRef_T accessor, CvDPRef_T printer,
                               const char16_t* newObject) {
  // Without an accessor there is nowhere to record an error, so a plain -3 is returned.
  if (accessor == nullptr) return -3;
  if (printer == nullptr || newObject == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineMigrateArgument, kPrinterModule);
  }
  HeldHandles opened(accessor);
  CvDPText name = TextOf(newObject);
  if (CvDPStatus status = CvDPNSrvCreateRef(accessor, kCvDPNSrvPrinter, &name,
                                            &opened.nameService)) {
    return status;
  }
  const CvDPOid* location = CvDPAttrTableOid(accessor, kCvDPAttrAgentLocation);
  const CvDPOid* description = CvDPAttrTableOid(accessor, kCvDPAttrAgentDescription);
  const CvDPOid* wanted[] = {location, description};
  if (CvDPStatus status = opened.MakeOidSet(wanted)) return status;
  if (CvDPStatus status = CvDPPrtGetAttributeSet(accessor, printer, opened.oids, &opened.set)) {
    return status;
  }
  // The agent's text goes to the directory attribute as that attribute's own text type.
  struct Copy {
    const CvDPOid* from;
    uint32_t toEntry;
    uint32_t type;
  };
  const Copy copies[] = {{description, kCvDPAttrDescription, 3},
                         {location, kCvDPAttrLocation, 1}};
  // Created only when the first text to copy turns up. If the agent holds neither text it stays
  // null, nothing is sent and the result is 0.
  CvDPASRef_T changes = nullptr;
  int32_t result = 0;
  for (const Copy& c : copies) {
    // Only an attribute the agent does not hold is skipped; a cursor the library refuses
    // otherwise ends the copy, so that a text is never dropped while success is reported.
    CvDPASAVPStruct cursor{};
    if (CvDPStatus status = CvDPASSetAVPByAttributeId(accessor, opened.set, c.from, &cursor)) {
      // Skipping leaves `result` at 0, so a missing description does not keep the location from
      // being copied.
      if (accessor->errorWord == kErrNoValue) continue;
      result = status;
      break;
    }
    if (cursor.value == nullptr || cursor.value->type == kCvDPTypeEmpty ||
        cursor.value->text.text == nullptr) {
      continue;
    }
    const CvDPOid* to = CvDPAttrTableOid(accessor, c.toEntry);
    if (changes == nullptr) result = CvDPASCreateRef(accessor, 2, &changes);
    if (result == 0) result = CvDPASAddAttribute(accessor, changes, to, kCvDPASOpDefault);
    if (result == 0) {
      CvDPAttributeValue value{};
      value.type = c.type;
      // Only the text record is copied, and it still points into `opened.set`, which is held until
      // the function ends.
      value.text = cursor.value->text;
      result = CvDPASAddAttrValue(accessor, changes, to, &value);
    }
    // A failure on either text ends the loop with `result` set, so the directory object is not
    // changed with only one of the two.
    if (result != 0) break;
  }
  if (result == 0 && changes != nullptr) {
    result = CvDPNSrvModifyAttrs(accessor, opened.nameService, changes, 1);
  }
  CvDPASReleaseRef(accessor, &changes);
  return result;
}

int32_t MigrateMODInfoForNewPO(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T newPrinter) {
  if (accessor == nullptr) return -3;
  if (printer == nullptr || newPrinter == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineMigrateSecond, kPrinterModule);
  }
  HeldHandles opened(accessor);
  if (int32_t status = opened.UnicodeNameOf(newPrinter, kCvDPNSrvPrinter)) return status;
  // The name lives in `opened`, which stays in scope for the whole call; the other overload does
  // the actual copying.
  return MigrateMODInfoForNewPO(accessor, printer, opened.unicode);
}

int32_t HeyQueryRoleMembership(AccessorRef_T accessor, uint32_t* managerRole,
                               uint32_t* operatorRole, uint32_t* userRole,
                               const char* objectName, uint32_t objectType) {
  char16_t* unicode = nullptr;
  if (int32_t status = HeyLocalToUnicode(accessor, &unicode, objectName, kHeyConvertAsIs)) {
    return status;
  }
  CvDPText name = TextOf(unicode);
  CvDPRef_T ref = nullptr;
  CvDPStatus status =
      CvDPNSrvCreateRef(accessor, static_cast<CvDPNSrvObjType_T>(objectType), &name, &ref);
  MyFree(unicode);  // the reference keeps its own copy of the name
  if (status != 0) return status;
  // `status` keeps the outcome of the query, so the reference can be destroyed below on success
  // and failure alike.
  status = CvDPNSrvQueryRoleMembership(accessor, ref, kCvDPRoleOfCurrentUser, managerRole,
                                       operatorRole, userRole);
  CvDPNSrvDestroyRef(accessor, &ref);
  return status;
}

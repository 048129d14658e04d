/*
 * Reads the names of a printer agent's support services into owned strings and writes two of them
 * back. The reference flags, fetched once by the constructor, steer what follows: the directory
 * flag makes Get go through GetDirectory first and is what lets Set write at all, while the agent
 * flag adds the manager to the attributes asked of the agent. With both flags the agent's manager
 * is read last, into the same member, so it is the one that counts.
 */
#include "printer/PrinterSupportServices.h"

#include <utility>

#include "core/DirectoryName.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kBroker = CvDPOwnOid(3, 2, 20);
// The numbers run against the names: 38 belongs to secondServiceName and 39 to firstServiceName.
// Keep the pairing the same in Get and Set.
constexpr CvDPOid kSecondService = CvDPOwnOid(3, 2, 38);
constexpr CvDPOid kFirstService = CvDPOwnOid(3, 2, 39);

}  // namespace

PrinterSupportServices::PrinterSupportServices(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef) {
  // With the flags at 0, Get leaves managerName alone and Set returns 0 without writing.
  if (CvDPPrtGetRefType(accessor, printerRef, &refFlags) != 0) refFlags = 0;
}

PrinterSupportServices::~PrinterSupportServices() {
  // A new string member has to join this list, or its string leaks.
  for (char* s : {managerName, resourceServiceName, brokerName, firstServiceName,
                  secondServiceName}) {
    MyFree(s);
  }
}

int32_t PrinterSupportServices::GetDirectory() {
  HeldNSrvRef ns(accessor);
  if (int32_t status = ns.Open(printerRef)) return status;
  const CvDPOid* manager = CvDPAttrTableOid(accessor, kCvDPAttrManagerName);
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(4, {manager, CvDPAttrTableOid(accessor, kCvDPAttrServerName)})) {
    return status;
  }
  HeldSet set(accessor);
  if (int32_t status = CvDPNSrvObjGetAttributeSet(accessor, ns.get(), oids.get(), set.out())) {
    return status;
  }
  // Holds the name as the directory gives it until it is converted. Null after a good read means
  // the object has no manager, and managerName is then cleared so that no earlier name survives.
  // There is no early return from here on, so the temporary is freed after a failure as well.
  char* name = nullptr;
  int32_t rc = ReadQualifiedName(accessor, set.get(), manager, &name);
  // The directory keeps the name with its types; hosts see it as the library keeps names.
  if (rc == 0) rc = name == nullptr ? HeySetString(&managerName, nullptr)
                                    : HeySetStringToDN(accessor, &managerName, name);
  MyFree(name);
  return rc;
}

int32_t PrinterSupportServices::Get() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  if ((refFlags & kCvDPRefTypeDirectory) != 0) {
    if (int32_t status = GetDirectory()) return status;
  }
  const bool agentManager = (refFlags & kCvDPRefTypeAgentAttrs) != 0;
  const CvDPOid* resource = CvDPAttrTableOid(accessor, kCvDPAttrResourceService);
  const CvDPOid* manager = CvDPAttrTableOid(accessor, kCvDPAttrManagerName);
  HeldOids oids(accessor);
  int32_t status =
      agentManager ? oids.Make(5, {resource, &kFirstService, &kSecondService, &kBroker, manager})
                   : oids.Make(5, {resource, &kFirstService, &kSecondService, &kBroker});
  if (status != 0) return status;
  HeldSet set(accessor);
  if ((status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) != 0) {
    return status;
  }
  if (int32_t rc = ReadQualifiedName(accessor, set.get(), resource, &resourceServiceName)) {
    return rc;
  }
  if (int32_t rc = ReadQualifiedName(accessor, set.get(), &kBroker, &brokerName)) return rc;
  if (int32_t rc = ReadQualifiedName(accessor, set.get(), &kFirstService, &firstServiceName)) {
    return rc;
  }
  if (int32_t rc = ReadQualifiedName(accessor, set.get(), &kSecondService, &secondServiceName)) {
    return rc;
  }
  if (agentManager) return ReadQualifiedName(accessor, set.get(), manager, &managerName);
  return 0;
}

int32_t PrinterSupportServices::Set() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  if ((refFlags & kCvDPRefTypeDirectory) == 0) return 0;
  HeldSet set(accessor);
  if (int32_t status = set.Create(2)) return status;
  bool added = false;
  for (auto [oid, text] : {std::pair{&kFirstService, firstServiceName},
                           std::pair{&kSecondService, secondServiceName}}) {
    // A null name is left out of the set, so null is no way to clear the agent's value. With
    // secondServiceName alone filled in, the set holds just kSecondService.
    if (text == nullptr) continue;
    if (int32_t rc = AddTextAttribute(accessor, set.get(), oid, kCvDPASOpDefault,
                                      kCvDPTypeQualifiedName, text)) {
      return rc;
    }
    added = true;
  }
  // Without a name the agent is not contacted, unlike PrinterStatistics::Reset, which sends even
  // an empty set.
  if (!added) return 0;
  return CvDPPrtModifyAttrs(accessor, printerRef, set.get(), 1);
}

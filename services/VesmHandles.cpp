/*
 * Collects the handles and the Unicode name of one manager operation, so that the destructor can
 * release whatever was opened by the time the operation ends. ToUnicode has to succeed before
 * UnicodeText or OpenAgent, since both read the converted name.
 */
#include "services/VesmHandles.h"

#include "core/Memory.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"

VesmHandles::~VesmHandles() {
  if (printer != nullptr) CvDPPrtReleaseRef(accessor_, &printer);
  if (nameService != nullptr) CvDPNSrvReleaseRef(accessor_, &nameService);
  if (set != nullptr) CvDPASReleaseRef(accessor_, &set);
  if (oids != nullptr) CvDPOSReleaseRef(accessor_, &oids);
  MyFree(unicode);
}

int32_t VesmHandles::ToUnicode(const char* name) {
  return HeyLocalToUnicode(accessor_, &unicode, name, kHeyConvertAsIs);
}

CvDPText VesmHandles::UnicodeText() const {
  uint32_t length = 0;
  while (unicode[length] != 0) ++length;
  // The size is in bytes and includes the terminator: "lp1" gives (3 + 1) * 2 = 8. The record
  // points into `unicode` and must not outlive it.
  return CvDPText{static_cast<uint32_t>((length + 1) * sizeof(char16_t)), unicode};
}

CvDPStatus VesmHandles::MakeOidSet(std::initializer_list<const CvDPOid*> wanted) {
  if (CvDPStatus s = CvDPOSCreateRef(accessor_, static_cast<int32_t>(wanted.size()), &oids)) {
    return s;
  }
  for (const CvDPOid* oid : wanted) {
    if (oid == nullptr) continue;
    if (CvDPStatus s = CvDPOSAddOid(accessor_, oids, oid)) return s;
  }
  return 0;
}

CvDPStatus VesmHandles::OpenAgent(CvDPRef_T manager) {
  CvDPText name = UnicodeText();
  return CvDPPrtCreateRefBasedOnPSM(accessor_, manager, &name, &printer);
}

#include "printsvc/CvDPPrt.h"

#include "CallGate.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPErrors.h"
#include "world/WorldRegistry.h"
#include "printsvc/CvDPRef.h"

using namespace vesk::printsvc;

CvDPStatus CvDPPrtCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateServiceRefByFQN(accessor, "CvDPPrtCreateRefBasedOnFQN", kCvDPRefPrinter, name, out);
}

CvDPStatus CvDPPrtReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPrtReleaseRef", kCvDPRefPrinter, ref);
}

CvDPStatus CvDPPrtDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPrtDestroyRef", kCvDPRefPrinter, ref);
}

CvDPStatus CvDPPrtValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  return ValidateServiceRef(accessor, "CvDPPrtValidateRef", kCvDPRefPrinter, ref);
}

CvDPStatus CvDPPrtGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize) {
  return GetServiceFQN(accessor, "CvDPPrtGetFQN", kCvDPRefPrinter, ref, buffer, bufferSize);
}

// The flags come from three facts of the world's printer: installedOnWorkstation (1),
// a non-empty directoryName (2) and agentAttributesWritable (4).
CvDPStatus CvDPPrtGetRefType(AccessorRef_T accessor, CvDPRef_T ref, uint8_t* flags) {
  CVDP_ENTER(accessor, "CvDPPrtGetRefType", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  if (flags == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  uint8_t f = 0;
  if (printer->installedOnWorkstation) f |= kCvDPRefTypeInstalled;
  if (!printer->directoryName.empty()) f |= kCvDPRefTypeDirectory;
  if (printer->agentAttributesWritable) f |= kCvDPRefTypeAgentAttrs;
  *flags = f;
  return 0;
}

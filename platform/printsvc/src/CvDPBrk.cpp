#include "printsvc/CvDPBrk.h"

#include "CallGate.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPErrors.h"
#include "world/WorldRegistry.h"
#include "printsvc/CvDPRef.h"

using namespace vesk::printsvc;

CvDPStatus CvDPBrkCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateServiceRefByFQN(accessor, "CvDPBrkCreateRefBasedOnFQN", kCvDPRefBroker, name, out);
}

CvDPStatus CvDPBrkReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPBrkReleaseRef", kCvDPRefBroker, ref);
}

CvDPStatus CvDPBrkDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPBrkDestroyRef", kCvDPRefBroker, ref);
}

CvDPStatus CvDPBrkValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  return ValidateServiceRef(accessor, "CvDPBrkValidateRef", kCvDPRefBroker, ref);
}

CvDPStatus CvDPBrkGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize) {
  return GetServiceFQN(accessor, "CvDPBrkGetFQN", kCvDPRefBroker, ref, buffer, bufferSize);
}

CvDPStatus CvDPBrkGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref) {
  CVDP_ENTER(accessor, "CvDPBrkGetConnectionStatus", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefBroker, ref, &status);
  if (live == nullptr) return status;
  const vesk::Broker* broker = vesk::CurrentWorld()->FindBroker(live->name);
  if (broker == nullptr || !broker->running) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  return 0;
}

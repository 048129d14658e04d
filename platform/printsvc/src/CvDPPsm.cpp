#include "printsvc/CvDPPsm.h"

#include "CallGate.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPErrors.h"
#include "world/WorldRegistry.h"
#include "printsvc/CvDPRef.h"

using namespace vesk::printsvc;

CvDPStatus CvDPPsmCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateServiceRefByFQN(accessor, "CvDPPsmCreateRefBasedOnFQN", kCvDPRefManager, name, out);
}

CvDPStatus CvDPPsmReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPsmReleaseRef", kCvDPRefManager, ref);
}

CvDPStatus CvDPPsmDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPsmDestroyRef", kCvDPRefManager, ref);
}

CvDPStatus CvDPPsmValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  return ValidateServiceRef(accessor, "CvDPPsmValidateRef", kCvDPRefManager, ref);
}

CvDPStatus CvDPPsmGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize) {
  return GetServiceFQN(accessor, "CvDPPsmGetFQN", kCvDPRefManager, ref, buffer, bufferSize);
}

CvDPStatus CvDPPsmGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref) {
  CVDP_ENTER(accessor, "CvDPPsmGetConnectionStatus", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefManager, ref, &status);
  if (live == nullptr) return status;
  const vesk::Manager* manager = vesk::CurrentWorld()->FindManager(live->name);
  if (manager == nullptr || !vesk::NamesEqual(manager->state, "running")) {
    return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  }
  return 0;
}

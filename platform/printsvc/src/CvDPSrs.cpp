#include "printsvc/CvDPSrs.h"

#include "BrokerServiceRef.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPRef.h"

using namespace vesk::printsvc;

CvDPStatus CvDPSrsCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateBrokerServiceRef(accessor, "CvDPSrsCreateRefBasedOnFQN", kCvDPRefRegistry, name,
                                out);
}

CvDPStatus CvDPSrsReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPSrsReleaseRef", kCvDPRefRegistry, ref);
}

CvDPStatus CvDPSrsDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPSrsDestroyRef", kCvDPRefRegistry, ref);
}

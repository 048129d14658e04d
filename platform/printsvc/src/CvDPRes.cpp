#include "printsvc/CvDPRes.h"

#include "BrokerServiceRef.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPRef.h"

using namespace vesk::printsvc;

CvDPStatus CvDPResCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateBrokerServiceRef(accessor, "CvDPResCreateRefBasedOnFQN", kCvDPRefResource, name,
                                out);
}

CvDPStatus CvDPResReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPResReleaseRef", kCvDPRefResource, ref);
}

CvDPStatus CvDPResDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPResDestroyRef", kCvDPRefResource, ref);
}

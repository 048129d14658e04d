/*
 * Makes and resolves references to a single service of a broker. Creation borrows the ordinary
 * broker reference and changes its kind; use goes from reference to broker by name, then to the
 * state of broker and service. The broker handed back is found in the caller's `world`, so the
 * caller keeps that world alive while using it.
 */
#include "BrokerServiceRef.h"

#include "CallGate.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc {

CvDPStatus CreateBrokerServiceRef(AccessorRef_T accessor, const char* call, uint32_t kind,
                                  const CvDPFullName* name, CvDPRef_T* out) {
  // A broker reference made the usual way, then marked as one of its services; the
  // broker's object type keeps it tied to the broker's existence.
  if (CvDPStatus status = CreateServiceRefByFQN(accessor, call, kCvDPRefBroker, name, out)) {
    return status;
  }
  SessionOf(accessor)->Refs().Find(*out)->kind = kind;
  return 0;
}

vesk::Broker* AnsweringBrokerService(AccessorRef_T accessor, uint32_t kind, CvDPRef_T ref,
                                     vesk::World& world, CvDPStatus* status) {
  CvDPRef* live = LiveServiceRef(accessor, kind, ref, status);
  if (live == nullptr) return nullptr;
  vesk::Broker* broker = world.FindBroker(live->name);
  if (broker == nullptr) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  // A kind that is neither registry nor notification reads the resource flag, so callers pass one
  // of the three service kinds.
  bool enabled = kind == kCvDPRefRegistry       ? broker->registry.enabled
                 : kind == kCvDPRefNotification ? broker->notification.enabled
                                                : broker->resource.enabled;
  if (!broker->running || !enabled) {
    *status = CVDP_FAIL(accessor, kCvDPErrNoConnection);
    return nullptr;
  }
  return broker;
}

}  // namespace vesk::printsvc

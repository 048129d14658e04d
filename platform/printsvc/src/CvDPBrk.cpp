/*
 * Lets clients refer to brokers and read or switch their services. The reference calls hand over
 * to the shared service-reference code with the broker kind and their own name for the log. The
 * service calls find the running broker in the current world and work on its enabled flags
 * directly. They hold the world in a shared pointer throughout, because the broker and flag
 * pointers lead into it.
 */
#include "printsvc/CvDPBrk.h"

#include <memory>
#include <vector>

#include "CallGate.h"
#include "Listing.h"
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
  // A broker that is gone counts as not connected here, while RunningBroker reports it as a bad
  // reference.
  if (broker == nullptr || !broker->running) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  return 0;
}

namespace {

// The enabled flag of one service of `broker`; null for an unknown type.
bool* ServiceFlag(vesk::Broker& broker, uint32_t serviceType) {
  switch (serviceType) {
    case kCvDPBrkServiceRegistry: return &broker.registry.enabled;
    case kCvDPBrkServiceNotification: return &broker.notification.enabled;
    case kCvDPBrkServiceResource: return &broker.resource.enabled;
    default: return nullptr;
  }
}

// The running broker behind a live broker reference; null with *status set otherwise.
vesk::Broker* RunningBroker(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                            CvDPStatus* status) {
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefBroker, ref, status);
  if (live == nullptr) return nullptr;
  vesk::Broker* broker = world.FindBroker(live->name);
  if (broker == nullptr) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  if (!broker->running) {
    *status = CVDP_FAIL(accessor, kCvDPErrNoConnection);
    return nullptr;
  }
  return broker;
}

// Shared by the enable and disable calls; `call` is the exported name, so the log and injected
// faults tell the two apart.
CvDPStatus SetServiceEnabled(AccessorRef_T accessor, const char* call, CvDPRef_T ref,
                             uint32_t serviceType, bool enabled) {
  CVDP_ENTER(accessor, call, Cat(RefArg(ref), " service=", Num(serviceType)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = RunningBroker(accessor, ref, *world, &status);
  if (broker == nullptr) return status;
  bool* flag = ServiceFlag(*broker, serviceType);
  if (flag == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // A service already in the wanted state succeeds without saving the world.
  if (*flag == enabled) return 0;
  *flag = enabled;
  // The flag is changed before saving so that the save includes it. If the save fails, `!enabled`
  // is the old value, because the equal case has already returned: a failed disable puts true
  // back.
  if (uint32_t word = SaveWorldChanges()) {
    *flag = !enabled;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

}  // namespace

CvDPStatus CvDPBrkListServices(AccessorRef_T accessor, CvDPRef_T ref, uint32_t flags,
                               CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPBrkListServices", Cat(RefArg(ref), " flags=", Num(flags)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = RunningBroker(accessor, ref, *world, &status);
  if (broker == nullptr) return status;
  // Checked after the broker, so a stopped broker gives kCvDPErrNoConnection even when the flags
  // are wrong too.
  if (flags != 0 || callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::vector<CvDPBrkServiceInfo> services;
  for (uint32_t type : {kCvDPBrkServiceRegistry, kCvDPBrkServiceNotification,
                        kCvDPBrkServiceResource}) {
    // The states are gathered before the first callback, so a service that the callback switches
    // is still listed with its earlier state.
    services.push_back({type, *ServiceFlag(*broker, type) ? kCvDPBrkServiceEnabled
                                                           : kCvDPBrkServiceDisabled});
  }
  // Each item points into the local vector, so a callback must copy what it needs beyond this
  // call.
  return RunListing(
      accessor, static_cast<uint32_t>(services.size()),
      [&](uint32_t i) -> void* { return &services[i]; }, callback, context);
}

CvDPStatus CvDPBrkEnableService(AccessorRef_T accessor, CvDPRef_T ref, uint32_t serviceType) {
  return SetServiceEnabled(accessor, "CvDPBrkEnableService", ref, serviceType, true);
}

CvDPStatus CvDPBrkDisableService(AccessorRef_T accessor, CvDPRef_T ref, uint32_t serviceType) {
  return SetServiceEnabled(accessor, "CvDPBrkDisableService", ref, serviceType, false);
}

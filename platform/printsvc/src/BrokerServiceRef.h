// References to the three services of a broker (registry, notification, resources): made
// from the broker's full name, naming the broker, valid while the broker exists.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"
#include "world/World.h"

namespace vesk::printsvc {

// Makes a reference of `kind` (kCvDPRefRegistry, kCvDPRefNotification or kCvDPRefResource)
// to the service of the broker whose directory or service name is `name->name`.
CvDPStatus CreateBrokerServiceRef(AccessorRef_T accessor, const char* call, uint32_t kind,
                                  const CvDPFullName* name, CvDPRef_T* out);

// The broker behind a live service reference of `kind` whose service answers: the broker
// must be running and the service enabled (else kCvDPErrNoConnection). Null with the
// failure recorded and *status set.
vesk::Broker* AnsweringBrokerService(AccessorRef_T accessor, uint32_t kind, CvDPRef_T ref,
                                     vesk::World& world, CvDPStatus* status);

}  // namespace vesk::printsvc

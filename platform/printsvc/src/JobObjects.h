// Jobs and documents of the current world as job and document references see them.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"
#include "world/World.h"

namespace vesk::printsvc {

// The job behind a live job reference (`kind` kCvDPRefJob) or the document behind a live
// document reference (kCvDPRefDocument) in `world`; null with the failure recorded
// (kCvDPErrBadReference) and *status set.
vesk::Job* LiveJob(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                   CvDPStatus* status);
vesk::Document* LiveDocument(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                             CvDPStatus* status);

// The job's attributes as a read gives them: what it stores, its state (entry 113) from
// its state, and its name (90) and owner (91) where it stores none.
vesk::AttributeMap JobAttributesAsRead(AccessorRef_T accessor, const vesk::Job& job);

// Reads `map` into a new set of the accessor's session (the attributes `oids` names, all
// when null). Shared by the job and document reads.
CvDPStatus ReadMapIntoNewSet(AccessorRef_T accessor, const vesk::AttributeMap& map,
                             CvDPOSRef_T oids, CvDPASRef_T* out);

}  // namespace vesk::printsvc

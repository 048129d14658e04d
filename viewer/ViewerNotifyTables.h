// The identifiers the viewer's notification profiles are made of, and the job event table
// that turns a job event into the code posted with message 1537.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// The program-notification delivery method, 1.10.7 under the service arc.
CvDPOid ProgramNotificationMethod();
// The service's shared prefix of own identifiers followed by the single arc `arc` (3 the
// printer class of detail events, 1 the job object class).
CvDPOid OwnClassOid(uint8_t arc);
// The code of the first row of the job event table whose identifier equals `event`
// (1 changed, 2 gone, 3 added, 4 read the list again); 0 when none does or for null.
uint32_t JobEventCode(const CvDPOid* event);

// The resource service family of a broker: references made from the broker's full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the resource service of the broker whose full name is `name->name` (its
// directory name, typed or typeless, or its service name; case-blind). `name->secondPart`, when
// given, must be the tree's name. Unknown brokers fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPResReleaseRef or CvDPResDestroyRef.
CvDPStatus CvDPResCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPResReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPResDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// OID sets: the identifiers a caller asks an object for.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

struct CvDPOidSet;
using CvDPOSRef_T = CvDPOidSet*;

// Creates an empty OID set. `size` is the number of identifiers the caller means to add
// (a hint: more may be added; negative for no hint). Out: *out, released with
// CvDPOSReleaseRef.
CvDPStatus CvDPOSCreateRef(AccessorRef_T accessor, int32_t size, CvDPOSRef_T* out);

// Adds a copy of `oid`. An identifier already in the set is not added twice.
CvDPStatus CvDPOSAddOid(AccessorRef_T accessor, CvDPOSRef_T set, const CvDPOid* oid);

// The number of identifiers in the set.
CvDPStatus CvDPOSGetCount(AccessorRef_T accessor, CvDPOSRef_T set, uint32_t* count);

// Releases the set and sets *set to null. A null *set is ignored.
CvDPStatus CvDPOSReleaseRef(AccessorRef_T accessor, CvDPOSRef_T* set);

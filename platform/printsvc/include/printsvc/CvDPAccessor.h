// Making and releasing the accessor: the host's context for every client call.
#pragma once

#include "printsvc/CvDPTypes.h"

// Creates an accessor for `hostName` (copied; null or empty names the local workstation).
// The accessor comes with its error record, a module-name buffer of kCvDPModuleNameSize
// bytes, a detail-text buffer of kCvDPDetailTextSize bytes, the table of well-known
// attributes and the two conversion handles (local to Unicode, Unicode to local).
// Out: *out, owned by the caller until CvDPDestroyAccessor. On failure *out is null.
CvDPStatus CvDPCreateAccessor(const char* hostName, AccessorRef_T* out);

// Releases the accessor and everything it holds, and sets *accessor to null. References,
// attribute sets and OID sets made with it must have been released before. Null or an
// empty pointer is ignored.
CvDPStatus CvDPDestroyAccessor(AccessorRef_T* accessor);

// The host name the accessor was made for ("" for the local workstation); null for a null
// accessor. The text belongs to the accessor.
const char* CvDPAccessorHostName(AccessorRef_T accessor);

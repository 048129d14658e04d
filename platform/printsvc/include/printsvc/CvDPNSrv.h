// The name service: references to the directory side of printers, managers and brokers,
// listings of them, and the directory context the name service works in.
#pragma once

#include <cstdint>

#include "directory/CvDSTypes.h"
#include "printsvc/CvDPTypes.h"

// Makes a name-service reference for the object of `type` named `name`: its full
// directory name (typed or typeless, with or without a leading ".", case-blind) or, for
// an object without a directory object, its service name. Unknown names fail with
// kCvDPErrNoSuchObject. Out: *out, released with CvDPNSrvReleaseRef or CvDPNSrvDestroyRef.
CvDPStatus CvDPNSrvCreateRef(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                             const CvDPText* name, CvDPRef_T* out);
CvDPStatus CvDPNSrvReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPNSrvDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// Lists the objects of `type` with (index, count, const CvDPText* full name): the name
// CvDPNSrvCreateRef and the CreateRefBasedOnFQN calls accept. Listing convention: CvDPLib.h.
CvDPStatus CvDPNSrvListObjects(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                               CvDPListCallback_T callback, void* context);

// The directory context handle of the accessor's name service. It belongs to the
// accessor: callers may change its settings (and put them back) but never free it.
CvDPStatus CvDPNSrvGetNativeLodeContext(AccessorRef_T accessor, CvDSContext_T* context);

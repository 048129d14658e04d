// The printer family: references to a printer and its full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the printer whose full name is `name->name` (its directory name,
// typed or typeless, or its service name; case-blind). `name->secondPart`, when given,
// must be the tree's name. Unknown names fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPPrtReleaseRef or CvDPPrtDestroyRef.
CvDPStatus CvDPPrtCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPPrtReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPPrtDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live printer reference whose printer still exists.
CvDPStatus CvDPPrtValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Fills the full-name record at the start of `buffer` (bufferSize bytes) and puts its
// characters after it in the same buffer: `name` the directory name ("CN=P1.O=Acme")
// or, without a directory object, the service name; `secondPart` the tree's name, or
// null without a directory object; `word` 0. A buffer too small for the record and both
// texts fails with kCvDPErrBufferTooSmall and leaves it untouched.
CvDPStatus CvDPPrtGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize);

// The printer reference's type flags (kCvDPRefType... of CvDPTypes.h): 1 when the printer
// is installed on the workstation, 2 when it has a directory object, 4 when its own
// attributes may be written on the agent.
CvDPStatus CvDPPrtGetRefType(AccessorRef_T accessor, CvDPRef_T ref, uint8_t* flags);

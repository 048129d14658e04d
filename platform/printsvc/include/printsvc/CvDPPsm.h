// The manager family: references to a manager and its full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the manager whose full name is `name->name` (its directory name,
// typed or typeless, or its service name; case-blind). `name->secondPart`, when given,
// must be the tree's name. Unknown names fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPPsmReleaseRef or CvDPPsmDestroyRef.
CvDPStatus CvDPPsmCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPPsmReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPPsmDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live manager reference whose manager still exists.
CvDPStatus CvDPPsmValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Fills the full-name record at the start of `buffer` (bufferSize bytes) and puts its
// characters after it in the same buffer: `name` the directory name ("CN=P1.O=Acme")
// or, without a directory object, the service name; `secondPart` the tree's name, or
// null without a directory object; `word` 0. A buffer too small for the record and both
// texts fails with kCvDPErrBufferTooSmall and leaves it untouched.
CvDPStatus CvDPPsmGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize);

// 0 when the manager answers (its state is running); kCvDPErrNoConnection otherwise.
CvDPStatus CvDPPsmGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref);

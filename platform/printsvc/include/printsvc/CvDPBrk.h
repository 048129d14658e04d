// The broker family: references to a broker and its full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the broker whose full name is `name->name` (its directory name,
// typed or typeless, or its service name; case-blind). `name->secondPart`, when given,
// must be the tree's name. Unknown names fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPBrkReleaseRef or CvDPBrkDestroyRef.
CvDPStatus CvDPBrkCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPBrkReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPBrkDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live broker reference whose broker still exists.
CvDPStatus CvDPBrkValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Fills the full-name record at the start of `buffer` (bufferSize bytes) and puts its
// characters after it in the same buffer: `name` the directory name ("CN=P1.O=Acme")
// or, without a directory object, the service name; `secondPart` the tree's name, or
// null without a directory object; `word` 0. A buffer too small for the record and both
// texts fails with kCvDPErrBufferTooSmall and leaves it untouched.
CvDPStatus CvDPBrkGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize);

// 0 when the broker answers (it is running); kCvDPErrNoConnection otherwise.
CvDPStatus CvDPBrkGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref);

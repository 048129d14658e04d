// The printer family: references to a printer and its full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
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

// Reads the printer agent's attributes that `oids` names (all of them when `oids` is null)
// into a new set; an attribute the agent does not hold is not in the set. Out: *out,
// released with CvDPASReleaseRef.
CvDPStatus CvDPPrtGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out);

// Writes `set` to the printer agent. `modifyOperator`: 0 each attribute as its operation
// word says (the default word meaning set values), 1 set values, 2 add values, 3 remove
// values; an attribute's own word other than the default wins. All attributes are written
// or none.
CvDPStatus CvDPPrtModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                              uint32_t modifyOperator);

// The document family: references to a document of a job, its attribute set and changes.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

// Makes a reference to document `documentId` (1, 2, ...) of the job behind the job
// reference `job`. A document the job does not hold fails with kCvDPErrNoSuchObject.
// Out: *out, released with CvDPDocReleaseRef or CvDPDocDestroyRef.
CvDPStatus CvDPDocCreateRefBasedOnDocId(AccessorRef_T accessor, CvDPRef_T job,
                                        uint32_t documentId, CvDPRef_T* out);
CvDPStatus CvDPDocReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPDocDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// Reads the document's attributes that `oids` names (all when null) into a new set.
// Out: *out, released with CvDPASReleaseRef.
CvDPStatus CvDPDocGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out);

// Writes `set` to the document with the operators of CvDPPrtModifyAttrs; all or nothing.
CvDPStatus CvDPDocModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                              uint32_t modifyOperator);

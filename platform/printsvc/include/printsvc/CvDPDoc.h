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

// ---------------------------------------------------------------------------------------
// Documents of a job under construction (CvDPJobCreateRef, CvDPJob.h).

// Adds a document with the attributes of `documentSet` (copied; null for none) to the job
// under construction behind `job`. `position` -1 puts it after the last document (the only
// place offered: any other value is kCvDPErrBadArgument); its id is its place, 1, 2, ....
// A job submitted already: kCvDPErrJobState. Out: *out, released with CvDPDocReleaseRef or
// CvDPDocDestroyRef.
CvDPStatus CvDPDocCreateRef(AccessorRef_T accessor, CvDPRef_T job, int32_t position,
                            CvDPASRef_T documentSet, CvDPRef_T* out);

// Reads the workstation file `path` (16-bit text) as the data of the document behind
// `document`, whose job is under construction; `flags` and `reserved` are 0. The file must
// be a regular file the user may read, with 1 to 4294967295 bytes: a FIFO, a directory, a
// device (such as /dev/zero) or a socket is never opened for reading. Each failure sets a
// word below with a detail text that names the file and says what was wrong, and leaves
// the document without data. A document that has its data already: kCvDPErrJobState.
CvDPStatus CvDPDocTransferFile(AccessorRef_T accessor, CvDPRef_T document, const CvDPText* path,
                               uint32_t flags, uint32_t reserved);

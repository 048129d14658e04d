// The job family: references to a job of a printer, its attribute set and changes to it.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

// Makes a reference to job `jobId` of the printer behind the printer reference `printer`.
// A job the printer does not hold fails with kCvDPErrNoSuchObject. Out: *out, released
// with CvDPJobReleaseRef or CvDPJobDestroyRef.
CvDPStatus CvDPJobCreateRefBasedOnJobId(AccessorRef_T accessor, CvDPRef_T printer,
                                        uint32_t jobId, CvDPRef_T* out);
CvDPStatus CvDPJobReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPJobDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live job reference whose job is still held by its printer; else
// kCvDPErrBadReference.
CvDPStatus CvDPJobValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Reads the job's attributes that `oids` names (all of them when null) into a new set.
// Out: *out, released with CvDPASReleaseRef.
CvDPStatus CvDPJobGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out);

// Writes `jobSet` to the job with `jobOperator`, and, when both `document` (a document
// reference of the same job) and `documentSet` are given, `documentSet` to that document
// with `documentOperator`. Operators as for CvDPPrtModifyAttrs (0 to 3). Either set may be
// null. All or nothing across both.
CvDPStatus CvDPJobModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T jobSet,
                              uint32_t jobOperator, CvDPRef_T document, CvDPASRef_T documentSet,
                              uint32_t documentOperator);

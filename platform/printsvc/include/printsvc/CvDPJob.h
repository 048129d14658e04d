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

// ---------------------------------------------------------------------------------------
// Job states and job operations.
//
// A job's state identifier is 1.0.10175.1.0.0.6.18.n: 1 pending (waiting to print),
// 3 held, 5 printing, 7 completed (kept only while retained), 11 paused.
constexpr CvDPOid CvDPIsoJobOid(uint8_t a, uint8_t b) {
  // 1.0 -> 40, 10175 -> 0xCF 0x3F, then 1.0.0.6.a.b
  CvDPOid oid{};
  oid.tag = kCvDPOidTag;
  const uint8_t arcs[10] = {0x28, 0xCF, 0x3F, 1, 0, 0, 6, static_cast<uint8_t>(a & 0x7F),
                            static_cast<uint8_t>(b & 0x7F), 0};
  for (int i = 0; i < 9; ++i) oid.arcs[i] = arcs[i];
  oid.length = 9;
  return oid;
}
inline constexpr CvDPOid kCvDPJobStatePending = CvDPIsoJobOid(18, 1);
inline constexpr CvDPOid kCvDPJobStateHeld = CvDPIsoJobOid(18, 3);
inline constexpr CvDPOid kCvDPJobStatePrinting = CvDPIsoJobOid(18, 5);
inline constexpr CvDPOid kCvDPJobStateCompleted = CvDPIsoJobOid(18, 7);
inline constexpr CvDPOid kCvDPJobStatePaused = CvDPIsoJobOid(18, 11);

// The job's status as a new set: entry 113 (its state identifier), entry 118 (its state
// reasons, when it has any) and own 3.0.78 (pages printed so far). Out: *out, released
// with CvDPASReleaseRef.
CvDPStatus CvDPJobGetStatus(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T* out);

// Rules every operation below follows.
//
// Who: the caller is the workstation's logged-in user. An operator of the printer is a
// user who holds its manager or operator role (CvDPNSrvQueryRoleMembership on its
// directory object), or anybody when the printer's own attributes may be written on the
// agent (reference flag 4). The owner is the user the job's owner names. Pause, resume,
// cancel, reorder, move, copy (and so reprint) are for the owner or an operator; promote
// and interrupt for an operator only. Anybody else: kCvDPErrNoRights.
//
// States: pause makes a pending, held or printing job paused (a printing job keeps the
// pages it printed and the printer goes on with the next job); resume makes a paused or
// held job pending again (it goes on from where it stopped when its turn comes). Pausing a
// paused job and resuming a pending one change nothing and succeed. A completed job can
// only be cancelled: anything else gives kCvDPErrJobState.
//
// Queue order: the printer prints the first pending job in queue order, one at a time,
// at its pages-per-minute (entry 12); a job's pages come from its size.
// - reorder(job, after): the job is placed right after job `after` of the same printer,
//   or first with after = kCvDPJobFirst. The owner who is not an operator may move a job
//   only later in the queue, never ahead of others (kCvDPErrNoRights). `after` not in the
//   queue, or the job itself: kCvDPErrNoSuchObject.
// - promote: the job becomes the next to print: placed ahead of every other job that waits
//   (printing and retained jobs keep their places); its state is left as it is.
// - interrupt: the job prints now: it goes first and starts printing at once (a held or
//   paused job is released); the job that was printing goes back to pending, keeps its
//   pages and continues after it. On a paused printer the job goes first and waits.
// - move: a printing job cannot be moved (kCvDPErrJobPrinting); the job keeps its id and
//   state and goes to the end of the target's queue; the caller's reference then names it
//   there. The printer it is on already: kCvDPErrBadArgument.
// - copy: a new job (new id, pending, owned by the caller) with the same attributes and
//   documents goes to the end of the target's queue; the source is left as it was.
//
// All or nothing: an operation checks everything first, and a change the world file
// cannot keep is taken back (kCvDPErrNoConnection). Each change raises the job events
// of the printers involved (CvDPNtfy.h).

inline constexpr uint32_t kCvDPJobFirst = 0xFFFFFFFFu;  // reorder: place the job first

CvDPStatus CvDPJobPause(AccessorRef_T accessor, CvDPRef_T job);
CvDPStatus CvDPJobResume(AccessorRef_T accessor, CvDPRef_T job);

// Cancels the `count` jobs of `jobs` (all of them or, when one is refused, none); `flags`
// is 0. On success each reference is destroyed and set to null (its job is gone).
CvDPStatus CvDPJobCancel(AccessorRef_T accessor, CvDPRef_T* jobs, uint32_t count,
                         uint32_t flags);

// Copies the job to the printer behind `printer` (the job's own printer for a reprint).
// Out: *newJob, a reference to the copy, when newJob is not null (released with
// CvDPJobReleaseRef).
CvDPStatus CvDPJobCopy(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T job,
                       CvDPRef_T* newJob);

// Moves the job behind *job to the printer behind `printer`; *job is the same reference
// afterwards and names the job on its new printer.
CvDPStatus CvDPJobMove(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T* job);

CvDPStatus CvDPJobReorder(AccessorRef_T accessor, CvDPRef_T job, uint32_t afterJobId);
CvDPStatus CvDPJobPromote(AccessorRef_T accessor, CvDPRef_T job);
CvDPStatus CvDPJobInterrupt(AccessorRef_T accessor, CvDPRef_T job);

// ---------------------------------------------------------------------------------------
// Submitting a new job: CvDPJobCreateRef makes the job (not queued yet), CvDPDocCreateRef
// adds its documents (CvDPDoc.h), CvDPDocTransferFile gives each its data, and
// CvDPJobSubmit puts the job at the end of the printer's queue.
//
// Rules:
// - A job under construction is known only to its reference: the other job calls refuse
//   it (kCvDPErrBadReference) until it is submitted, and releasing or destroying the
//   reference before that drops it without a trace.
// - The job's owner is the caller (the workstation's logged-in user). An owner attribute
//   (entry 91) in the job set that names somebody else is refused at submission
//   (kCvDPErrNoRights).
// - Submission needs at least one document and every document's data
//   (kCvDPErrJobState otherwise), and the job's size (entry 119, the sum of its documents'
//   bytes) must fit its 32-bit field (kCvDPErrDocTooLarge).
// - The queued job is "pending", has its submission time (entry 115) and its name from
//   entry 90 (else its first document's name), is announced as added (CvDPNtfy.h) and
//   prints on the clock as every other job. When the world file cannot keep it, nothing
//   is queued (kCvDPErrNoConnection) and the reference may submit again.

// Makes a new job for the printer behind `printer` with the job attributes of `jobSet`
// (copied; null for none). Out: *out, released with CvDPJobReleaseRef or
// CvDPJobDestroyRef.
CvDPStatus CvDPJobCreateRef(AccessorRef_T accessor, CvDPRef_T printer, CvDPASRef_T jobSet,
                            CvDPRef_T* out);

// Queues the job under construction behind `job`; `flags` is 0. Afterwards `job` is an
// ordinary reference to the queued job (CvDPJobCreateRefBasedOnJobId would give the same).
// A job submitted already: kCvDPErrJobState.
CvDPStatus CvDPJobSubmit(AccessorRef_T accessor, CvDPRef_T job, uint32_t flags);

/*
 * Carries out operations on queued jobs through session references that hold a printer name and
 * job id. Control operations such as pause, cancel, copy and move turn the reference into a JobKey
 * and leave it to the job service to decide whether the job exists and the caller may act.
 * Attribute reads and changes instead find the job in the current world with LiveJob and work on
 * its attribute map directly. References from an earlier world generation are refused on both
 * paths. The lookup and read helpers in the namespace also serve the document calls.
 */
#include "printsvc/CvDPJob.h"

#include <memory>

#include "AttributeSet.h"
#include "CallGate.h"
#include "JobObjects.h"
#include "JobService.h"
#include "OidCodec.h"
#include "ObjectRef.h"
#include "OidSet.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "WorldValues.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc {

namespace {

// The reference behind `ref` when it is live, of `kind` and of the current world.
CvDPRef* LiveRefOfKind(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind,
                       CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPRef* live = session->Refs().Find(ref);
  // The generation test matters because a name and id from an earlier world could happen to match
  // a different object in the present one.
  if (live == nullptr || live->kind != kind || live->generation != WorldGeneration()) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  return live;
}

}  // namespace

// Resolves a job reference to the job in `world`, or returns null with *status set. The lookup
// goes by printer name and id on each call, so a job that has since gone gives
// kCvDPErrBadReference instead of a stale pointer. The returned pointer is borrowed from `world`,
// and the caller must keep that world alive while using it.
vesk::Job* LiveJob(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                   CvDPStatus* status) {
  CvDPRef* live = LiveRefOfKind(accessor, ref, kCvDPRefJob, status);
  if (live == nullptr) return nullptr;
  vesk::Printer* printer = world.FindPrinter(live->name);
  vesk::Job* job = printer ? printer->FindJob(live->id) : nullptr;
  if (job == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
  return job;
}

// Works like LiveJob with one step more, from printer to job to document. A null at any step
// passes down the chain, so a missing printer, job or document all end in the same
// kCvDPErrBadReference.
vesk::Document* LiveDocument(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                             CvDPStatus* status) {
  CvDPRef* live = LiveRefOfKind(accessor, ref, kCvDPRefDocument, status);
  if (live == nullptr) return nullptr;
  vesk::Printer* printer = world.FindPrinter(live->name);
  vesk::Job* job = printer ? printer->FindJob(live->id) : nullptr;
  vesk::Document* document = job ? job->FindDocument(live->subId) : nullptr;
  if (document == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
  return document;
}

// Puts the attributes of `map` into a new set owned by the session and gives its reference in
// *out. A null `oids` is accepted and reaches ReadAttributes as a null selection, while a non-null
// one that the session does not know is an error.
CvDPStatus ReadMapIntoNewSet(AccessorRef_T accessor, const vesk::AttributeMap& map,
                             CvDPOSRef_T oids, CvDPASRef_T* out) {
  Session* session = SessionOf(accessor);
  CvDPOidSet* wanted = oids ? session->OidSets().Find(oids) : nullptr;
  if (out == nullptr || (oids != nullptr && wanted == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // The set joins the session only after it has been filled. On failure the unique_ptr frees it
  // and *out is not written.
  auto set = std::make_unique<CvDPAttrSet>(session);
  if (uint32_t word = ReadAttributes(map, wanted, *set)) return CVDP_FAIL(accessor, word);
  *out = session->Sets().Add(std::move(set));
  return 0;
}

// Gives a job's attributes the way a reader should see them, with state, name and owner filled in
// from the job's own fields. The additions go into a copy, so reading never changes the stored map
// or what a later save writes.
vesk::AttributeMap JobAttributesAsRead(AccessorRef_T accessor, const vesk::Job& job) {
  vesk::AttributeMap map = job.attributes;
  auto key = [&](uint32_t entry) { return ToDotted(*CvDPAttrTableOid(accessor, entry)); };
  vesk::Value state;
  state.type = kCvDPTypeOid;
  state.oid = JobStateOid(job.state);
  // The state is written over whatever the map holds, because job.state is the value that counts.
  // Name and owner below are only added when the map has none.
  map[key(kCvDPAttrJobState)] = {state};
  if (!map.contains(key(kCvDPAttrJobName))) {
    vesk::Value name;
    name.type = 6;
    name.text = job.name;
    map[key(kCvDPAttrJobName)] = {name};
  }
  // A job without an owner gets no owner attribute at all, rather than one with an empty name.
  if (!map.contains(key(kCvDPAttrJobOwner)) && !job.owner.empty()) {
    vesk::Value owner;
    owner.type = kCvDPTypeQualifiedName;
    owner.form = 2;
    owner.text = job.owner;
    // A qualified name has two parts: the user goes in text and the tree of the current world in
    // text2.
    owner.text2 = vesk::CurrentWorld()->tree;
    map[key(kCvDPAttrJobOwner)] = {owner};
  }
  return map;
}

}  // namespace vesk::printsvc

using namespace vesk::printsvc;

namespace {

// The printer and id of a live job reference (whether the job is still there is the
// service's to say).
CvDPRef* JobRefOf(AccessorRef_T accessor, CvDPRef_T ref, JobKey* key, CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  CvDPRef* live = session ? session->Refs().Find(ref) : nullptr;
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  // These are the same tests as in LiveRefOfKind, but no printer or job is looked up afterwards. A
  // reference to a job that has vanished passes, and the service reports the failure.
  if (live == nullptr || live->kind != kCvDPRefJob || live->generation != vesk::WorldGeneration()) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  key->printer = live->name;
  key->id = live->id;
  return live;
}

// The caller is the workstation user of the current world, read afresh for each operation, so a
// change of user takes effect with the next call.
JobCaller CurrentCaller() { return {vesk::CurrentWorld()->workstation.user}; }

// Shared path of the operations on a single job: resolve the reference to a key, then call `op`
// with the service, the caller and that key. `op` returns 0 or an error word, which is reported
// with CVDP_SERVICE_FAIL because it comes from the service and not from a check made here.
template <class Op>
CvDPStatus RunOnJob(AccessorRef_T accessor, CvDPRef_T ref, Op op) {
  CvDPStatus status = 0;
  JobKey key;
  if (JobRefOf(accessor, ref, &key, &status) == nullptr) return status;
  if (uint32_t word = op(TheJobService(), CurrentCaller(), key)) return CVDP_SERVICE_FAIL(accessor, word);
  return 0;
}

}  // namespace

// Asks the service for the job's present status and returns it as an attribute set. The answer is
// first laid out in a temporary map, so that it can go through the same ReadMapIntoNewSet as
// stored attributes.
CvDPStatus CvDPJobGetStatus(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPJobGetStatus", RefArg(ref));
  CvDPStatus status = 0;
  JobKey key;
  if (JobRefOf(accessor, ref, &key, &status) == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  JobStatusInfo info;
  if (uint32_t word = TheJobService().Status(key, &info)) return CVDP_SERVICE_FAIL(accessor, word);
  vesk::AttributeMap map;
  vesk::Value state;
  state.type = kCvDPTypeOid;
  state.oid = JobStateOid(info.state);
  map[ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrJobState))] = {state};
  vesk::Value pages;
  pages.type = 9;
  pages.number = info.pagesPrinted;
  map[ToDotted(CvDPOwnOid(3, 0, 78))] = {pages};
  // The entry for state reasons is only created when there is at least one, so a job without
  // reasons yields a set without that attribute instead of one with no values.
  if (!info.stateReasons.empty()) {
    std::vector<vesk::Value>& reasons = map[ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrJobStateReasons))];
    for (const std::string& dotted : info.stateReasons) {
      vesk::Value reason;
      reason.type = kCvDPTypeOid;
      reason.oid = dotted;
      reasons.push_back(std::move(reason));
    }
  }
  // The null selection is passed because the caller has no way to choose attributes in this call.
  return ReadMapIntoNewSet(accessor, map, nullptr, out);
}

CvDPStatus CvDPJobPause(AccessorRef_T accessor, CvDPRef_T job) {
  CVDP_ENTER(accessor, "CvDPJobPause", RefArg(job));
  return RunOnJob(accessor, job, [](JobService& s, const JobCaller& c, const JobKey& k) {
    return s.Pause(c, k);
  });
}

CvDPStatus CvDPJobResume(AccessorRef_T accessor, CvDPRef_T job) {
  CVDP_ENTER(accessor, "CvDPJobResume", RefArg(job));
  return RunOnJob(accessor, job, [](JobService& s, const JobCaller& c, const JobKey& k) {
    return s.Resume(c, k);
  });
}

CvDPStatus CvDPJobPromote(AccessorRef_T accessor, CvDPRef_T job) {
  CVDP_ENTER(accessor, "CvDPJobPromote", RefArg(job));
  return RunOnJob(accessor, job, [](JobService& s, const JobCaller& c, const JobKey& k) {
    return s.Promote(c, k);
  });
}

CvDPStatus CvDPJobInterrupt(AccessorRef_T accessor, CvDPRef_T job) {
  CVDP_ENTER(accessor, "CvDPJobInterrupt", RefArg(job));
  return RunOnJob(accessor, job, [](JobService& s, const JobCaller& c, const JobKey& k) {
    return s.Interrupt(c, k);
  });
}

CvDPStatus CvDPJobReorder(AccessorRef_T accessor, CvDPRef_T job, uint32_t afterJobId) {
  CVDP_ENTER(accessor, "CvDPJobReorder", Cat(RefArg(job), " after=", Num(afterJobId)));
  // Capturing afterJobId by reference is sound because RunOnJob calls the lambda before it
  // returns. The id itself is not checked here but passed to the service as given.
  return RunOnJob(accessor, job, [&](JobService& s, const JobCaller& c, const JobKey& k) {
    return s.Reorder(c, k, afterJobId);
  });
}

// Cancels a batch of jobs with one call to the service and then gives up the caller's references
// to them. If any step fails before that, the array is left as it was.
CvDPStatus CvDPJobCancel(AccessorRef_T accessor, CvDPRef_T* jobs, uint32_t count,
                         uint32_t flags) {
  // This line comes before the argument check, so it has to test jobs and count itself before
  // touching jobs[0].
  CVDP_ENTER(accessor, "CvDPJobCancel",
             Cat(jobs && count ? RefArg(jobs[0]) : std::string("null"), " count=", Num(count),
                 " flags=", Num(flags)));
  if (jobs == nullptr || count == 0 || flags != 0) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::vector<JobKey> keys(count);
  // All references are resolved before the service hears of any. With three jobs and a bad second
  // reference the call fails with none cancelled.
  for (uint32_t i = 0; i < count; ++i) {
    CvDPStatus status = 0;
    if (JobRefOf(accessor, jobs[i], &keys[i], &status) == nullptr) return status;
  }
  if (uint32_t word = TheJobService().Cancel(CurrentCaller(), keys)) {
    return CVDP_SERVICE_FAIL(accessor, word);
  }
  Session* session = SessionOf(accessor);
  for (uint32_t i = 0; i < count; ++i) {
    // An entry is set to null only when ReleaseRef reports success, so the caller can see from the
    // array which references are gone.
    if (jobs[i] != nullptr && ReleaseRef(*session, jobs[i])) jobs[i] = nullptr;
  }
  return 0;
}

CvDPStatus CvDPJobCopy(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T job,
                       CvDPRef_T* newJob) {
  CVDP_ENTER(accessor, "CvDPJobCopy", Cat(RefArg(printer), " ", RefArg(job)));
  CvDPStatus status = 0;
  CvDPRef* target = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (target == nullptr) return status;
  JobKey key;
  if (JobRefOf(accessor, job, &key, &status) == nullptr) return status;
  uint32_t id = 0;
  if (uint32_t word = TheJobService().Copy(CurrentCaller(), key, target->name, &id)) {
    return CVDP_SERVICE_FAIL(accessor, word);
  }
  // The new reference is optional. With a null newJob the job is still copied, and the caller
  // simply gets no reference to the copy.
  if (newJob != nullptr) {
    CvDPRef proto;
    proto.kind = kCvDPRefJob;
    proto.name = target->name;
    // The copy has an id of its own, assigned by the service. The reference pairs it with the
    // target printer, not with the printer the original job is on.
    proto.id = id;
    proto.generation = vesk::WorldGeneration();
    *newJob = NewRef(*SessionOf(accessor), std::move(proto));
  }
  return 0;
}

CvDPStatus CvDPJobMove(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T* job) {
  CVDP_ENTER(accessor, "CvDPJobMove", Cat(RefArg(printer), " ", job ? RefArg(*job) : "null"));
  CvDPStatus status = 0;
  CvDPRef* target = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (target == nullptr) return status;
  if (job == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  JobKey key;
  // The pointer is kept, not just the key, because the reference itself must be updated once the
  // move succeeds. If job 7 moves from printer A to B, the service is called with A and 7, and
  // afterwards the reference says B and 7. The caller's handle does not change.
  CvDPRef* live = JobRefOf(accessor, *job, &key, &status);
  if (live == nullptr) return status;
  if (uint32_t word = TheJobService().Move(CurrentCaller(), key, target->name)) {
    return CVDP_SERVICE_FAIL(accessor, word);
  }
  live->name = target->name;  // the same reference names the job where it is now
  return 0;
}

CvDPStatus CvDPJobCreateRefBasedOnJobId(AccessorRef_T accessor, CvDPRef_T printer,
                                        uint32_t jobId, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPJobCreateRefBasedOnJobId", Cat(RefArg(printer), " id=", Num(jobId)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::Printer* p = vesk::CurrentWorld()->FindPrinter(live->name);
  // The job must exist now, so a mistyped id is reported at once as kCvDPErrNoSuchObject, distinct
  // from the kCvDPErrBadReference given for a bad printer reference.
  if (p == nullptr || p->FindJob(jobId) == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  CvDPRef proto;
  proto.kind = kCvDPRefJob;
  proto.name = live->name;
  proto.id = jobId;
  proto.generation = vesk::WorldGeneration();
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

// Release and destroy go through the same helper with the same kind and differ only in the name
// they pass to it.
CvDPStatus CvDPJobReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPJobReleaseRef", kCvDPRefJob, ref);
}

CvDPStatus CvDPJobDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPJobDestroyRef", kCvDPRefJob, ref);
}

CvDPStatus CvDPJobValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  CVDP_ENTER(accessor, "CvDPJobValidateRef", RefArg(ref));
  CvDPStatus status = 0;
  // Only the status is of interest. It stays 0 when the job is found, and LiveJob sets it
  // otherwise.
  LiveJob(accessor, ref, *vesk::CurrentWorld(), &status);
  return status;
}

CvDPStatus CvDPJobGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPJobGetAttributeSet", Cat(RefArg(ref), " oids=", RefArg(oids)));
  CvDPStatus status = 0;
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Job* job = LiveJob(accessor, ref, *world, &status);
  if (job == nullptr) return status;
  // The set is built from the completed copy, so state, name and owner can be read even where the
  // stored map lacks them.
  return ReadMapIntoNewSet(accessor, JobAttributesAsRead(accessor, *job), oids, out);
}

// Changes the attributes of a job and, if wanted, of one of its documents as a single step: either
// both changes are made and saved or neither is. A null jobSet leaves the job's attributes alone,
// and the document is changed only when both `document` and `documentSet` are given.
CvDPStatus CvDPJobModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T jobSet,
                              uint32_t jobOperator, CvDPRef_T document, CvDPASRef_T documentSet,
                              uint32_t documentOperator) {
  CVDP_ENTER(accessor, "CvDPJobModifyAttrs",
             Cat(RefArg(ref), " set=", RefArg(jobSet), " op=", Num(jobOperator),
                 " doc=", RefArg(document), " docSet=", RefArg(documentSet),
                 " docOp=", Num(documentOperator)));
  CvDPStatus status = 0;
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Job* job = LiveJob(accessor, ref, *world, &status);
  if (job == nullptr) return status;
  Session* session = SessionOf(accessor);
  CvDPAttrSet* js = jobSet ? session->Sets().Find(jobSet) : nullptr;
  CvDPAttrSet* ds = documentSet ? session->Sets().Find(documentSet) : nullptr;
  if ((jobSet != nullptr && js == nullptr) || (documentSet != nullptr && ds == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  vesk::Document* doc = nullptr;
  if (document != nullptr && ds != nullptr) {
    doc = LiveDocument(accessor, document, *world, &status);
    if (doc == nullptr) return status;
    CvDPRef* docRef = session->Refs().Find(document);
    CvDPRef* jobRef = session->Refs().Find(ref);
    // The document must belong to the job being changed. A reference to a document of job 13 is
    // refused when `ref` names job 12, as is one to a job 12 on another printer.
    if (docRef->name != jobRef->name || docRef->id != jobRef->id) {
      return CVDP_FAIL(accessor, kCvDPErrBadReference);
    }
  }
  // Both maps are worked on copies so that a failure in either leaves both unchanged.
  vesk::AttributeMap jobMap = job->attributes;
  if (js != nullptr) {
    if (uint32_t word = WriteAttributes(*js, jobOperator, jobMap)) return CVDP_FAIL(accessor, word);
  }
  vesk::AttributeMap docMap = doc ? doc->attributes : vesk::AttributeMap{};
  if (doc != nullptr) {
    if (uint32_t word = WriteAttributes(*ds, documentOperator, docMap)) {
      return CVDP_FAIL(accessor, word);
    }
  }
  // From here to the save nothing can be refused, so both new maps go in together. The old ones
  // are moved aside rather than copied, ready to be put back.
  vesk::AttributeMap jobBefore = std::move(job->attributes);
  job->attributes = std::move(jobMap);
  vesk::AttributeMap docBefore;
  if (doc != nullptr) {
    docBefore = std::move(doc->attributes);
    doc->attributes = std::move(docMap);
  }
  // One save covers both changes. If it fails, both maps are restored, so memory does not show
  // attributes that were never saved.
  if (uint32_t word = SaveWorldChanges()) {
    job->attributes = std::move(jobBefore);
    if (doc != nullptr) doc->attributes = std::move(docBefore);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

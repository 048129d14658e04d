#include "printsvc/CvDPJob.h"

#include <memory>

#include "AttributeSet.h"
#include "CallGate.h"
#include "JobObjects.h"
#include "ObjectRef.h"
#include "OidSet.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "WorldValues.h"
#include "printsvc/CvDPErrors.h"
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
  if (live == nullptr || live->kind != kind || live->generation != WorldGeneration()) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  return live;
}

}  // namespace

vesk::Job* LiveJob(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                   CvDPStatus* status) {
  CvDPRef* live = LiveRefOfKind(accessor, ref, kCvDPRefJob, status);
  if (live == nullptr) return nullptr;
  vesk::Printer* printer = world.FindPrinter(live->name);
  vesk::Job* job = printer ? printer->FindJob(live->id) : nullptr;
  if (job == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
  return job;
}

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

CvDPStatus ReadMapIntoNewSet(AccessorRef_T accessor, const vesk::AttributeMap& map,
                             CvDPOSRef_T oids, CvDPASRef_T* out) {
  Session* session = SessionOf(accessor);
  CvDPOidSet* wanted = oids ? session->OidSets().Find(oids) : nullptr;
  if (out == nullptr || (oids != nullptr && wanted == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  auto set = std::make_unique<CvDPAttrSet>(session);
  if (uint32_t word = ReadAttributes(map, wanted, *set)) return CVDP_FAIL(accessor, word);
  *out = session->Sets().Add(std::move(set));
  return 0;
}

}  // namespace vesk::printsvc

using namespace vesk::printsvc;

CvDPStatus CvDPJobCreateRefBasedOnJobId(AccessorRef_T accessor, CvDPRef_T printer,
                                        uint32_t jobId, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPJobCreateRefBasedOnJobId", Cat(RefArg(printer), " id=", Num(jobId)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::Printer* p = vesk::CurrentWorld()->FindPrinter(live->name);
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

CvDPStatus CvDPJobReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPJobReleaseRef", kCvDPRefJob, ref);
}

CvDPStatus CvDPJobDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPJobDestroyRef", kCvDPRefJob, ref);
}

CvDPStatus CvDPJobValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  CVDP_ENTER(accessor, "CvDPJobValidateRef", RefArg(ref));
  CvDPStatus status = 0;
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
  return ReadMapIntoNewSet(accessor, job->attributes, oids, out);
}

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
  vesk::AttributeMap jobBefore = std::move(job->attributes);
  job->attributes = std::move(jobMap);
  vesk::AttributeMap docBefore;
  if (doc != nullptr) {
    docBefore = std::move(doc->attributes);
    doc->attributes = std::move(docMap);
  }
  if (uint32_t word = SaveWorldChanges()) {
    job->attributes = std::move(jobBefore);
    if (doc != nullptr) doc->attributes = std::move(docBefore);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

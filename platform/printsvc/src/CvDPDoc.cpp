/*
 * Makes and drops references to documents of queued jobs, and reads and changes the attributes of
 * such a document. A reference holds a printer name, job id and document id rather than a pointer,
 * so LiveDocument looks the document up again in the current world on each read or change. Reads
 * go out as a new attribute set of the session, and changes are made in the world itself and then
 * saved.
 */
#include "printsvc/CvDPDoc.h"

#include <memory>

#include "AttributeSet.h"
#include "CallGate.h"
#include "JobObjects.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "WorldValues.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

CvDPStatus CvDPDocCreateRefBasedOnDocId(AccessorRef_T accessor, CvDPRef_T job,
                                        uint32_t documentId, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPDocCreateRefBasedOnDocId",
             Cat(RefArg(job), " id=", Num(documentId)));
  CvDPStatus status = 0;
  vesk::Job* j = LiveJob(accessor, job, *vesk::CurrentWorld(), &status);
  if (j == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (j->FindDocument(documentId) == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  Session* session = SessionOf(accessor);
  // Copying the job's reference carries over its printer name, job id and generation, so only the
  // kind and document id have to change. For document 2 of job 12 the result still says job 12,
  // with subId 2.
  CvDPRef proto = *session->Refs().Find(job);
  proto.kind = kCvDPRefDocument;
  proto.subId = documentId;
  // A document of a queued job has no construction data. With data left empty, PendingRef answers
  // kCvDPErrJobState to an attempt to transfer a file into it.
  proto.data.reset();
  *out = NewRef(*session, std::move(proto));
  return 0;
}

CvDPStatus CvDPDocReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPDocReleaseRef", kCvDPRefDocument, ref);
}

CvDPStatus CvDPDocDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPDocDestroyRef", kCvDPRefDocument, ref);
}

CvDPStatus CvDPDocGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPDocGetAttributeSet", Cat(RefArg(ref), " oids=", RefArg(oids)));
  CvDPStatus status = 0;
  // Holding the shared pointer keeps this world alive while the raw document pointer into it is in
  // use.
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Document* document = LiveDocument(accessor, ref, *world, &status);
  if (document == nullptr) return status;
  return ReadMapIntoNewSet(accessor, document->attributes, oids, out);
}

CvDPStatus CvDPDocModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                              uint32_t modifyOperator) {
  CVDP_ENTER(accessor, "CvDPDocModifyAttrs",
             Cat(RefArg(ref), " set=", RefArg(set), " op=", Num(modifyOperator)));
  CvDPStatus status = 0;
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Document* document = LiveDocument(accessor, ref, *world, &status);
  if (document == nullptr) return status;
  CvDPAttrSet* s = SessionOf(accessor)->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::AttributeMap before = document->attributes;
  if (uint32_t word = WriteAttributes(*s, modifyOperator, document->attributes)) {
    return CVDP_FAIL(accessor, word);
  }
  if (uint32_t word = SaveWorldChanges()) {
    // A change that could not be saved must not stay visible in memory, so the earlier attributes
    // go back.
    document->attributes = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

/*
 * Checks, identifies and frees the references a session holds. The handle a caller passes is
 * looked up before its data is read, and freeing goes through ReleaseRef.
 */
#include "printsvc/CvDPRef.h"

#include "CallGate.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "printsvc/CvDPErrors.h"

using namespace vesk::printsvc;

CvDPStatus CvDPRefValidate(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind) {
  CVDP_ENTER(accessor, "CvDPRefValidate", Cat(RefArg(ref), " kind=", Num(kind)));
  CvDPStatus status = 0;
  LiveServiceRef(accessor, kind, ref, &status);
  return status;
}

CvDPStatus CvDPRefGetKind(AccessorRef_T accessor, CvDPRef_T ref, uint32_t* kind) {
  CVDP_ENTER(accessor, "CvDPRefGetKind", RefArg(ref));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  CvDPRef* live = session->Refs().Find(ref);
  // The reference is tested before the out pointer, so a dead handle reports kCvDPErrBadReference
  // even when kind is null.
  if (live == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  if (kind == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *kind = live->kind;
  return 0;
}

CvDPStatus CvDPRefRelease(AccessorRef_T accessor, CvDPRef_T* ref) {
  CVDP_ENTER(accessor, "CvDPRefRelease", ref ? RefArg(*ref) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (ref == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // A null handle counts as already released. Success nulls the caller's variable, so repeating
  // the call with that variable returns 0.
  if (*ref == nullptr) return 0;
  if (!ReleaseRef(*session, *ref)) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  *ref = nullptr;
  return 0;
}

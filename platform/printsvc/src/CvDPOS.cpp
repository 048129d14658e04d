/*
 * Keeps sets of OIDs that a session owns and callers reach through a reference. Creating a set
 * puts it in the session's table, and later calls look the reference up there again, so adding and
 * counting work only between create and release. A set pairs a vector of OIDs with a set of keys:
 * the keys settle membership and duplicates, the vector gives the count, and both must grow
 * together.
 */
#include "printsvc/CvDPOS.h"

#include <string>

#include "CallGate.h"
#include "KnownIdentifiers.h"
#include "OidCodec.h"
#include "OidSet.h"
#include "Session.h"
#include "printsvc/CvDPErrors.h"

using namespace vesk::printsvc;

bool CvDPOidSet::Contains(const CvDPOid& oid) const { return keys.count(OidKey(oid)) != 0; }

namespace {
// Leaves `status` untouched on success, so callers start it at 0 and read it only when the result
// is null.
CvDPOidSet* LiveOidSet(AccessorRef_T accessor, CvDPOSRef_T set, CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPOidSet* s = session->OidSets().Find(set);
  if (s == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadArgument);
  return s;
}
}  // namespace

CvDPStatus CvDPOSCreateRef(AccessorRef_T accessor, int32_t size, CvDPOSRef_T* out) {
  CVDP_ENTER(accessor, "CvDPOSCreateRef", Cat("size=", Num(size)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  auto set = std::make_unique<CvDPOidSet>();
  // The size is only a reservation hint. Skipping values below 1 also keeps a negative number from
  // turning into a huge size_t.
  if (size > 0) set->oids.reserve(static_cast<size_t>(size));
  *out = session->OidSets().Add(std::move(set));
  return 0;
}

CvDPStatus CvDPOSAddOid(AccessorRef_T accessor, CvDPOSRef_T set, const CvDPOid* oid) {
  CVDP_ENTER(accessor, "CvDPOSAddOid", OidArg(oid));
  CvDPStatus status = 0;
  CvDPOidSet* s = LiveOidSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (oid == nullptr || oid->length == 0 || oid->length > sizeof oid->arcs) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // A duplicate fails the insert; the call still returns 0 and the count stays the same.
  if (s->keys.insert(OidKey(*oid)).second) {
    CvDPOid copy{};
    copy.tag = oid->tag;
    copy.length = oid->length;
    std::copy(oid->arcs, oid->arcs + oid->length, copy.arcs);
    s->oids.push_back(copy);
  }
  return 0;
}

CvDPStatus CvDPOSGetCount(AccessorRef_T accessor, CvDPOSRef_T set, uint32_t* count) {
  CVDP_ENTER(accessor, "CvDPOSGetCount", RefArg(set));
  CvDPStatus status = 0;
  CvDPOidSet* s = LiveOidSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (count == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *count = static_cast<uint32_t>(s->oids.size());
  return 0;
}

CvDPStatus CvDPOSReleaseRef(AccessorRef_T accessor, CvDPOSRef_T* set) {
  CVDP_ENTER(accessor, "CvDPOSReleaseRef", set ? RefArg(*set) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (set == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Releasing a null reference succeeds, so repeating a release through the same variable returns
  // 0.
  if (*set == nullptr) return 0;
  if (session->OidSets().Take(*set) == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *set = nullptr;
  return 0;
}

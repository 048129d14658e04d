/*
 * Makes, copies and frees references through the owning session's table, which decides whether a
 * handle is live, and gives references a fixed order.
 */
#include "ObjectRef.h"

#include "Session.h"

namespace vesk::printsvc {

CvDPRef_T NewRef(Session& session, CvDPRef proto) {
  proto.session = &session;
  return session.Refs().Add(std::make_unique<CvDPRef>(std::move(proto)));
}

CvDPRef_T DuplicateRef(Session& session, CvDPRef_T ref) {
  CvDPRef* live = session.Refs().Find(ref);
  if (live == nullptr) return nullptr;
  return NewRef(session, *live);
}

bool ReleaseRef(Session& session, CvDPRef_T ref) { return session.Refs().Take(ref) != nullptr; }

int32_t CompareRefs(CvDPRef_T a, CvDPRef_T b) {
  // A null sorts before a reference and two nulls are equal: a null against a set b gives 0 - 1 =
  // -1.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  if (int c = a->name.compare(b->name)) return c < 0 ? -1 : 1;
  if (a->id != b->id) return a->id < b->id ? -1 : 1;
  if (a->subId != b->subId) return a->subId < b->subId ? -1 : 1;
  return 0;
}

}  // namespace vesk::printsvc

// What is behind an opaque CvDPRef_T: the kind of object, which object of the world it
// names, and the session that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {
class Session;
}

struct CvDPRef {
  uint32_t kind = 0;        // CvDPRefKind
  uint32_t objectType = 0;  // name-service references: CvDPNSrvObjType_T
  std::string name;         // the service object's name in the world (printer, manager, broker)
  uint32_t id = 0;          // job, document or profile id where the kind has one
  uint32_t subId = 0;       // document id of a document reference
  uint64_t generation = 0;  // the world generation it was made in
  std::shared_ptr<void> data;  // family-owned extra state, shared by duplicates
  vesk::printsvc::Session* session = nullptr;
};

namespace vesk::printsvc {

// Makes a reference owned by `session`; freed by ReleaseRef or when the session ends.
CvDPRef_T NewRef(Session& session, CvDPRef proto);
// A second reference to the same object (for values of type 55). Null when `ref` is not
// live in `session`.
CvDPRef_T DuplicateRef(Session& session, CvDPRef_T ref);
// Frees a live reference of `session`; false when it is not one.
bool ReleaseRef(Session& session, CvDPRef_T ref);
// Orders references by kind, object name and ids.
int32_t CompareRefs(CvDPRef_T a, CvDPRef_T b);

}  // namespace vesk::printsvc

/*
 * Fetches the names associated with one agent from its manager and offers them by index. GetList
 * asks for a single attribute of the manager's defaults, gathers its values through a callback
 * into a temporary vector, and only then rebuilds the list. Counting and indexing both pass over
 * items marked as removed, and they must keep using the same test for the indexes to match the
 * count.
 */
#include "services/PSMAPO.h"

#include <string>
#include <vector>

#include "core/DirectoryName.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OidHelpers.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrtDefaults.h"
#include "printsvc/CvDPPsm.h"
#include "services/VesmHandles.h"

namespace {

// The associated objects' names, own 3.2.67 of the manager's default object.
constexpr CvDPOid kAssociatedObjects = CvDPOwnOid(3, 2, 67);

// Each qualified name as "." and its text.
int32_t CollectName(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                    void* item) {
  if (index == count || item == nullptr) return 0;
  const auto* value = static_cast<const CvDPAttributeValue*>(item);
  // Values of another type are passed over without an error.
  if (value->type != kCvDPTypeQualifiedName) return 0;
  char* text = nullptr;
  if (int32_t rc = GetCvDPQualifiedName(accessor, &value->qualifiedName, &text)) return rc;
  char* name = nullptr;
  int32_t rc = HeySetStringWithLeadingPeriod(accessor, &name, text);
  MyFree(text);
  if (rc != 0) return rc;
  // The vector stores its own copy, so name can be freed right after.
  static_cast<std::vector<std::string>*>(context)->push_back(name);
  MyFree(name);
  return 0;
}

}  // namespace

PSMAPO::PSMAPO(AccessorRef_T accessorIn, CvDPRef_T managerRefIn, VP* vpIn)
    : accessor(accessorIn), managerRef(managerRefIn), vp(vpIn), list(accessorIn) {}

PSMAPO::~PSMAPO() = default;

int32_t PSMAPO::GetList() {
  if (vp == nullptr || vp->name == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kVesmModule);
  }
  VesmHandles h(accessor);
  if (int32_t rc = h.ToUnicode(vp->name)) return rc;
  CvDPMODSelector selector{};
  selector.kind = kCvDPMODSelectAgent;
  selector.agent = h.UnicodeText();
  if (CvDPStatus s = h.MakeOidSet({&kAssociatedObjects})) return s;
  if (CvDPStatus s = CvDPPsmGetMODObjectAttrSet(
          accessor, managerRef, CvDPAttrTableOid(accessor, kCvDPAttrManagerDefaults), &selector,
          h.oids, &h.set)) {
    return s;
  }
  std::vector<std::string> names;
  CvDPStatus s = CvDPASListAttrValues(accessor, h.set, &kAssociatedObjects, CollectName, &names);
  // No values at all is an empty list, not a failure.
  if (s != 0 && accessor->errorWord != kErrNoValue) return s;
  list.CleanList();
  for (const std::string& name : names) {
    if (int32_t rc = Add(name.c_str())) return rc;
    // Add leaves the name as a pending addition; this one came from the manager, so it is marked
    // unchanged.
    if (int32_t rc = list.SetState(name.c_str(), kHeyStateUnchanged, HeyItemAny)) return rc;
  }
  return 0;
}

int32_t PSMAPO::GetCount() {
  int32_t count = 0;
  // With A, a removed B and C in the list the count is 2, so GetName takes indexes 0 and 1.
  for (const HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    if (item->state != kHeyStateRemoved) ++count;
  }
  return count;
}

const char* PSMAPO::GetName(int32_t index) {
  if (index < 0) return nullptr;
  for (const HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    if (item->state == kHeyStateRemoved) continue;
    // The index counts down over the remaining names: with A, a removed B and C, index 1 drops to
    // 0 at A, skips B and returns C.
    if (index-- == 0) return item->name;
  }
  return nullptr;
}

int32_t PSMAPO::Add(const char* name) { return list.DelayedAdd(name, nullptr, HeyItemAny); }

/*
 * Keeps the directory objects associated with a printer agent as a list in which each item carries
 * its own pending state. GetList fills the list from the agent, Add and Remove only mark items,
 * and Apply sends the marked ones. GetCount and GetName show the list as it will look once pending
 * removals are done. GetList empties the list first, so edits that were not applied are lost when
 * it runs.
 */
#include "printer/APO.h"

#include <string>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OidHelpers.h"
#include "core/TextConversion.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kAssociated = CvDPOwnOid(3, 2, 67);

int32_t ListObject(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  const auto* v = static_cast<const CvDPAttributeValue*>(item);
  if (v == nullptr || v->type != kCvDPTypeQualifiedName) return 0;
  auto* apo = static_cast<APO*>(context);
  char* text = nullptr;
  if (int32_t rc = GetCvDPQualifiedName(accessor, &v->qualifiedName, &text)) return rc;
  if (text == nullptr || *text == '\0') {  // a value without a name names no object
    MyFree(text);
    return 0;
  }
  // The library keeps directory names behind a ".".
  const std::string name = text[0] == '.' ? std::string(text) : std::string(".") + text;
  MyFree(text);
  // Add marks a new name as pending, so its state is set back to unchanged right after. Without
  // that the next Apply would send objects to the agent that it already has.
  if (int32_t rc = apo->Add(name.c_str())) return rc;
  return apo->objects.SetState(name.c_str(), kHeyStateUnchanged, HeyItemAny);
}

// Visits the items not pending removal, from the front.
HeyListItem* Shown(HeyList& list, int32_t index) {
  // Counts visible items only: with states 0, 2, 0, index 1 gives the third item. A negative index
  // never matches and gives null.
  int32_t seen = 0;
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    if (item->state == kHeyStateRemoved) continue;
    if (seen++ == index) return item;
  }
  return nullptr;
}

}  // namespace

APO::APO(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef), objects(accessor) {}

int32_t APO::GetList() {
  if (int32_t rc = objects.CleanList()) return rc;
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(1, {&kAssociated})) return status;
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  int32_t status = CvDPASListAttrValues(accessor, set.get(), &kAssociated, ListObject, this);
  if (status == static_cast<int32_t>(kCvDPErrAttributeAbsent)) return 0;
  return status;
}

int32_t APO::Add(const char* name) { return objects.DelayedAdd(name, nullptr, HeyItemAny); }

int32_t APO::Remove(const char* name) { return objects.DelayedRemove(name, HeyItemAny); }

int32_t APO::Apply() {
  HeyListItem* item = objects.GetFirst();
  while (item != nullptr) {
    // The successor is taken first because a removal that succeeds drops the item from the list,
    // and its next pointer cannot be read after that.
    HeyListItem* next = item->next;
    if (item->state == kHeyStateAdded || item->state == kHeyStateRemoved) {
      char16_t* unicode = nullptr;
      if (int32_t rc = HeyLocalToUnicode(accessor, &unicode, item->name, 0)) return rc;
      CvDPFullName object{0, unicode, nullptr};
      int32_t status = item->state == kHeyStateAdded
                           ? CvDPPrtAddPrinterObjToPA(accessor, printerRef, &object)
                           : CvDPPrtRemovePrinterObjFromPA(accessor, printerRef, &object);
      MyFree(unicode);
      if (status != 0) return status;
      if (item->state == kHeyStateAdded) {
        item->state = kHeyStateUnchanged;
      } else if (int32_t rc = objects.Remove(item->name, HeyItemAny)) {
        return rc;
      }
    }
    item = next;
  }
  return 0;
}

// Probes index 0, 1, 2 and so on until Shown finds nothing; each probe walks from the front, so
// long lists cost quadratic time.
int32_t APO::GetCount() {
  int32_t count = 0;
  while (Shown(objects, count) != nullptr) ++count;
  return count;
}

const char* APO::GetName(int32_t index) {
  HeyListItem* item = Shown(objects, index);
  return item == nullptr ? nullptr : item->name;
}

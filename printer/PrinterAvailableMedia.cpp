/*
 * Mirrors the media objects of a printer agent in a list of names. GetList refills the list
 * through the ListObject callback, while AddMedia and RemoveMedia change one object on the agent
 * and the list together. Both address the object with a selector from MakeSelector and free the
 * medium value behind it after the call. The count and the lookups answer from the list without
 * asking the agent.
 */
#include "printer/PrinterAvailableMedia.h"

#include "core/Memory.h"
#include "core/NameOrOid.h"
#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterSupportedMedia.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrtDefaults.h"
#include "printsvc/CvDPPsm.h"

using namespace vesk::printer;

namespace {

// The default-object class of media, and the attribute that names an object's medium.
constexpr uint8_t kMediaClassArcs[3] = {kCvDPAttributeArc, 0, 4};  // own 0.4
constexpr CvDPOid kMediaClass = CvDPServiceOidFromArcs(kMediaClassArcs, 3);
constexpr CvDPOid kMediumName = CvDPOwnOid(4, 0, 0);

// Receives in `context` the HeyList that GetList passes, so the cast here and the argument there
// must stay matched. Objects without a usable medium name are passed over with 0.
int32_t ListObject(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  if (item == nullptr) return 0;
  auto* list = static_cast<HeyList*>(context);
  HeldSet copy(accessor);
  if (CvDPASCreateRefBasedOnSet(accessor, static_cast<CvDPASRef_T>(item), copy.out()) != 0) {
    return 0;
  }
  int32_t status = 0;
  const CvDPAttributeValue* v = FirstValue(accessor, copy.get(), &kMediumName, &status);
  if (status != 0) return status;
  if (v == nullptr || v->type != kCvDPTypeNameOrOid) return 0;
  char* name = nullptr;
  int32_t rc = HeyNameOrOidToString(accessor, &v->nameOrOid, &name);
  if (rc == 0) rc = list->Add(name, nullptr, HeyItemAny);
  MyFree(name);
  return rc;
}

// A named selector (first word 5) of the medium; its name-or-OID is freed by the caller.
int32_t MakeSelector(AccessorRef_T accessor, const char* name, CvDPMODSelector* selector,
                     CvDPAttributeValue* value) {
  *selector = CvDPMODSelector{};
  selector->kind = kCvDPMODSelectNamed;
  if (int32_t rc = MakeMediumValue(accessor, name, value)) return rc;
  // Copies only the struct, so the selector shares its name with `value`, which must live until
  // the agent call is done. When this function fails the callers do not free the value.
  selector->named = value->nameOrOid;
  return 0;
}

}  // namespace

PrinterAvailableMedia::PrinterAvailableMedia(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef), media(accessor) {}

PrinterAvailableMedia::~PrinterAvailableMedia() {
  if (managerRef != nullptr) CvDPPsmDestroyRef(accessor, &managerRef);
}

int32_t PrinterAvailableMedia::GetList() {
  if (int32_t rc = media.CleanList()) return rc;
  // A listing that fails partway leaves the names added so far in the list.
  return CvDPPrtListMODObjects(accessor, printerRef, &kMediaClass, ListObject, &media);
}

int32_t PrinterAvailableMedia::AddMedia(const char* name) {
  // The list comes first so that a duplicate name stops here, before the agent is asked to create
  // anything.
  if (int32_t rc = media.Add(name, nullptr, HeyItemAny)) return rc;
  CvDPMODSelector selector;
  CvDPAttributeValue value;
  int32_t status = MakeSelector(accessor, name, &selector, &value);
  if (status == 0) {
    status = CvDPPrtCreateMODObject(accessor, printerRef, &kMediaClass, &selector, nullptr);
    FreeMediumValue(accessor, &value);
  }
  // Takes the name out again when the agent did not create the object. The result of this step is
  // ignored so that the caller gets the original failure.
  if (status != 0) media.Remove(name, HeyItemAny);
  return status;
}

int32_t PrinterAvailableMedia::RemoveMedia(const char* name) {
  if (int32_t rc = media.Find(name, nullptr, HeyItemAny)) return rc;
  CvDPMODSelector selector;
  CvDPAttributeValue value;
  if (int32_t rc = MakeSelector(accessor, name, &selector, &value)) return rc;
  // The agent goes first here, the reverse of AddMedia: if it refuses the deletion, the name stays
  // listed, as the object still exists.
  int32_t status = CvDPPrtDeleteMODObject(accessor, printerRef, &kMediaClass, &selector);
  FreeMediumValue(accessor, &value);
  if (status != 0) return status;
  return media.Remove(name, HeyItemAny);
}

int32_t PrinterAvailableMedia::GetMediaCount() const { return MediaCount(media); }
const char* PrinterAvailableMedia::GetMedia(int32_t index) { return MediaAt(media, index); }
const char* PrinterAvailableMedia::FindMedia(const char* name) { return MediaNamed(media, name); }

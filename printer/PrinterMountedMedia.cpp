/*
 * Finds a printer's media input and the name of the medium mounted on it, and mounts another on
 * request. The constructor does all the reading: it copies the input value, puts it in a selector,
 * and uses that to fetch the medium's name from the matching defaults object. MountMedia relies on
 * the copied input, so it works only after a read that found one.
 */
#include "printer/PrinterMountedMedia.h"

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/NameOrOid.h"
#include "core/StringValue.h"
#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterSupportedMedia.h"
#include "printsvc/CvDPAUtil.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kInput = CvDPOwnOid(3, 2, 64);
constexpr uint32_t kInputType = 88;

}  // namespace

PrinterMountedMedia::PrinterMountedMedia(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef) {
  // Set before Read, which hands the selector to the library after adding the input value to it.
  selector.kind = kCvDPMODSelectInput;
  valid = Read() == 0 ? 1 : 0;
}

PrinterMountedMedia::~PrinterMountedMedia() {
  MyFree(mediumName);
  if (input_ != nullptr) {
    void* payload = input_;
    // The library made this copy, so the library frees it, under the same type number it was
    // duplicated with.
    CvDPAUtilFreeDataType(accessor, kInputType, &payload);
  }
}

int32_t PrinterMountedMedia::Read() {
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(1, {&kInput})) return status;
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  int32_t status = 0;
  const CvDPAttributeValue* v = FirstValue(accessor, set.get(), &kInput, &status);
  if (status != 0) return status;
  // A printer without a usable input is not a failure: Read returns 0, so `valid` becomes 1 while
  // inputFlag stays 0.
  if (v == nullptr || v->type != kInputType) {
    inputFlag = 0;
    return 0;
  }
  void* copy = nullptr;
  // The value lies in `set`, which is local to this call, while MountMedia needs it later; hence
  // the copy.
  if (int32_t rc = CvDPAUtilDupDataType(accessor, kInputType, &v->words88, &copy)) return rc;
  input_ = static_cast<CvDPWords88*>(copy);
  selector.input = *input_;
  inputFlag = 1;

  const CvDPOid* defaults = CvDPAttrTableOid(accessor, kCvDPAttrInputDefaults);
  const CvDPOid* medium = CvDPAttrTableOid(accessor, kCvDPAttrMediumName);
  HeldOids wanted(accessor);
  if (int32_t rc = wanted.Make(1, {medium})) return rc;
  HeldSet object(accessor);
  if (int32_t rc = CvDPPrtGetMODObjectAttrSet(accessor, printerRef, defaults, &selector,
                                              wanted.get(), object.out())) {
    // An input that never had a medium mounted has no object yet: nothing is mounted.
    return accessor->errorWord == kCvDPErrNoDefaultObject ? 0 : rc;
  }
  const CvDPAttributeValue* name = FirstValue(accessor, object.get(), medium, &status);
  if (status != 0) return status;
  if (name == nullptr || name->type != kCvDPTypeNameOrOid) return 0;
  char* text = nullptr;
  if (int32_t rc = HeyNameOrOidToString(accessor, &name->nameOrOid, &text)) return rc;
  HeyReplaceString(&mediumName, text);
  return 0;
}

int32_t PrinterMountedMedia::MountMedia(const char* name) {
  // input_ is also null when the constructor's read failed before the copy was made.
  if (input_ == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  char* copy = nullptr;
  // Copied before the printer is changed, so running out of memory cannot leave a new medium
  // mounted with mediumName still naming the old one.
  if (name != nullptr && HeySetString(accessor, &copy, name) != 0) return -1;
  CvDPAttributeValue value{};
  if (name != nullptr) {
    if (int32_t rc = MakeMediumValue(accessor, name, &value)) {
      MyFree(copy);
      return rc;
    }
  }
  int32_t status = CvDPPrtChangeMedia(accessor, printerRef, input_->words[2],
                                      name == nullptr ? nullptr : &value.nameOrOid);
  // The value is needed only for the call above, so it is freed whether or not the change
  // succeeded.
  if (name != nullptr) FreeMediumValue(accessor, &value);
  if (status != 0) {
    MyFree(copy);
    return status;
  }
  HeyReplaceString(&mediumName, copy);
  return 0;
}

/*
 * Copies a printer's default-settings objects and can write them back after a failed change. Take
 * fills objects_ and sets taken_ only when each object was either read or found absent; Restore
 * refuses to run without that flag. Both walk kObjectEntries in the same order, so an index means
 * the same object in each. The attribute sets stay with the snapshot until its destructor releases
 * them.
 */
#include "config_dialogs/DefaultsSnapshot.h"

#include "core/ErrorRecord.h"
#include "printer/SettingsSelector.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrtDefaults.h"

namespace {

// The default job and document sets and their locks.
constexpr uint32_t kObjectEntries[4] = {70, 71, 72, 73};

constexpr const char* kModule = "prtdlg";

}  // namespace

DefaultsSnapshot::DefaultsSnapshot(AccessorRef_T accessor, CvDPRef_T printer, uint8_t refFlags)
    : accessor_(accessor), printer_(printer), refFlags_(refFlags) {}

DefaultsSnapshot::~DefaultsSnapshot() {
  for (Object& o : objects_) {
    if (o.set != nullptr) CvDPASReleaseRef(accessor_, &o.set);
  }
}

int32_t DefaultsSnapshot::Take() {
  SettingsSelector selector;
  if ((refFlags_ & kCvDPRefTypeDirectory) != 0) {
    if (int32_t rc = selector.Name(accessor_, printer_)) return rc;
  }
  for (size_t i = 0; i < objects_.size(); ++i) {
    const CvDPOid* objectClass = CvDPAttrTableOid(accessor_, kObjectEntries[i]);
    if (objectClass == nullptr) return HeyRecordError(accessor_, kErrArgument, __LINE__, kModule);
    Object& o = objects_[i];
    const int32_t rc =
        CvDPPrtGetMODObjectAttrSet(accessor_, printer_, objectClass, selector.get(), nullptr, &o.set);
    if (rc == 0) {
      o.existed = true;
    } else if (accessor_->errorWord == kCvDPErrNoDefaultObject) {
      // The call fails here as well; only the accessor's error word tells an object that does not
      // exist from one that could not be read.
      o.existed = false;
    } else {
      return rc;
    }
  }
  taken_ = true;
  return 0;
}

int32_t DefaultsSnapshot::Restore() {
  if (!taken_) return HeyRecordError(accessor_, kErrArgument, __LINE__, kModule);
  // Saved before the selector is named, since that step and the deletes and creates below can
  // change the accessor's error record.
  HeySavedError saved(accessor_);
  SettingsSelector selector;
  if ((refFlags_ & kCvDPRefTypeDirectory) != 0) {
    if (int32_t rc = selector.Name(accessor_, printer_)) {
      saved.PutBack();
      return rc;
    }
  }
  int32_t first = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    const CvDPOid* objectClass = CvDPAttrTableOid(accessor_, kObjectEntries[i]);
    if (objectClass == nullptr) continue;
    const Object& o = objects_[i];
    // Whatever the failed write left goes; the object as it was comes back whole.
    int32_t rc = CvDPPrtDeleteMODObject(accessor_, printer_, objectClass, selector.get());
    // An object that is already gone counts as deleted, for example when the failed write never
    // got as far as making it.
    if (rc != 0 && accessor_->errorWord == kCvDPErrNoDefaultObject) rc = 0;
    if (rc == 0 && o.existed) rc = CvDPPrtCreateMODObject(accessor_, printer_, objectClass, selector.get(), o.set);
    if (first == 0) first = rc;
  }
  saved.PutBack();
  return first;
}

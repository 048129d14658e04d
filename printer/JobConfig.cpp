/*
 * Carries the settings of one queued job through the record inherited from PrinterConfig, with the
 * job and its document 1 in place of a named configuration. Get fetches both attribute sets and
 * fills the record, then the two property lists. Modify builds new sets from the record, adds
 * removals for what was cleared, sends both sets in one call and then applies the property lists.
 * A failing step ends either method.
 */
#include "printer/JobConfig.h"

#include "core/ErrorRecord.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPOid.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kScheduled = CvDPOwnOid(1, 0, 34);
constexpr CvDPOid kListChoice = CvDPOwnOid(1, 2, 1);
constexpr CvDPOid kNotification = CvDPOwnOid(0, 2, 0);

// Whether `set` holds `attribute` (with or without values); the error word an absent
// attribute leaves is taken back.
bool Holds(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute) {
  const uint32_t wordBefore = accessor->errorWord;
  uint32_t count = 0;
  if (CvDPASGetAttrInfo(accessor, set, attribute, nullptr, &count) == 0) return true;
  accessor->errorWord = wordBefore;
  return false;
}

int32_t AddRemoval(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute) {
  return CvDPASAddAttribute(accessor, set, attribute, kCvDPASOpRemoveAttribute);
}

}  // namespace

// Static because it runs while the members are still being initialized. Each failure gives null,
// which Get later reports as an error.
CvDPRef_T JobConfig::FirstDocument(AccessorRef_T accessor, CvDPRef_T jobRef) {
  CvDPRef_T ref = nullptr;
  if (CvDPDocCreateRefBasedOnDocId(accessor, jobRef, 1, &ref) != 0) return nullptr;
  return ref;
}

// documentRef has to stay declared before documentProperties: members are initialized in
// declaration order, and the property list takes the reference.
JobConfig::JobConfig(AccessorRef_T accessor, CvDPRef_T jobRef, CvDPRef_T printerRef)
    : PrinterConfig(accessor, printerRef, nullptr),
      jobRef(jobRef),
      documentRef(FirstDocument(accessor, jobRef)),
      jobProperties(accessor, jobRef, kHeyRefJob),
      documentProperties(accessor, documentRef, kHeyRefDocument) {}

JobConfig::~JobConfig() {
  if (documentRef != nullptr) CvDPDocDestroyRef(accessor, &documentRef);
}

int32_t JobConfig::Get() {
  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  if (int32_t status = CvDPJobGetAttributeSet(accessor, jobRef, nullptr, jobSet.out())) {
    return status;
  }
  if (documentRef == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  if (int32_t status = CvDPDocGetAttributeSet(accessor, documentRef, nullptr,
                                              documentSet.out())) {
    return status;
  }
  int32_t rc = ASRefToConfig(jobSet.get(), documentSet.get());
  if (rc == 0) rc = jobProperties.GetList(jobSet.get());
  if (rc == 0) rc = documentProperties.GetList(documentSet.get());
  return rc;
}

int32_t JobConfig::Modify() {
  if (int32_t rc = notifications.CheckLogFile()) return rc;
  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  int32_t rc = jobSet.Create(0);
  if (rc == 0) rc = documentSet.Create(0);
  if (rc == 0) rc = ConfigToASRef(jobSet.get(), documentSet.get());
  // What the user cleared goes away on the job. Profiles are dropped only when they could
  // be read: without the notification service the record never saw the job's profiles.
  if (rc == 0 && scheduledTime == 0) rc = AddRemoval(accessor, jobSet.get(), &kScheduled);
  // State 0 means switched off and -1 means not set. ConfigToASRef writes the attribute for
  // neither, so the removal added for 0 does not meet a value for the same attribute in this set.
  if (rc == 0 && listChoiceState == 0) rc = AddRemoval(accessor, jobSet.get(), &kListChoice);
  if (rc == 0 && notifications.IsSupported() &&
      !Holds(accessor, jobSet.get(), &kNotification)) {
    rc = AddRemoval(accessor, jobSet.get(), &kNotification);
  }
  if (rc == 0) {
    rc = CvDPJobModifyAttrs(accessor, jobRef, jobSet.get(), 0, documentRef, documentSet.get(), 0);
  }
  // The record's settings are already on the job by now; a failure in either list is returned
  // without undoing them.
  if (rc == 0) rc = jobProperties.Apply();
  if (rc == 0) rc = documentProperties.Apply();
  return rc;
}

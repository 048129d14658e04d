/*
 * Sends one workstation file to a printer: it prepares a job set and a document set of attributes,
 * puts the name and sometimes an owner into the job set, creates the job and its document,
 * transfers the file and submits. Each step needs the one before it, and the first failure ends
 * Submit with kNVRefused. The sets last only as long as Submit, while the job and document
 * references stay with the object.
 */
#include "viewer/PrintFile.h"

#include <cstring>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/NViewer.h"
#include "viewer/ViewerText.h"

namespace {

constexpr const char* kModule = "printfil";

// Releases both sets on every path of Submit.
struct SetPair {
  AccessorRef_T accessor;
  CvDPASRef_T job = nullptr;
  CvDPASRef_T document = nullptr;
  ~SetPair() {
    if (job != nullptr) CvDPASReleaseRef(accessor, &job);
    if (document != nullptr) CvDPASReleaseRef(accessor, &document);
  }
};

// Sets table entry `index` of `set` to the one value `value`, whatever the set held.
int32_t SetOneValue(AccessorRef_T accessor, CvDPASRef_T set, uint32_t index,
                    const CvDPAttributeValue& value) {
  // Removing first and adding again leaves exactly one value. The result of the removal is
  // ignored, because the attribute may simply not be there.
  const CvDPOid* oid = CvDPAttrTableOid(accessor, index);
  CvDPASRemoveAttribute(accessor, set, oid);  // a configuration may carry one already
  if (int32_t status = CvDPASAddAttribute(accessor, set, oid, kCvDPASOpSetValues)) return status;
  return CvDPASAddAttrValue(accessor, set, oid, &value);
}

}  // namespace

PrintFile::PrintFile(AccessorRef_T accessor, TWindow* viewer, void* printer, const char* path)
    : viewer_(viewer), accessor_(accessor), printer_(static_cast<CvDPRef_T>(printer)) {
  if (path == nullptr) return;
  // The length is kept even when the path is too long, so that Submit can report it. A path of 775
  // bytes still fits with its terminator; one of 776 does not.
  pathLength_ = std::strlen(path);
  if (pathLength_ < kPathBufferBytes) std::memcpy(path_, path, pathLength_ + 1);
}

PrintFile::~PrintFile() {
  if (document_ != nullptr) CvDPDocDestroyRef(accessor_, &document_);
  if (job_ != nullptr) CvDPJobDestroyRef(accessor_, &job_);
}

int PrintFile::Submit() {
  if (pathLength_ == 0 || pathLength_ >= kPathBufferBytes) {
    HeyRecordErrorDetail(accessor_, kErrArgument, static_cast<int32_t>(pathLength_), __LINE__, kModule);
    return kNVRefused;
  }
  // job_ also stays set when a step after its creation fails, so a new try needs a new object.
  if (job_ != nullptr) return kNVRefused;  // one job per object
  SetPair sets{accessor_};
  uint8_t flags = 0;
  if (CvDPPrtGetRefType(accessor_, printer_, &flags) != 0) return kNVRefused;
  if ((flags & kCvDPRefTypeInstalled) == 0 ||
      CvDPPrtGetJobConfig(accessor_, printer_, nullptr, &sets.job, &sets.document) != 0) {
    // A failed read may have filled one of the two sets; it is released before CvDPASCreateRef
    // writes over the reference.
    if (sets.job != nullptr) CvDPASReleaseRef(accessor_, &sets.job);
    if (sets.document != nullptr) CvDPASReleaseRef(accessor_, &sets.document);
    if (CvDPASCreateRef(accessor_, 2, &sets.job) != 0 ||
        CvDPASCreateRef(accessor_, 2, &sets.document) != 0) {
      return kNVRefused;
    }
  }
  OwnedWide widePath = ToWide(accessor_, path_);
  if (!widePath) return kNVRefused;
  CvDPAttributeValue name{};
  name.type = 6;
  name.text = TextRecord(widePath.get());
  if (SetOneValue(accessor_, sets.job, kCvDPAttrJobName, name) != 0) return kNVRefused;

  if ((flags & kCvDPRefTypeAgentAttrs) != 0) {
    auto* viewer = dynamic_cast<NViewer*>(viewer_);
    // Without an NViewer or a user name, `user` is empty and the job goes out with no owner set
    // here.
    OwnedWide user(viewer != nullptr ? viewer->CurrentUserName() : nullptr);
    if (user) {
      static const char16_t kNoTree[] = u"";
      CvDPAttributeValue owner{};
      owner.type = kCvDPTypeQualifiedName;
      owner.qualifiedName.kind = 2;
      owner.qualifiedName.first = TextRecord(user.get());
      owner.qualifiedName.second = TextRecord(kNoTree);
      if (SetOneValue(accessor_, sets.job, kCvDPAttrJobOwner, owner) != 0) return kNVRefused;
    }
  }

  if (CvDPJobCreateRef(accessor_, printer_, sets.job, &job_) != 0) return kNVRefused;
  if (CvDPDocCreateRef(accessor_, job_, -1, sets.document, &document_) != 0) return kNVRefused;
  CvDPText pathText = TextRecord(widePath.get());
  if (CvDPDocTransferFile(accessor_, document_, &pathText, 0, 0) != 0) return kNVRefused;
  return CvDPJobSubmit(accessor_, job_, 0) == 0 ? kNVOk : kNVRefused;
}

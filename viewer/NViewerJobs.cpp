// The job list of one printer and the job operations. Job rows are built anew at every
// listing; what the current user may do with each job is worked out as it is listed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "admin/NClub.h"
#include "controls/NIconView.h"
#include "controls/WaitCursor.h"
#include "core/DirectoryName.h"
#include "core/ErrorText.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSObjects.h"
#include "owl/Icon.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPFlt.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPRole.h"
#include "viewer/NViewer.h"
#include "viewer/ViewerText.h"
#include "viewer/WideText.h"
#include "win/MessageBox.h"

namespace {

constexpr uint32_t kStrCancelText = 2040;
constexpr uint32_t kStrCancelTitle = 2041;
constexpr uint32_t kStrUnknownOwner = 4624;
constexpr uint32_t kDirectoryFlagTypeless = 0x2;
constexpr size_t kJobLabelSize = 1028;
constexpr size_t kJobNameSize = 1027;

int32_t ListJob(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  // The callback also returns early on a null item or when index has reached count. It answers 0
  // even if AddJobA fails, so one bad row doesn't report an error to the listing.
  if (item == nullptr || index == count) return 0;
  static_cast<NViewer*>(context)->AddJobA(static_cast<CvDPPrtJobListItem*>(item));
  return 0;
}

// Local broken-down time of a submission time; tm_year -1900 when none is known.
std::tm SubmissionTime(uint32_t seconds) {
  std::tm local{};
  // JobCell tests for this year to leave the time and date cells blank. It stays in place when
  // seconds is 0 or when localtime_r fails.
  local.tm_year = -1900;
  if (seconds == 0) return local;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm converted{};
  if (localtime_r(&t, &converted) != nullptr) local = converted;
  return local;
}

// A listed 16-bit text in local form. A 7-bit text in a charset that keeps 7-bit characters
// is taken unit by unit straight from the record (`wide`); any other is converted on the
// stack when it fits there, else into a string of its own. `text` and `wide` both stay null
// when it cannot be converted.
struct ListedText {
  ListedText(AccessorRef_T accessor, const CvDPText& record, bool asciiSame) {
    bool sevenBit = false;
    // The unit count is kept even when the conversion below fails, because AddJobA uses it to
    // bound the raw owner name. The scan is limited by the record's size, which is in bytes.
    if (record.text != nullptr) units = WideScan(record.text, record.size / sizeof(char16_t), &sevenBit);
    if (asciiSame && sevenBit) {
      wide = record.text;
      length = units;
      return;
    }
    const int32_t n = ToLocalInto(accessor, record, stack, sizeof stack);
    if (n >= 0) {
      // This points into the object's own buffer, so a copied or moved ListedText would still
      // refer to the old one.
      text = stack;
      length = static_cast<size_t>(n);
      return;
    }
    owned = ToLocal(accessor, record.text);
    if (owned) {
      text = owned.get();
      length = std::strlen(text);
    }
  }
  bool Known() const { return text != nullptr || wide != nullptr; }
  // Copies the text to `at` with the two spare zero bytes every slot text has behind its
  // terminator; the byte after them.
  char* Put(char* at) const {
    if (wide != nullptr) {
      WideNarrowSevenBit(wide, length, at);
    } else if (length > 0) {
      std::memcpy(at, text, length);
    }
    // A text of length 3 gets zeros at offsets 3, 4 and 5, and the next text starts at 6. AddJobA
    // counts the same length + 3 for each text when it sizes the block, so the two must change
    // together.
    at[length] = at[length + 1] = at[length + 2] = '\0';
    return at + length + 3;
  }

  char stack[256];
  OwnedText owned;
  const char* text = nullptr;
  const char16_t* wide = nullptr;
  size_t length = 0;  // bytes of the local form
  size_t units = 0;   // characters of the record's text, to its zero or its size
};

bool SameOid(const CvDPOid* a, const CvDPOid& b) {
  return a != nullptr && a->length == b.length && std::memcmp(a->arcs, b.arcs, b.length) == 0;
}


}  // namespace

// ---- who the user is and what he may do ----

char16_t* NViewer::CurrentUserName() const {
  // Asks the directory who is logged in, brings the answer into distinguished-name form by way of
  // the local charset, and gives it back as 16-bit text. The caller frees the result with MyFree.
  // Null means that some step failed.
  CvDSContext_T context = 0;
  if (CvDPNSrvGetNativeLodeContext(accessor_, &context) != 0) return nullptr;
  uint32_t flags = 0;
  if (CvDSGetContext(context, kCvDSCtxFlags, &flags) != 0) return nullptr;
  // The typeless flag is switched on just for the CvDSWhoAmI call. The old flags are put back
  // before the status is looked at, so a failed call doesn't leave the shared context changed.
  uint32_t typeless = flags | kDirectoryFlagTypeless;
  CvDSSetContext(context, kCvDSCtxFlags, &typeless);
  char16_t who[kCvDSMaxDNBuffer] = {};
  int32_t status = CvDSWhoAmI(context, who);
  CvDSSetContext(context, kCvDSCtxFlags, &flags);
  if (status != 0 || who[0] == 0) return nullptr;
  who[kCvDSMaxDNBuffer - 1] = 0;
  OwnedText local = ToLocal(accessor_, who);
  if (!local) return nullptr;
  char* dn = nullptr;
  if (HeySetStringToDN(accessor_, &dn, local.get()) != 0) {
    // The string may have been allocated before the failure, so it is freed here as well.
    MyFree(dn);
    return nullptr;
  }
  OwnedText owned(dn);
  OwnedWide wide = ToWide(accessor_, owned.get());
  return wide.release();
}

uint32_t NViewer::ComputeRightsWord() {
  const uint32_t server = CvDPIppInUse() ? kJobRightsServerQueue : 0;
  uint8_t flags = 0;
  // For a reference of this type all three role bits are granted at once and the name service
  // isn't asked.
  if (CvDPPrtGetRefType(accessor_, printer_, &flags) == 0 && (flags & kCvDPRefTypeAgentAttrs) != 0) {
    return kRightsRole1 | kRightsOperator | kRightsUser | server;
  }
  uint32_t rights = 0;
  CvDPNSrvFQNBuffer fqn{};
  CvDPRef_T object = nullptr;
  // The role query needs a name service object, so one is made from the printer's qualified name.
  // If any step fails, rights stays 0 and the last line falls back to plain user rights.
  if (CvDPPrtGetFQN(accessor_, printer_, &fqn.record, sizeof(fqn)) == 0) {
    CvDPText name = TextRecord(fqn.record.name);
    uint32_t first = 0, second = 0, third = 0;
    if (CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &name, &object) == 0 &&
        CvDPNSrvQueryRoleMembership(accessor_, object, kCvDPRoleOfCurrentUser, &first, &second,
                                    &third) == 0) {
      if (first != 0) rights |= kRightsRole1;
      if (second != 0) rights |= kRightsOperator;
      if (third != 0) rights |= kRightsUser;
    }
  }
  if (object != nullptr) CvDPNSrvReleaseRef(accessor_, &object);
  // The server queue bit is added after the fallback test, so it can't pass for a role. A user
  // with no role gets kRightsUser, while one with just the second role gets kRightsOperator alone.
  return (rights == 0 ? kRightsUser : rights) | server;
}

// Besides the kind of viewer this checks that items_ exists. The job methods use items_ without a
// test of their own once this gives kNVOk.
int NViewer::CheckJobViewer() const {
  return (!setupOk_ || itemType_ != NVJobs || items_ == nullptr) ? kNVWrongKind : kNVOk;
}

// ---- listing ----

namespace {

// The filter of the current user's jobs: the job owner (entry 91) as a qualified name of
// the user and the directory context's tree. Null when any step fails.
CvDPRef_T OwnerFilter(AccessorRef_T accessor, const char16_t* user) {
  CvDSContext_T context = 0;
  char16_t tree[kCvDSMaxDNBuffer] = {};
  if (CvDPNSrvGetNativeLodeContext(accessor, &context) == 0) {
    CvDSGetContext(context, kCvDSCtxTreeName, tree);
    tree[kCvDSMaxDNBuffer - 1] = 0;
  }
  const CvDPOid* owner = CvDPAttrTableOid(accessor, kCvDPAttrJobOwner);
  CvDPASRef_T set = nullptr;
  CvDPRef_T filter = nullptr;
  CvDPAttributeValue value{};
  value.type = kCvDPTypeQualifiedName;
  value.qualifiedName.kind = 2;
  value.qualifiedName.first = TextRecord(user);
  value.qualifiedName.second = TextRecord(tree);
  // The chain stops at the first failure, so order matters: the set must hold its value before it
  // is matched, and the match must stand between the open and close delimiters. The set is
  // released either way. The filter is destroyed here on failure and belongs to the caller on
  // success.
  bool ok = owner != nullptr && CvDPASCreateRef(accessor, 1, &set) == 0 &&
            CvDPASAddAttribute(accessor, set, owner, kCvDPASOpDefault) == 0 &&
            CvDPASAddAttrValue(accessor, set, owner, &value) == 0 &&
            CvDPFltCreateRef(accessor, &filter) == 0 &&
            CvDPFltAppendDelimiter(accessor, filter, kCvDPFltOpen) == 0 &&
            CvDPFltAppendAttrSetMatch(accessor, filter, set, 0) == 0 &&
            CvDPFltAppendDelimiter(accessor, filter, kCvDPFltClose) == 0 &&
            CvDPFltAppendDelimiter(accessor, filter, kCvDPFltEnd) == 0;
  if (set != nullptr) CvDPASReleaseRef(accessor, &set);
  if (!ok && filter != nullptr) CvDPFltDestroyRef(accessor, &filter);
  return ok ? filter : nullptr;
}

}  // namespace

void NViewer::RefreshJobs(int relist) {
  // With relist 0 the server isn't asked and the rows already in items_ are drawn again.
  if (CheckJobViewer() != kNVOk) return;
  busy_ = 1;
  // One look-up of the user, and of what the charset does with 7-bit text, serves every row
  // of the listing.
  listingUser_ = CurrentUserName();
  bool mine = jobFilter_ == kJobFilterMine || jobFilter_ == kJobFilterMineFlagged;
  uint32_t flag = (jobFilter_ == kJobFilterAllFlagged || jobFilter_ == kJobFilterMineFlagged)
                      ? kCvDPListJobsRetained
                      : kCvDPListJobsQueued;
  if (mine && listingUser_ == nullptr) {
    // Without the user's name there is no knowing which jobs are his: show none.
    busy_ = 0;
    return;
  }
  if (relist != 0) {
    CvDPRef_T filter = mine ? OwnerFilter(accessor_, listingUser_) : nullptr;
    listingAscii_ = LocalKeepsAscii(accessor_);
    // Each listed job comes back through ListJob into AddJobA. The name, charset answer and owner
    // cache kept in the viewer serve these calls, and they are dropped as soon as the listing is
    // done.
    CvDPPrtListJobs(accessor_, printer_, flag, filter, &ListJob, this);
    listingAscii_ = false;
    if (filter != nullptr) CvDPFltDestroyRef(accessor_, &filter);
  }
  MyFree(listingUser_);
  listingUser_ = nullptr;
  // The cached answers say whether an owner is this one user, so they must not outlive the name
  // they were compared with.
  listingOwners_.clear();
  RedrawJobs();
  busy_ = 0;
}

namespace {

// Cell `column` of a job row with the given state text.
void JobCell(const ItemInfo* item, const std::string& state, int column, NClubCell& cell) {
  char text[48];
  const std::tm& t = item->job.submitted;
  const bool timeKnown = t.tm_year != -1900;
  switch (column) {
    case 0:
      cell.bitmap = item->job.bitmap;
      std::snprintf(text, sizeof(text), "%ld", static_cast<long>(item->job.position));
      cell.text = text;
      break;
    case 1: cell.text = item->job.jobName != nullptr ? item->job.jobName : ""; break;
    case 2: cell.text = state; break;
    case 3: cell.text = item->job.owner != nullptr ? item->job.owner : ""; break;
    case 4:
      std::snprintf(text, sizeof(text), "%ld", static_cast<long>(item->job.size));
      cell.text = text;
      break;
    case 5:
      if (timeKnown) std::snprintf(text, sizeof(text), "%.2d:%.2d", t.tm_hour, t.tm_min);
      cell.text = timeKnown ? text : " ";
      break;
    case 6:
      // The tm fields count months from 0 and years from 1900, so tm_mon 0 shows as 1 and tm_year
      // 100 shows as 2000.
      if (timeKnown) std::snprintf(text, sizeof(text), "%d/%d/%d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
      cell.text = timeKnown ? text : " ";
      break;
    default: break;
  }
}

}  // namespace

// Writes the texts into the table's own cells. Rows that draw from their records get theirs
// through JobRowCell instead, and both ways share JobCell so that they look alike.
void NViewer::DrawJobCells(int row, const ItemInfo* item, const std::string& state) {
  for (int column = 0; column < table_->GetColumnCount(); ++column) {
    NClubCell cell;
    JobCell(item, state, column, cell);
    if (column == 0) table_->SetCellBitmap(row, 0, cell.bitmap);
    table_->SetCellText(row, column, cell.text.c_str());
  }
}

void NViewer::JobRowCell(int row, int column, NClubCell& cell) {
  // Reads the array by table row, so array and table must stay in the same order and have the same
  // length. A row without a job record leaves the cell as it came.
  const ItemInfo* item = items_ != nullptr ? items_->At(row) : nullptr;
  if (item == nullptr || item->kind != kItemJob) return;
  // The state text is looked up just for column 2, the one cell that shows it.
  JobCell(item, column == 2 ? stateTexts_.Text(accessor_, item->job.stateRef) : std::string(), column, cell);
}

void NViewer::RedrawJobs() {
  // Drawing stays off until the row count is set, so the suspend here and the resume below must
  // remain paired.
  if (table_ != nullptr) table_->SuspendDrawing();
  const int count = items_->Count();
  // Both views draw the listed rows from their records, when they show.
  if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->AddSourceItems(count);
  if (table_ != nullptr) {
    table_->AddSourceRows(count);
    table_->ResumeDrawing();
  }
  if (items_->Count() > 0) SelectItem(0);
  // The parent is told even when the list came out empty, as the former selection is gone then
  // too.
  SendParent(kNVMsgSelChange, 0, 0);
}

int NViewer::AddJobA(const CvDPPrtJobListItem* entry) {
  // The listing calls this once for each job. Both texts are converted before the row is made,
  // because their lengths decide the size of its single memory block.
  if (entry == nullptr || CheckJobViewer() != kNVOk) return kNVWrongKind;
  const ListedText name(accessor_, entry->jobName, listingAscii_);
  ListedText owner(accessor_, entry->owner, listingAscii_);
  std::string unknown;
  if (!owner.Known()) {
    unknown = ViewerString(kStrUnknownOwner);
    // Points at the string declared above, which has to live until Put has copied the text into
    // the row.
    owner.text = unknown.c_str();
    owner.length = unknown.size();
  }
  // The row, its state and both texts in one block (an unconvertible name shows empty).
  ItemInfo* item = NewJobItem(name.length + 3 + owner.length + 3, &jobBlocks_);
  if (item == nullptr) {
    ReportNoMemory();
    return kNVNoMemory;
  }
  char* texts = JobItemTexts(item);
  // Both texts lie inside the row's block and must not be freed on their own. A name of 4 bytes
  // and an owner of 3 need 4 + 3 + 3 + 3 = 13 bytes, and the owner starts at byte 7, where Put for
  // the name ended.
  item->job.jobName = texts;
  item->job.owner = name.Put(texts);
  owner.Put(item->job.owner);
  SetJobState(item, entry->state);
  SetViewerImages(item);
  item->jobIdOrRegistered = entry->jobId;
  item->job.position = entry->position;
  item->job.size = entry->size;
  item->job.submitted = SubmissionTime(entry->submissionTime);
  // An operator's rights don't depend on who owns the job, so the name comparison is skipped for
  // him.
  if ((rights_ & kRightsOperator) != 0) {
    item->rights = kJobRightsOperator;
  } else {
    // During a listing the name is borrowed from listingUser_. Outside one it is looked up for
    // this row alone, and that copy is the one freed below.
    char16_t* looked = listingUser_ == nullptr ? CurrentUserName() : nullptr;
    const char16_t* user = listingUser_ != nullptr ? listingUser_ : looked;
    if (user != nullptr && entry->owner.text != nullptr) {
      // The owner as the name service reads it: bounded by the record's size.
      const std::u16string_view ownerName(entry->owner.text, owner.units);
      // The name service is asked once per different owner in a listing: 500 jobs of 3 owners take
      // 3 comparisons. Outside a listing nothing is cached and the comparison is made each time.
      auto known = listingUser_ != nullptr ? listingOwners_.find(ownerName) : listingOwners_.end();
      bool isUser = false;
      if (known != listingOwners_.end()) {
        isUser = known->second;
      } else {
        CvDPText me = TextRecord(user);
        isUser = CvDPNSrvCompareLodeObjectNames(accessor_, nullptr, &me, &entry->owner) == 0;
        if (listingUser_ != nullptr) listingOwners_.emplace(ownerName, isUser);
      }
      if (isUser) item->rights = kJobRightsOwner;
    }
    MyFree(looked);
  }
  // Added to whatever was set above, so it must come after the plain assignments to rights.
  if (CvDPIppInUse()) item->rights |= kJobRightsServerQueue;
  return InsertItem(item);
}

int NViewer::AddJobById(unsigned long id, int position) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  CvDPRef_T job = nullptr;
  CvDPASRef_T set = nullptr;
  // Reads one job by its id instead of from a listing. The reference may exist although the
  // attribute set could not be read, so the failure branch has to destroy it.
  if (CvDPJobCreateRefBasedOnJobId(accessor_, printer_, static_cast<uint32_t>(id), &job) != 0 ||
      CvDPJobGetAttributeSet(accessor_, job, nullptr, &set) != 0) {
    if (job != nullptr) CvDPJobDestroyRef(accessor_, &job);
    return kNVRefused;
  }
  ItemInfo* item = NewItemInfo(kItemJob);
  int result = kNVNoMemory;
  if (item != nullptr) {
    SetViewerImages(item);
    item->jobIdOrRegistered = static_cast<uint32_t>(id);
    if (CvDPIppInUse()) item->rights = kJobRightsServerQueue;
    item->job.position = static_cast<uint32_t>(position);
    // Marks the time as unknown until the attribute is found. Attributes that are missing leave
    // their fields as they were set up, and the row is still shown.
    item->job.submitted = SubmissionTime(0);
    CvDPASAVPStruct avp{};
    bool ok = true;
    if (const CvDPAttributeValue* v = FirstAttrValue(accessor_, set, kCvDPAttrJobName, &avp)) {
      OwnedText name = ToLocal(accessor_, v->text.text);
      // A name that can't be converted just leaves the slot alone. A failure to store the text is
      // what clears ok and drops the row.
      ok = ok && (!name || SetItemText(item, kSlotJobName, name.get()) == 0);
    }
    if (const CvDPAttributeValue* v = FirstAttrValue(accessor_, set, kCvDPAttrJobOwner, &avp)) {
      // The value is read according to its type, so the type is checked before the qualified name
      // is touched. Its first part alone is shown as the owner.
      if (v->type == kCvDPTypeQualifiedName) {
        OwnedText owner = ToLocal(accessor_, v->qualifiedName.first.text);
        ok = ok && (!owner || SetItemText(item, kSlotJobOwner, owner.get()) == 0);
      }
    }
    if (const CvDPAttributeValue* v = FirstAttrValue(accessor_, set, kCvDPAttrJobState, &avp)) {
      if (v->type == kCvDPTypeOid) SetJobState(item, v->oid.oid);
    }
    if (const CvDPAttributeValue* v = FirstAttrValue(accessor_, set, kCvDPAttrJobSize, &avp)) {
      item->job.size = v->number;
    }
    if (const CvDPAttributeValue* v = FirstAttrValue(accessor_, set, kCvDPAttrSubmissionTime, &avp)) {
      item->job.submitted = SubmissionTime(v->number);
    }
    if (ok) {
      result = InsertItem(item);
    } else {
      ReportNoMemory();
      ReleaseItem(item);
    }
  }
  CvDPASReleaseRef(accessor_, &set);
  // The row keeps just the job id, not this reference. GetJobRef makes a new one when an operation
  // needs it.
  CvDPJobDestroyRef(accessor_, &job);
  return result;
}

int NViewer::GetJobStatus(AccessorRef_T accessor, ItemInfo* item) {
  if (item == nullptr || item->kind != kItemJob) return -1;
  // The earlier value is put back at the end, so a caller that had already set busy_ doesn't find
  // it cleared.
  int wasBusy = busy_;
  busy_ = 1;
  int result = -1;
  if (item->ref == nullptr) {
    // The new reference is stored in the row, where later calls reuse it and ReleaseItem destroys
    // it. If it can't be made, the result stays -1.
    CvDPJobCreateRefBasedOnJobId(accessor, printer_, item->jobIdOrRegistered, &item->ref);
  }
  CvDPASRef_T set = nullptr;
  if (item->ref != nullptr && (result = CvDPJobGetStatus(accessor, item->ref, &set)) == 0) {
    CvDPASAVPStruct avp{};
    const CvDPAttributeValue* state = FirstAttrValue(accessor, set, kCvDPAttrJobState, &avp);
    if (state != nullptr && state->type == kCvDPTypeOid) SetJobState(item, state->oid.oid);
    CvDPASReleaseRef(accessor, &set);
  }
  busy_ = wasBusy;
  return result;
}

void NViewer::UpdateTableItem(int row, ItemInfo* item) {
  if (table_ == nullptr || item == nullptr || row < 0 || row >= table_->GetRowCount()) return;
  // Positions count from 1 and rows from 0, so row 2 becomes position 3. This is set before
  // drawing because the first cell shows it.
  item->job.position = static_cast<uint32_t>(row + 1);
  if (GetJobStatus(accessor_, item) == 0) {
    if (table_->IsSourceRow(row)) {
      table_->RedrawRow(row);  // its cells come from the record just brought up to date
    } else {
      DrawJobCells(row, item, stateTexts_.Text(accessor_, item->job.stateRef));
    }
  } else {
    DrawJobCells(row, item, std::string());  // no state to show: the row keeps its own cells
  }
}

// ---- row questions ----

int NViewer::GetJobRef(void** ref, int row) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return kNVNoRow;
  // Listed rows carry just a job id, and the reference is created the first time it is asked for.
  // The row goes on owning it, so callers borrow it and must not destroy it.
  if (item->ref == nullptr &&
      CvDPJobCreateRefBasedOnJobId(accessor_, printer_, item->jobIdOrRegistered, &item->ref) != 0) {
    // Cleared so that the next call tries again instead of using whatever the failed call left
    // behind.
    item->ref = nullptr;
    return kNVRefused;
  }
  if (ref != nullptr) *ref = item->ref;
  return kNVOk;
}

int NViewer::GetJobID(unsigned long* id, int row) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) {
    // The id is set to -1 just for a missing row; in the wrong kind of viewer it is left
    // untouched.
    if (id != nullptr) *id = static_cast<unsigned long>(-1);
    return kNVNoRow;
  }
  if (id != nullptr) *id = item->jobIdOrRegistered;
  return kNVOk;
}

int NViewer::GetJobName(char* buffer, int row, int size) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  if (buffer == nullptr || size <= 0) return kNVNoRow;
  // The zero fill also supplies the terminator, since the copy below stops at size - 1 bytes.
  std::memset(buffer, 0, static_cast<size_t>(size));
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return kNVNoRow;
  const char* name = item->job.jobName != nullptr ? item->job.jobName : "";
  std::memcpy(buffer, name, std::min(std::strlen(name), static_cast<size_t>(size - 1)));
  return kNVOk;
}

int NViewer::GetJobRights(unsigned long* rights, int row) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  if (rights == nullptr) return kNVNoRow;
  // An operator gets the viewer's own rights word, and the row isn't looked at, so even a row that
  // doesn't exist gives kNVOk here.
  if ((rights_ & kRightsOperator) != 0) {
    *rights = rights_;
    return kNVOk;
  }
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return kNVNoRow;
  *rights = item->rights;
  return kNVOk;
}

int NViewer::GetJobPosition(void* job) {
  if (CheckJobViewer() != kNVOk || job == nullptr) return -1;
  for (int row = items_->Count() - 1; row >= 0; --row) {
    // Finds just those rows whose reference has been created already, as GetJobRef does. The same
    // job held through another reference isn't matched.
    if (items_->At(row)->ref == job) return row;
  }
  return -1;
}

int NViewer::IsSelectedPaused() {
  // The answer has three values, so test for 1 and not for nonzero: 2 means that this is no usable
  // job viewer, and 0 covers both a job that isn't paused and no selection.
  if (CheckJobViewer() != kNVOk) return 2;
  ItemInfo* item = GetItemInfoPtr(-1);
  if (item == nullptr) return 0;
  return SameOid(item->job.stateRef, kCvDPJobStatePaused) ? 1 : 0;
}

int NViewer::SetJobFilter(unsigned long filter) {
  // CheckJobViewer isn't used because the filter may be set before there are any rows. It takes
  // effect at the next listing.
  if (!setupOk_ || itemType_ != NVJobs) return kNVWrongKind;
  jobFilter_ = static_cast<uint32_t>(filter);
  return kNVOk;
}

// ---- operations ----

namespace {

// Folds every library error into kNVRefused, so the status itself doesn't reach the caller.
int Refused(CvDPStatus status) { return status == 0 ? kNVOk : kNVRefused; }

}  // namespace

// The form taking a row finds the job's reference and passes it to the overload of the same name
// taking void*. If GetJobRef fails, its code is returned and no operation is tried.
#define VESK_JOB_ROW_FORM(Name)                 \
  int NViewer::Name(int row) {                  \
    void* job = nullptr;                        \
    int code = GetJobRef(&job, row);            \
    return code != kNVOk ? code : Name(job);    \
  }

VESK_JOB_ROW_FORM(PauseJob)
VESK_JOB_ROW_FORM(ResumeJob)
VESK_JOB_ROW_FORM(ReprintJob)
VESK_JOB_ROW_FORM(InteruptJob)
VESK_JOB_ROW_FORM(PromoteJob)
#undef VESK_JOB_ROW_FORM

int NViewer::PauseJob(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  return Refused(CvDPJobPause(accessor_, static_cast<CvDPRef_T>(job)));
}

int NViewer::ResumeJob(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  return Refused(CvDPJobResume(accessor_, static_cast<CvDPRef_T>(job)));
}

int NViewer::ReprintJob(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  // Reprinting is a copy onto the same printer. The null says that no reference to the new job is
  // wanted.
  return Refused(CvDPJobCopy(accessor_, printer_, static_cast<CvDPRef_T>(job), nullptr));
}

int NViewer::InteruptJob(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  return Refused(CvDPJobInterrupt(accessor_, static_cast<CvDPRef_T>(job)));
}

int NViewer::PromoteJob(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  return Refused(CvDPJobPromote(accessor_, static_cast<CvDPRef_T>(job)));
}

int NViewer::CancelJob(int row, int confirm) {
  void* job = nullptr;
  int code = GetJobRef(&job, row);
  return code != kNVOk ? code : CancelJob(job, confirm);
}

int NViewer::CancelJob(void* job, int confirm) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  if (confirm != 0 &&
      MessageERR(this, resModule_, 0, kStrCancelTitle, kStrCancelText,
                 MB_OKCANCEL | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr) != IDOK) {
    // Declining the question gives kNVOk as well, so that code alone doesn't prove that the job is
    // gone.
    return kNVOk;
  }
  ItemInfo* item = job == nullptr ? nullptr : FindItemBasedOnJobRef(job);
  if (item == nullptr) return kNVRefused;
  int row = FindPositionBasedOnItemInfo(item);
  // Count and selection are taken before the row leaves the array, because the choice of the next
  // selection below compares against the old count.
  int count = items_->Count();
  int selected = table_ != nullptr ? table_->GetSelectedRow() : -1;
  items_->Detach(row);
  // The library works on a copy of the reference, so after a refusal the item still holds its own
  // unchanged.
  CvDPRef_T ref = item->ref;
  if (CvDPJobCancel(accessor_, &ref, 1, 0) != 0) {
    // Refused: the job stays, so its row goes back where it was and the views, which
    // still show it, stay in step with the array.
    if (items_->InsertAt(row, item) < 0) {
      if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->RemoveItem(row);
      if (table_ != nullptr) table_->DeleteRow(row);
      ReleaseItem(item);
    }
    return kNVRefused;
  }
  item->ref = ref;  // the library destroyed the reference with the job
  if (table_ != nullptr) table_->SuspendDrawing();
  if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->RemoveItem(row);
  if (table_ != nullptr) table_->DeleteRow(row);
  ReleaseItem(item);
  // The jobs behind the cancelled one have moved up. When row 2 of 5 goes, the new rows 2 and 3
  // get positions 3 and 4 and a fresh state.
  for (int r = row; r < items_->Count(); ++r) UpdateTableItem(r, items_->At(r));
  if (table_ != nullptr) {
    // The selection stays at the same row number unless it was the last row. With 5 rows and row 4
    // selected it moves to 3; with a single row it becomes -1 and nothing is selected.
    int select = selected == count - 1 ? selected - 1 : selected;
    if (select >= 0) table_->SelectRow(select, true);
    table_->ResumeDrawing();
  }
  return kNVOk;
}

int NViewer::ReOrderJob(void* job, int row) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  // No row: the job goes first.
  uint32_t after = kCvDPJobFirst;
  if (row >= 0) {
    ItemInfo* target = items_->At(row);
    if (target == nullptr) return kNVNoRow;
    // The job is placed behind the one shown in the given row, which the library identifies by job
    // id and not by position.
    after = target->jobIdOrRegistered;
  }
  return Refused(CvDPJobReorder(accessor_, static_cast<CvDPRef_T>(job), after));
}

bool NViewer::AskPosition(char* label, int position, int lowest, int highest, int* wanted) {
  return JobDialogs().Reorder(*this, label, position, lowest, highest, wanted);
}

int NViewer::ReOrderJob(int row) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  row = RowOf(row);
  ItemInfo* item = items_->At(row);
  if (item == nullptr) return kNVNoRow;
  char label[kJobLabelSize + 1] = {};
  GetName(label, sizeof(label), row);
  if (char* lineBreak = std::strpbrk(label, "\r\n")) *lineBreak = ' ';
  int position = row + 1;
  // A user without either role gets his present position as the lowest, so he can move a job back
  // but not ahead of others.
  int lowest = (rights_ & (kRightsRole1 | kRightsOperator)) != 0 ? 1 : position;
  int highest = items_->Count();
  int wanted = 0;
  int result = kNVOk;
  if (AskPosition(label, position, lowest, highest, &wanted)) {
    uint32_t after = kCvDPJobFirst;
    if (wanted > 1) {
      // Finds the row of the job to follow, allowing for the gap the moved job leaves. Moving row
      // 4 to position 2 follows row 0. Moving row 0 to position 3 follows row 2, since the rows
      // between move up by one. Position 1 has no job before it and keeps kCvDPJobFirst.
      int followRow = row >= wanted ? wanted - 2 : wanted - 1;
      ItemInfo* follow = items_->At(followRow);
      if (follow != nullptr) after = follow->jobIdOrRegistered;
    }
    void* job = nullptr;
    result = GetJobRef(&job, row);
    if (result == kNVOk) result = CvDPJobReorder(accessor_, static_cast<CvDPRef_T>(job), after);
  }
  // The list is read again even when the dialog was cancelled or the move failed.
  Refresh(1);
  return result;
}

int NViewer::MoveOrCopy(int row, int copy) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  row = RowOf(row);
  ItemInfo* item = items_->At(row);
  if (item == nullptr) return kNVNoRow;
  auto* info = static_cast<CvDPPrtPrinterInfo*>(HeyMallocChecked(sizeof(CvDPPrtPrinterInfo)));
  if (info == nullptr) return kNVNoMemory;
  void* job = nullptr;
  // Done before busy_ is set, so this early return has just the info block to free.
  int result = GetJobRef(&job, row);
  if (result != kNVOk) {
    MyFree(info);
    return result;
  }
  busy_ = 1;
  uint8_t flags = 0;
  CvDPPrtGetRefType(accessor_, printer_, &flags);
  OwnedText source;
  // An installed printer is called by its registered name, any other by the name in its printer
  // info. If neither can be read, the dialog gets an empty source name.
  if ((flags & kCvDPRefTypeInstalled) != 0) {
    char16_t name[kRegNameBufferBytes / sizeof(char16_t)] = {};
    if (CvDPPrtGetRegName(accessor_, printer_, name, kRegNameBufferBytes) == 0) {
      name[std::size(name) - 1] = 0;
      source = ToLocal(accessor_, name);
    }
  } else if (CvDPPrtGetPrinterInfo(accessor_, printer_, info, sizeof(*info)) == 0) {
    info->name[std::size(info->name) - 1] = 0;
    source = ToLocal(accessor_, info->name);
  }
  MyFree(info);
  char jobName[kJobNameSize + 1] = {};
  // The buffer is one byte longer than the copy limit and starts out zeroed, so a name that is cut
  // off still ends in a zero.
  std::strncpy(jobName, item->job.jobName != nullptr ? item->job.jobName : "", kJobNameSize);
  result = JobDialogs().MoveOrCopy(*this, accessor_, static_cast<CvDPRef_T>(job), printer_, jobName,
                                   source ? source.get() : "", copy);
  busy_ = 0;
  Refresh(1);
  return result;
}

int NViewer::MoveJob(int row) { return MoveOrCopy(row, 0); }
int NViewer::CopyJob(int row) { return MoveOrCopy(row, 1); }

int NViewer::MoveJob(void** job, void* printer) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  if (job == nullptr) return kNVNoRow;
  return Refused(CvDPJobMove(accessor_, static_cast<CvDPRef_T>(printer),
                             reinterpret_cast<CvDPRef_T*>(job)));
}

// Note the order of arguments: this form takes the printer first, while the one it calls takes the
// job first. The caller's slot receives the row's reference and is then handed to the library,
// which may change it.
int NViewer::MoveJob(void* printer, void** job, int row) {
  if (job == nullptr) return kNVNoRow;
  int code = GetJobRef(job, row);
  return code != kNVOk ? code : MoveJob(job, printer);
}

int NViewer::CopyJob(void* job, void** newJob, void* printer) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  // The library puts the reference of the new job into the caller's slot.
  return Refused(CvDPJobCopy(accessor_, static_cast<CvDPRef_T>(printer),
                             static_cast<CvDPRef_T>(job), reinterpret_cast<CvDPRef_T*>(newJob)));
}

int NViewer::CopyJob(void** newJob, void* printer, int row) {
  void* job = nullptr;
  int code = GetJobRef(&job, row);
  return code != kNVOk ? code : CopyJob(job, newJob, printer);
}

// ---- job dialogs ----

int NViewer::DisplayJobInfo(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  // A null job is ruled out before the search, which would otherwise match a row whose reference
  // has not been created yet.
  ItemInfo* item = job == nullptr ? nullptr : FindItemBasedOnJobRef(job);
  if (item == nullptr) return kNVJobNotShown;
  if (!JobDialogs().JobDetails(*this, accessor_, printer_, static_cast<CvDPRef_T>(job), item->job.jobName,
                               item->job.owner, item->job.submitted, item->job.size)) {
    return kNVNoDialog;
  }
  return kNVOk;
}

int NViewer::DisplayJobProperties(void* job) {
  if (CheckJobViewer() != kNVOk) return kNVWrongKind;
  ItemInfo* item = job == nullptr ? nullptr : FindItemBasedOnJobRef(job);
  if (item == nullptr) return kNVWrongKind;
  HCURSOR cursor = StartWait(TWindow::GetHandle());
  busy_ = 1;
  auto ref = static_cast<CvDPRef_T>(job);
  // Records whether this call did the pausing, so that a job which could not be paused, or for
  // which no pause was tried, is not resumed afterwards.
  bool pausedHere = IsSelectedPaused() != 1 && CvDPJobPause(accessor_, ref) == 0;
  // A copy of its own, so the text stays valid even if the row is replaced while the dialog is
  // open.
  std::string name = item->job.jobName != nullptr ? item->job.jobName : "";
  int result = kNVOk;
  if (jobConfigProc_ != nullptr) {
    // The host's procedure takes the place of the properties dialog. Its outcome isn't looked at,
    // so this branch ends in kNVOk.
    jobConfigProc_(TWindow::GetHandle(), accessor_, jobExtHandle_, printer_, ref, name.c_str());
  } else if (!JobDialogs().JobProperties(*this, accessor_, printer_, ref, item->rights, name.c_str())) {
    result = kNVNoDialog;
  }
  if (pausedHere) CvDPJobResume(accessor_, ref);
  busy_ = 0;
  // Comes after the resume, so that the new listing is asked for once the job has been let go
  // again. If no dialog was shown, the list is left alone.
  if (result != kNVNoDialog) Refresh(1);
  EndWait(cursor);
  return result;
}

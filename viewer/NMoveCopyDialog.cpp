/*
 * Lets the user pick a target printer from one of two embedded viewers, then has the print service
 * move or copy a job there. The constructor builds the controls and SetupWindow fills the lists.
 * From then on, radio clicks and the viewers' selection messages all lead to UpdateTarget, which
 * keeps the target text and buttons in step with the selected row. The work itself happens in
 * CanClose, so a refused request keeps the dialog open. Every handler reaches the current viewer
 * through Shown(), which depends on shownList_.
 */
#include "viewer/NMoveCopyDialog.h"

#include <cstdio>
#include <cstring>

#include "admin/CvAdmin.h"
#include "controls/HelpFile.h"
#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "module/ModuleState.h"
#include "owl/Button.h"
#include "owl/Edit.h"
#include "owl/RadioButton.h"
#include "owl/Static.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/NViewer.h"
#include "win/MessageBox.h"

DEFINE_RESPONSE_TABLE1(NMoveCopyDialog, VeskTDialog)
  EV_BN_CLICKED(NMoveCopyDialog::kInstalledRadioId, IdcInstalled),
  EV_BN_CLICKED(NMoveCopyDialog::kDirectoryRadioId, IdcDirectory),
  EV_COMMAND(NMoveCopyDialog::kDetailsId, IdbDetails),
  EV_COMMAND(NMoveCopyDialog::kHelpId, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
  EV_MESSAGE(kNVMsgSelChange, EvSelChange),
END_RESPONSE_TABLE;

namespace {

constexpr uint32_t kStrTitle = 2018;
constexpr uint32_t kStrNoLists = 2019;
constexpr uint32_t kStrNoDetails = 2020;
constexpr uint32_t kStrMoveFailed = 2027;
constexpr uint32_t kStrCopyFailed = 2028;
// The chosen target's label is shown from at most this many bytes.
constexpr int kTargetLabelBytes = 96;
// Sort key of the target lists: by label.
constexpr int32_t kSortByLabel = 1;

}  // namespace

// `copy` selects the dialog template here and later the service call, the failure text and the
// help topic. Null texts become empty strings, since std::string cannot be built from a null
// pointer.
NMoveCopyDialog::NMoveCopyDialog(AccessorRef_T accessor, TWindow* parent, void* job, void* printer,
                                 char* jobName, char* sourcePrinter, int copy)
    : VeskTDialog(parent, TResId(copy ? kCopyTemplate : kMoveTemplate)),
      accessor_(accessor),
      job_(static_cast<CvDPRef_T>(job)),
      source_(static_cast<CvDPRef_T>(printer)),
      jobName_(jobName != nullptr ? jobName : ""),
      sourceName_(sourcePrinter != nullptr ? sourcePrinter : ""),
      copy_(copy) {
  jobNameText_ = new TEdit(this, kJobNameId, 64);
  sourceText_ = new TStatic(this, kSourceId, 64);
  targetText_ = new TStatic(this, kTargetId, 64);
  installedRadio_ = new TRadioButton(this, kInstalledRadioId);
  directoryRadio_ = new TRadioButton(this, kDirectoryRadioId);
  ok_ = new TButton(this, IDOK);
  details_ = new TButton(this, kDetailsId);
  // Single selection matters: GetSelectedItem() then gives the one selected table row, or -1.
  installed_ = new NViewer(accessor, this, kInstalledListId, kNViewerSingleSel, NVInstalled, nullptr, nullptr);
  directory_ = new NViewer(accessor, this, kDirectoryListId, kNViewerSingleSel, NVDirectory, nullptr, nullptr);
  installed_->SetHelpFileType(kHelpFileUser);
  directory_->SetHelpFileType(kHelpFileUser);
  // Only recorded here; SetupWindow reports a failed viewer once there is a window to show the box
  // on.
  viewersOk_ = installed_->IsSetUp() && directory_->IsSetUp();
}

NMoveCopyDialog::~NMoveCopyDialog() { HeyQuitHelp(GetHandle(), GetHelpFileType()); }

void NMoveCopyDialog::SetupWindow() {
  VeskTDialog::SetupWindow();
  if (!viewersOk_) {
    MessageERR(this, VeskResourceModule(), 0, kStrTitle, kStrNoLists, MB_OK | MB_ICONEXCLAMATION, nullptr,
               nullptr, nullptr, 0, accessor_);
    // Posted, not sent, so the cancel is handled only after set-up has returned to the message
    // loop.
    PostMessage(WM_COMMAND, IDCANCEL, 0);
    return;
  }
  HCURSOR cursor = StartWait(GetHandle());
  Prepare(*installed_);
  uint8_t flags = 0;
  // A failed query counts as not installed, so the dialog then falls back to the directory list
  // alone.
  if (CvDPPrtGetRefType(accessor_, source_, &flags) == 0 && (flags & kCvDPRefTypeInstalled) != 0) {
    installedRadio_->Check();
    Show(kInstalledList);
  } else {
    // A printer that is not installed here can only go to the directory's printers.
    installedRadio_->ShowWindow(SW_HIDE);
    directoryRadio_->ShowWindow(SW_HIDE);
    directoryRadio_->Check();
    Prepare(*directory_);
    Show(kDirectoryList);
  }
  jobNameText_->SetText(jobName_.c_str());
  sourceText_->SetText(sourceName_.c_str());
  EndWait(cursor);
}

void NMoveCopyDialog::Prepare(NViewer& viewer) {
  viewer.SetPrinterSort(kSortByLabel);
  // Sort key and source printer are set before Refresh so that the new listing is built with both.
  viewer.SetPSMName(source_);
  viewer.Refresh(1);
  viewer.SetView(NVTableView);
}

void NMoveCopyDialog::Show(int list) {
  // Must be set before the calls below, because Shown() and UpdateTarget() read it.
  shownList_ = list;
  (list == kInstalledList ? directory_ : installed_)->ShowWindow(SW_HIDE);
  Shown()->ShowWindow(SW_SHOW);
  UpdateTarget();
}

// Only switches lists: the installed printers were listed in SetupWindow and are not listed again
// here.
void NMoveCopyDialog::IdcInstalled() { Show(kInstalledList); }

void NMoveCopyDialog::IdcDirectory() {
  // The directory changes under the user: listed again each time it is chosen.
  HCURSOR cursor = StartWait(GetHandle());
  Prepare(*directory_);
  Show(kDirectoryList);
  EndWait(cursor);
}

LRESULT NMoveCopyDialog::EvSelChange(WPARAM, LPARAM) {
  if (IsWindow()) UpdateTarget();
  return 0;
}

void NMoveCopyDialog::UpdateTarget() {
  NViewer* shown = Shown();
  const int row = shown != nullptr ? shown->GetSelectedItem() : -1;
  char label[kTargetLabelBytes] = {};
  // The row test comes first: with no viewer the row is -1, so `shown` is not dereferenced.
  const bool usable = row >= 0 && shown->GetName(label, sizeof label, row) == kNVOk && !shown->IsItemGray(row);
  if (!usable) {
    targetText_->SetText("");
    ok_->EnableWindow(false);
    details_->EnableWindow(false);
    return;
  }
  // Skips leading spaces without copying. `start` points into `label`, so the replacement below
  // shows through it: "  Laser\nRoom 2" is displayed as "Laser Room 2".
  const char* start = label + std::strspn(label, " ");
  if (char* lineBreak = std::strpbrk(label, "\r\n")) *lineBreak = ' ';
  targetText_->SetText(start);
  ok_->EnableWindow(true);
  details_->EnableWindow(true);
}

void NMoveCopyDialog::ReportFailure(uint32_t messageId) {
  char number[16];
  // Without an accessor the box shows 0.
  std::snprintf(number, sizeof number, "%u", accessor_ != nullptr ? accessor_->errorWord : 0u);
  const char* substitutions[] = {number};
  MessageERR(this, VeskResourceModule(), 0, kStrTitle, messageId, MB_OK | MB_ICONEXCLAMATION, nullptr,
             nullptr, substitutions, 1, accessor_);
}

// Returning false keeps the dialog open. The row is read again here, not remembered from
// UpdateTarget, so the selection at the moment of OK counts.
bool NMoveCopyDialog::CanClose() {
  const uint32_t failed = copy_ ? kStrCopyFailed : kStrMoveFailed;
  NViewer* shown = Shown();
  const int row = shown != nullptr ? shown->GetSelectedItem() : -1;
  // A gray target is never taken, even when OK is reached another way.
  if (row < 0 || shown->IsItemGray(row)) return false;
  void* target = nullptr;
  if (shown->GetPrinterRef(&target, row) != kNVOk) {
    ReportFailure(failed);
    return false;
  }
  HCURSOR cursor = StartWait(GetHandle());
  CvDPStatus status = 0;
  if (copy_) {
    status = CvDPJobCopy(accessor_, static_cast<CvDPRef_T>(target), job_, nullptr);
  } else {
    // The call takes the reference by address and may replace it. Using a local leaves job_
    // unchanged, both for the caller and for the comparison that decides whether a new reference
    // must be destroyed.
    CvDPRef_T moved = job_;
    status = CvDPJobMove(accessor_, static_cast<CvDPRef_T>(target), &moved);
    // The caller keeps its own reference; one the library made in its place is not needed.
    if (status == 0 && moved != job_) CvDPJobDestroyRef(accessor_, &moved);
  }
  // Ended before the status check so that the wait cursor is gone when the failure box appears.
  EndWait(cursor);
  if (status != 0) {
    ReportFailure(failed);
    return false;
  }
  return true;
}

void NMoveCopyDialog::IdbDetails() {
  NViewer* shown = Shown();
  const int row = shown != nullptr ? shown->GetSelectedItem() : -1;
  // No gray test is needed here, as UpdateTarget disables the details button for gray rows.
  if (row < 0) return;
  if (shown->DisplayInfo(row) != kNVOk) {
    MessageERR(this, VeskResourceModule(), 0, kStrTitle, kStrNoDetails, MB_OK | MB_ICONEXCLAMATION, nullptr,
               nullptr, nullptr, 0, accessor_);
  }
}

void NMoveCopyDialog::IdbHelp() {
  HeyShowHelpContext(GetHandle(), GetHelpFileType(), copy_ ? kCopyHelpContext : kMoveHelpContext);
}

LRESULT NMoveCopyDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

/*
 * Fills a display-only dialog for one job from two sources. Name, owner, time and size are copied
 * by the constructor and written to the controls in SetupWindow. State and reasons are fetched by
 * ShowState through the accessor and the job reference, so both must still be valid when the
 * window is set up.
 */
#include "viewer/TDocDetailsDialog.h"

#include <cstdio>

#include "admin/CvAdmin.h"
#include "controls/HelpFile.h"
#include "owl/ListBox.h"
#include "owl/Static.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPJob.h"
#include "viewer/PrinterInfoReads.h"
#include "viewer/ViewerText.h"

DEFINE_RESPONSE_TABLE1(TDocDetailsDialog, VeskTDialog)
  EV_COMMAND(TDocDetailsDialog::kHelpId, idbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
END_RESPONSE_TABLE;

TDocDetailsDialog::TDocDetailsDialog(AccessorRef_T accessor, TWindow* parent, void* printer,
                                     void* job, char* jobName, char* owner, std::tm* submitted,
                                     unsigned long size)
    : VeskTDialog(parent, TResId(kTemplateId)),
      accessor_(accessor),
      printer_(static_cast<CvDPRef_T>(printer)),
      job_(static_cast<CvDPRef_T>(job)),
      jobName_(jobName != nullptr ? jobName : ""),
      owner_(owner != nullptr ? owner : ""),
      size_(size) {
  // A tm_year of -1900 means year 0 and is taken as no time: timeKnown_ stays false and
  // SetupWindow leaves the date and time controls unwritten.
  if (submitted != nullptr && submitted->tm_year != -1900) {
    submitted_ = *submitted;
    timeKnown_ = true;
  }
  name_ = new TStatic(this, kNameId);
  ownerText_ = new TStatic(this, kOwnerId);
  date_ = new TStatic(this, kDateId, 32);
  time_ = new TStatic(this, kTimeId, 16);
  sizeText_ = new TStatic(this, kSizeId, 24);
  state_ = new TStatic(this, kStateId);
  reasons_ = new TListBox(this, kReasonsId);
}

TDocDetailsDialog::~TDocDetailsDialog() { HeyQuitHelp(GetHandle(), GetHelpFileType()); }

void TDocDetailsDialog::SetupWindow() {
  VeskTDialog::SetupWindow();
  name_->SetText(jobName_.c_str());
  ownerText_->SetText(owner_.c_str());
  char text[32];
  if (timeKnown_) {
    // tm_mon counts from 0 and tm_year from 1900, so 0, 5 and 99 print as 1/5/1999.
    std::snprintf(text, sizeof text, "%d/%d/%d", submitted_.tm_mon + 1, submitted_.tm_mday,
                  submitted_.tm_year + 1900);
    date_->SetText(text);
    std::snprintf(text, sizeof text, "%.2d:%.2d", submitted_.tm_hour, submitted_.tm_min);
    time_->SetText(text);
  }
  // Even a 64-bit value has at most 20 digits, so the text fits this buffer and the 24 characters
  // given to the control.
  std::snprintf(text, sizeof text, "%lu", size_);
  sizeText_->SetText(text);
  ShowState();
  if (TWindow* image = ChildWithId(kImageId)) image->ShowWindow(SW_SHOW);
}

void TDocDetailsDialog::ShowState() {
  CvDPASRef_T status = nullptr;
  if (CvDPJobGetStatus(accessor_, job_, &status) != 0) {
    state_->SetText(ViewerString(kStrInfoUnknown).c_str());
    return;
  }
  CvDPASAVPStruct avp{};
  std::string text;
  const CvDPAttributeValue* state = FirstAttrValue(accessor_, status, kCvDPAttrJobState, &avp);
  if (state != nullptr && state->type == kCvDPTypeOid) text = InterpretOid(accessor_, state->oid.oid);
  // The string returned by ViewerString lives until the end of this statement, so its characters
  // are still there while SetText reads them.
  state_->SetText(text.empty() ? ViewerString(kStrInfoUnknown).c_str() : text.c_str());
  // The cursor is reused for the reasons from here on. The state was reached through it, which is
  // why its text was formed first.
  const CvDPAttributeValue* reason = FirstAttrValue(accessor_, status, kCvDPAttrJobStateReasons, &avp);
  for (; reason != nullptr && reason->type != kCvDPTypeEmpty;
       reason = CvDPASNextAttrValue(accessor_, status, &avp) == 0 ? avp.value : nullptr) {
    // Skipping still runs the loop's step, so a value of another type does not end the listing.
    if (reason->type != kCvDPTypeOid) continue;
    const std::string reasonText = InterpretOid(accessor_, reason->oid.oid);
    // One rank for all, so the list runs in case-blind text order.
    if (!reasonText.empty()) reasons_->InsertString(reasonText.c_str(), ReasonInsertIndex(*reasons_, reasonText, 0));
  }
  CvDPASReleaseRef(accessor_, &status);
}

void TDocDetailsDialog::idbHelp() { HeyShowHelpContext(GetHandle(), GetHelpFileType(), kHelpContext); }

LRESULT TDocDetailsDialog::F1Help(WPARAM, LPARAM) {
  idbHelp();
  return 1;
}

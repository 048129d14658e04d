#include "viewer/NGlobalPrinterInfo.h"

#include <memory>
#include <new>
#include <string>

#include "admin/CvAdmin.h"
#include "controls/HelpFile.h"
#include "owl/ListBox.h"
#include "owl/Static.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/PrinterInfoReads.h"

DEFINE_RESPONSE_TABLE1(NGlobalPrinterInfo, VeskTDialog)
  EV_COMMAND(NGlobalPrinterInfo::kHelpId, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
END_RESPONSE_TABLE;

NGlobalPrinterInfo::NGlobalPrinterInfo(TWindow* parent, AccessorRef_T accessor, void* printer)
    : VeskTDialog(parent, TResId(kTemplateName)),
      accessor_(accessor),
      printer_(static_cast<CvDPRef_T>(printer)) {
  name_ = new TStatic(this, kNameId, 128);
  description_ = new TStatic(this, kDescriptionId, 256);
  location_ = new TStatic(this, kLocationId, 256);
  directoryName_ = new TStatic(this, kDirectoryNameId, 514);
  status_ = new TStatic(this, kStatusId, 514);
  jobCount_ = new TStatic(this, kJobCountId, 18);
  reasons_ = new TListBox(this, kReasonsId);
}

NGlobalPrinterInfo::~NGlobalPrinterInfo() { HeyQuitHelp(GetHandle(), GetHelpFileType()); }

void NGlobalPrinterInfo::SetupWindow() {
  VeskTDialog::SetupWindow();
  // Out of memory for the record leaves the template's texts.
  std::unique_ptr<CvDPPrtPrinterInfo> record(new (std::nothrow) CvDPPrtPrinterInfo{});
  if (record == nullptr) return;
  PrinterInfoTexts texts;
  ReadPrinterInfoTexts(accessor_, printer_, record.get(), &texts);
  name_->SetText(texts.name.c_str());
  description_->SetText(texts.description.c_str());
  location_->SetText(texts.location.c_str());
  directoryName_->SetText(texts.directoryName.c_str());

  std::string status;
  int state = kInfoStateUndecided;
  ReadPrinterStatus(accessor_, printer_, kInfoStateError, *reasons_, &status, &state);
  status_->SetText(status.c_str());
  const int shown = state == kInfoStateError     ? kErrorImageId
                    : state == kInfoStateWarning ? kWarningImageId
                                                 : kReadyImageId;
  for (int image : {kReadyImageId, kWarningImageId, kErrorImageId}) {
    if (TWindow* picture = ChildWithId(image)) picture->ShowWindow(image == shown ? SW_SHOW : SW_HIDE);
  }

  uint64_t jobs = 0;
  if (ReadPrinterJobCount(accessor_, printer_, &jobs)) jobCount_->SetText(std::to_string(jobs).c_str());
}

void NGlobalPrinterInfo::IdbHelp() {
  const int32_t type = GetHelpFileType();
  HeyShowHelpContext(GetHandle(), type, type == kHelpFileUser ? kUserHelpContext : kAdminHelpContext);
}

LRESULT NGlobalPrinterInfo::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

/*
 * Fills the controls shared by the printer information dialogs with what the functions of
 * PrinterInfoReads find out. The Show methods each read from the printer and write straight to the
 * controls, keeping no copy, so the derived dialogs call them once the controls exist. Help is
 * tied to the dialog's window and help file type, from opening to closing.
 */
#include "viewer/PrinterInfoDialog.h"

#include "admin/CvAdmin.h"
#include "controls/HelpFile.h"
#include "owl/ListBox.h"
#include "owl/Static.h"
#include "viewer/PrinterInfoReads.h"

DEFINE_RESPONSE_TABLE1(PrinterInfoDialog, VeskTDialog)
  EV_COMMAND(PrinterInfoDialog::kHelpId, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
END_RESPONSE_TABLE;

PrinterInfoDialog::PrinterInfoDialog(TWindow* parent, const char* templateName,
                                     AccessorRef_T accessor, void* printer)
    : VeskTDialog(parent, TResId(templateName)),
      accessor_(accessor),
      printer_(static_cast<CvDPRef_T>(printer)) {
  // The controls are children of this dialog, which deletes them with itself. The last number is
  // the text limit of each static.
  name_ = new TStatic(this, kNameId, 128);
  description_ = new TStatic(this, kDescriptionId, 256);
  location_ = new TStatic(this, kLocationId, 256);
  directoryName_ = new TStatic(this, kDirectoryNameId, 514);
  status_ = new TStatic(this, kStatusId, 514);
  jobCount_ = new TStatic(this, kJobCountId, 18);
  reasons_ = new TListBox(this, kReasonsId);
}

PrinterInfoDialog::~PrinterInfoDialog() { HeyQuitHelp(GetHandle(), GetHelpFileType()); }

void PrinterInfoDialog::IdbHelp() { HeyShowHelpContext(GetHandle(), GetHelpFileType(), HelpContext()); }

LRESULT PrinterInfoDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

bool PrinterInfoDialog::ShowRecord(CvDPPrtPrinterInfo* record) {
  PrinterInfoTexts texts;
  const bool read = ReadPrinterInfoTexts(accessor_, printer_, record, &texts);
  // The texts are set after a failed read too, since the read then supplies the "unknown" wording
  // for all four.
  name_->SetText(texts.name.c_str());
  description_->SetText(texts.description.c_str());
  location_->SetText(texts.location.c_str());
  directoryName_->SetText(texts.directoryName.c_str());
  return read;
}

int PrinterInfoDialog::ShowStatus(int unreadableState) {
  std::string text;
  int state = kInfoStateUndecided;
  ReadPrinterStatus(accessor_, printer_, unreadableState, *reasons_, &text, &state);
  status_->SetText(text.c_str());
  return state;
}

void PrinterInfoDialog::ShowPicture(int shown, std::initializer_list<int> pictures) {
  for (int id : pictures) {
    // An id for which the dialog has no control is skipped.
    if (TWindow* picture = ChildWithId(id)) picture->ShowWindow(id == shown ? SW_SHOW : SW_HIDE);
  }
}

void PrinterInfoDialog::ShowJobCount() {
  uint64_t jobs = 0;
  // When the read fails the control keeps the text it had.
  if (ReadPrinterJobCount(accessor_, printer_, &jobs)) jobCount_->SetText(std::to_string(jobs).c_str());
}

// PrinterInfoDialog: what the installed and the directory printer information dialogs
// share. Both show the printer information record's texts, the status text with its state
// reasons, one picture for the state and the job count, read when the window is set up;
// nothing is edited, and the help file of the dialog's type is closed when it goes.
#pragma once

#include <initializer_list>
#include <string>

#include "controls/VeskTDialog.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPTypes.h"

class TListBox;
class TStatic;

class PrinterInfoDialog : public VeskTDialog {
 public:
  static constexpr int kNameId = 300;
  static constexpr int kJobCountId = 303;
  static constexpr int kDescriptionId = 304;
  static constexpr int kLocationId = 305;
  static constexpr int kDirectoryNameId = 306;
  static constexpr int kReasonsId = 311;
  static constexpr int kStatusId = 312;
  static constexpr int kReadyImageId = 313;
  static constexpr int kErrorImageId = 314;
  static constexpr int kWarningImageId = 415;
  static constexpr int kUnknownImageId = 416;
  static constexpr int kHelpId = 10;

  ~PrinterInfoDialog() override;

  // The Help button and F1 show the dialog's topic in the help file of its type.
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);
  virtual unsigned long HelpContext() const = 0;

  DECLARE_RESPONSE_TABLE(PrinterInfoDialog);

 protected:
  // `accessor` and `printer` stay the caller's.
  PrinterInfoDialog(TWindow* parent, const char* templateName, AccessorRef_T accessor, void* printer);

  // Reads the printer information record into `record` and shows its texts; false when it
  // cannot be read.
  bool ShowRecord(CvDPPrtPrinterInfo* record);
  // Reads the status and shows its text and reasons; returns the state (PrinterInfoReads.h)
  // with `unreadableState` for a status that cannot be read.
  int ShowStatus(int unreadableState);
  // Shows picture `shown` and hides the others of `pictures`.
  void ShowPicture(int shown, std::initializer_list<int> pictures);
  // Shows the job count when both counters can be read.
  void ShowJobCount();

  AccessorRef_T accessor_;
  CvDPRef_T printer_;

 private:
  TStatic* name_ = nullptr;
  TStatic* description_ = nullptr;
  TStatic* location_ = nullptr;
  TStatic* directoryName_ = nullptr;
  TStatic* status_ = nullptr;
  TStatic* jobCount_ = nullptr;
  TListBox* reasons_ = nullptr;
};

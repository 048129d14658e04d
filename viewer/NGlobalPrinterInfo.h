// NGlobalPrinterInfo: what the directory printer viewers show about one printer or printer
// agent: its name, description and location, its directory name, its status with the
// state reasons and a picture of the state, and how many jobs it holds. Everything is read
// when the window is set up; nothing is edited.
#pragma once

#include "controls/VeskTDialog.h"
#include "printsvc/CvDPTypes.h"

class TListBox;
class TStatic;

class NGlobalPrinterInfo : public VeskTDialog {
 public:
  static constexpr const char* kTemplateName = "GLOBAL_PRINTER_INFO";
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
  static constexpr int kHelpId = 10;
  // Help topics: the user's help, and the administrator's (or migration) help.
  static constexpr unsigned long kUserHelpContext = 435;
  static constexpr unsigned long kAdminHelpContext = 395;

  // `accessor` and `printer` stay the caller's.
  NGlobalPrinterInfo(TWindow* parent, AccessorRef_T accessor, void* printer);
  // Closes the help file of the dialog's type.
  ~NGlobalPrinterInfo() override;

  void SetupWindow() override;
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(NGlobalPrinterInfo);

 private:
  AccessorRef_T accessor_;
  CvDPRef_T printer_;
  TStatic* name_ = nullptr;
  TStatic* description_ = nullptr;
  TStatic* location_ = nullptr;
  TStatic* directoryName_ = nullptr;
  TStatic* status_ = nullptr;
  TStatic* jobCount_ = nullptr;
  TListBox* reasons_ = nullptr;
};

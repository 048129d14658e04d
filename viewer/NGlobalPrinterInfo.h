// NGlobalPrinterInfo: what the directory printer viewers show about one printer or printer
// agent: its name, description and location, its directory name, its status with the
// state reasons and a picture of the state, and how many jobs it holds.
#pragma once

#include "viewer/PrinterInfoDialog.h"

class NGlobalPrinterInfo : public PrinterInfoDialog {
 public:
  static constexpr const char* kTemplateName = "GLOBAL_PRINTER_INFO";
  // Help topics: the user's help, and the administrator's (or migration) help.
  static constexpr unsigned long kUserHelpContext = 435;
  static constexpr unsigned long kAdminHelpContext = 395;

  // `accessor` and `printer` stay the caller's.
  NGlobalPrinterInfo(TWindow* parent, AccessorRef_T accessor, void* printer);

  void SetupWindow() override;
  unsigned long HelpContext() const override;
};

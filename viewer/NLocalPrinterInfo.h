// NLocalPrinterInfo: what the installed-printer viewer shows about one printer of the
// workstation: the name it is registered under and whether it is the user's default
// printer, its name, description and location, its directory name, its status with the
// state reasons and a picture of the state, and how many jobs it holds.
#pragma once

#include "viewer/PrinterInfoDialog.h"

class NLocalPrinterInfo : public PrinterInfoDialog {
 public:
  static constexpr const char* kTemplateName = "LOCAL_PRINTER_INFO";
  static constexpr int kRegisteredNameId = 301;
  static constexpr int kDefaultId = 309;
  static constexpr unsigned long kHelpContextId = 435;

  // `accessor` and `printer` stay the caller's.
  NLocalPrinterInfo(TWindow* parent, AccessorRef_T accessor, void* printer);

  void SetupWindow() override;
  unsigned long HelpContext() const override { return kHelpContextId; }

 private:
  TStatic* registeredName_ = nullptr;
  TStatic* default_ = nullptr;
};

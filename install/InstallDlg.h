// InstallDlg ("INSTALL_DLG"): installs one printer of the selection dialog's installable list
// on this workstation. It proposes a Windows printer name, offers the printer's stored
// configurations (row 0 the default one) and shows one, has the client library fetch the
// printer driver (letting the user choose one of the resource service's drivers when the
// library cannot), creates the installed printer and adds it to the selection dialog's
// installed list.
//
// Execute() gives 1 when a printer was installed (and when setup could not reach the
// printer, after saying so), 0 when cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "controls/VeskTDialog.h"
#include "printsvc/CvDPTypes.h"

class HeyListBox;
class LongListPrinterInfo;
class PrintSelDlg;
class TButton;
class TEdit;
class TStatic;

class InstallDlg : public VeskTDialog {
 public:
  enum : int {
    kName = 102, kConfigs = 106, kText1 = 11, kText2 = 12, kDirectoryName = 13, kPrinter = 101,
    kShowConfig = 604, kHelp = 10
  };
  static constexpr int kHelpContext = 200;
  static constexpr size_t kTruncatedChars = 28;
  static constexpr size_t kNameSize = 514;

  // `entry` is the selection dialog's; a printer reference made here stays with it.
  InstallDlg(PrintSelDlg* parent, TResId templateId, LongListPrinterInfo* entry, AccessorRef_T accessor);
  ~InstallDlg() override;

  void SetupWindow() override;
  void IdbOk();
  void IdbShowConfig();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  // Whether proposed names are cut to fit the older systems' printer names (the registry
  // value "Qox/TruncatePrinterNames" under "Software/Vesk" on Windows NT and 2000).
  uint32_t TruncateNames() const { return truncateNames_; }
  // The name setup proposes for `entry` with the flag `truncate`.
  static std::string ProposedName(AccessorRef_T accessor, const LongListPrinterInfo& entry,
                                  bool truncate);

  DECLARE_RESPONSE_TABLE(InstallDlg);

 private:
  void Install();
  bool FetchDriver(std::string* driverName);
  void Fail(uint32_t messageId, bool withLibraryText, uint32_t style = 0x10 /* MB_ICONSTOP */);
  std::string Label() const;

  AccessorRef_T accessor_;
  LongListPrinterInfo* entry_;
  PrintSelDlg* selection_;
  uint32_t truncateNames_ = 1;
  HCURSOR waitPrevious_ = nullptr;  // the cursor the wait cursor of Install replaced
  TEdit* name_ = nullptr;
  HeyListBox* configs_ = nullptr;
  TStatic* text1_ = nullptr;
  TStatic* text2_ = nullptr;
  TStatic* directoryName_ = nullptr;
  TStatic* printer_ = nullptr;
  TButton* showConfig_ = nullptr;
};

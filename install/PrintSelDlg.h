// PrintSelDlg ("PRINT_SEL_DIALOG"): the end user's new-printer dialog. Its upper part lists
// the printers installed on this workstation (configure, remove, make the default); its
// lower part, shown with "More >>", lists the printers that can be installed (directory
// printers and printers of the service registry), narrowed by the filter dialog, with their
// details, and starts the install dialog.
//
// Rows own their entries (ShortListPrinterInfo in list 102, LongListPrinterInfo in 104) as
// item data; closing the dialog destroys them.
#pragma once

#include <cstdint>
#include <string>

#include "controls/VeskTDialog.h"
#include "install/FilterDlg.h"
#include "install/PrinterListInfo.h"
#include "printsvc/CvDPSrs.h"

class HeyListBox;
class TButton;
class TStatic;

class PrintSelDlg : public VeskTDialog, public AvailableListOwner {
 public:
  enum : int {
    kDefaultText = 101, kInstalled = 102, kSetDefault = 103, kAvailable = 104,
    kConfigure = 106, kRemove = 107, kMore = 108, kInstall = 109, kFilter = 110,
    kBrowse = 111, kCollapsedBottom = 112, kDirectoryName = 13, kExpandedBottom = 114,
    kInformation = 115, kTransports = 117, kHelp = 10
  };
  enum Layout : int { kCollapsed = 1, kExpanded = 2 };
  static constexpr int kHelpContext = 280;
  static constexpr size_t kDefaultTextChars = 350;

  PrintSelDlg(AccessorRef_T accessor, TWindow* parent, TResId templateId, TModule* module = nullptr);
  ~PrintSelDlg() override;

  void SetupWindow() override;
  // The rows' entries go with the window, however it ends.
  void CleanupWindow() override;

  // Adds one installed printer to list 102 (the listing callback, and the install dialog
  // for a printer it has just installed). 0, or -1 when the entry was dropped.
  int AddLocalPrinter(const CvDPPrtInstalledListItem2* entry);
  // List 104 again from the directory's printers and, without a filter, the service
  // registry's; with `filter` (a complete client-library filter) both listings go through it.
  void FillAvailable(CvDPRef_T filter);
  int AddGlobalPrinter(const CvDPPrtGlobalListItem* entry);
  // AvailableListOwner, for the filter dialog.
  bool GetEntryTexts(int row, const char** first, const char** second) const override;
  void FillAvailableList(CvDPRef_T filter) override { FillAvailable(filter); }
  int AddPAPrinter(const CvDPServerListItem2* entry);

  Layout GetLayout() const { return layout_; }
  HeyListBox* InstalledList() const { return installed_; }
  HeyListBox* AvailableList() const { return available_; }
  AccessorRef_T GetAccessor() const { return accessor_; }

  // Handlers.
  void IdbSetDefault();
  void IdbConfigure();
  void IdbRemove();
  void IdbMore();
  void IdbInstall();
  void IdbFilter();
  void IdbBrowse();
  void IdbInformation();
  void IdbHelp();
  void IdbClose();
  void CmOk();
  void IdlAvailableSelChange();
  void IdlAvailableSetFocus();
  void IdlAvailableKillFocus();
  void IdlInstalledSetFocus();
  void IdlInstalledKillFocus();
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(PrintSelDlg);

 private:
  void BuildDefaultText();
  void FillInstalled();
  void RelabelCancel();
  void MoveBottomTo(int controlId, bool toBottomEdge);
  void ShowAvailableDetails();
  void InstalledFocusRule();
  void ClearInstalled();
  void ClearAvailable();
  ShortListPrinterInfo* SelectedInstalled() const;
  LongListPrinterInfo* SelectedAvailable() const;
  int AddAvailableRow(LongListPrinterInfo* info);

  AccessorRef_T accessor_;
  Layout layout_ = kCollapsed;
  bool neverFilled_ = true;
  int installedRow_ = -1;
  int availableRow_ = 0;
  std::string defaultName_;

  TStatic* defaultText_ = nullptr;
  HeyListBox* installed_ = nullptr;
  HeyListBox* available_ = nullptr;
  TStatic* directoryName_ = nullptr;
  TStatic* transports_ = nullptr;
  TButton* setDefault_ = nullptr;
  TButton* configure_ = nullptr;
  TButton* remove_ = nullptr;
  TButton* more_ = nullptr;
  TButton* install_ = nullptr;
  TButton* filter_ = nullptr;
  TButton* browse_ = nullptr;
  TButton* information_ = nullptr;
  TButton* cancel_ = nullptr;
};

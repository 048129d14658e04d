// NMoveCopyDialog: picks the printer a job is moved or copied to, and moves or copies it.
// Two printer viewers offer the targets: the printers installed on the workstation and
// those in the directory, one shown at a time by the radio buttons. Printers of another
// manager than the job's (gray rows) cannot be chosen. A move or copy the print service
// refuses is shown and the dialog stays open for another choice.
#pragma once

#include <string>

#include "controls/VeskTDialog.h"
#include "printsvc/CvDPTypes.h"

class NViewer;
class TButton;
class TEdit;
class TRadioButton;
class TStatic;

class NMoveCopyDialog : public VeskTDialog {
 public:
  static constexpr const char* kCopyTemplate = "Copy_Dialog";
  static constexpr const char* kMoveTemplate = "Move_Dialog";
  static constexpr int kHelpId = 10;
  static constexpr int kJobNameId = 100;
  static constexpr int kSourceId = 101;
  static constexpr int kTargetId = 102;
  static constexpr int kDetailsId = 103;
  static constexpr int kInstalledListId = 104;
  static constexpr int kDirectoryListId = 105;
  static constexpr int kInstalledRadioId = 106;
  static constexpr int kDirectoryRadioId = 107;
  static constexpr unsigned long kCopyHelpContext = 210;
  static constexpr unsigned long kMoveHelpContext = 305;
  // The shown list: 1 installed printers, 2 directory printers.
  static constexpr int kInstalledList = 1;
  static constexpr int kDirectoryList = 2;

  // `accessor`, `job` and `printer` (the job's own printer) stay the caller's; the texts
  // are copied. `copy` 1 copies, 0 moves. Execute() returns IDOK (1) when the job was moved
  // or copied.
  NMoveCopyDialog(AccessorRef_T accessor, TWindow* parent, void* job, void* printer, char* jobName,
                  char* sourcePrinter, int copy);
  ~NMoveCopyDialog() override;

  void SetupWindow() override;
  // OK: moves or copies the job to the chosen printer; true when it was done.
  bool CanClose() override;
  void IdcInstalled();
  void IdcDirectory();
  void IdbDetails();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);
  LRESULT EvSelChange(WPARAM, LPARAM);

  NViewer* GetInstalledList() const { return installed_; }
  NViewer* GetDirectoryList() const { return directory_; }
  int GetShownList() const { return shownList_; }

  DECLARE_RESPONSE_TABLE(NMoveCopyDialog);

 private:
  NViewer* Shown() const { return shownList_ == kInstalledList ? installed_ : directory_; }
  // Lists the printers of `viewer` again by label, with the job's manager preferred.
  void Prepare(NViewer& viewer);
  void Show(int list);
  // The chosen target's label into 102, and OK and details only for a target that may be
  // chosen.
  void UpdateTarget();
  // Shows the failure box (title 2018) with `messageId` and the accessor's error word.
  void ReportFailure(uint32_t messageId);

  AccessorRef_T accessor_;
  CvDPRef_T job_;
  CvDPRef_T source_;
  std::string jobName_;
  std::string sourceName_;
  int copy_;
  int shownList_ = kInstalledList;
  bool viewersOk_ = false;
  NViewer* installed_ = nullptr;
  NViewer* directory_ = nullptr;
  TEdit* jobNameText_ = nullptr;
  TStatic* sourceText_ = nullptr;
  TStatic* targetText_ = nullptr;
  TRadioButton* installedRadio_ = nullptr;
  TRadioButton* directoryRadio_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* details_ = nullptr;
};

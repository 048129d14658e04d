// TProfilesDialog: the tabbed dialog in which a user edits printer settings: one named
// configuration of a printer (list mode), the printer's defaults with their locks and
// limits (list mode with the defaults flag), the printer's only configuration (single
// mode), or one queued job (job mode). It builds the general, holds and notification pages,
// then the advanced page (job mode) or the drivers or default-drivers page, lets each store
// its controls on OK and then writes the result.
//
// Callers construct it, check IsValid() (a failure to read what it edits was already
// reported), and run it with Execute(). A failed write on OK is shown with the error's
// text and the dialog stays open with everything the user entered.
#pragma once

#include <cstdint>

#include "controls/VeskTPropertyDialog.h"
#include "printsvc/CvDPTypes.h"

class JobConfig;
class PrinterConfig;
class PrinterConfigList;
class PrinterDefaultConfig;
class TAdvancedTabDialog;
class TDefaultDriversTabDialog;
class TButton;
class TDocHoldsTabDialog;
class TDriversTabDialog;
class TGeneralTabDialog;
class TNotifyPropertyPage;

// The module-wide defaults-mode flag: 1 while a profiles dialog on a printer's defaults
// is the one open (the pages show the lock and limit controls), else 0.
uint32_t VeskProfilesDefaultsMode();

class TProfilesDialog : public VeskTPropertyDialog {
 public:
  enum Mode : uint32_t { kNoMode = 0, kListMode = 1, kSingleMode = 2, kJobMode = 3 };
  enum : int { kWinSetupButton = 682, kHelpButton = 10, kFocusTrap = 839 };

  // One configuration of `printer` by name. `list` (borrowed, may be null) holds the
  // printer's configurations; without it the dialog reads its own. A name the list does
  // not hold is added as a new configuration. `restrictionFlag` goes to the notification page.
  TProfilesDialog(TWindow* parent, AccessorRef_T accessor, CvDPRef_T printer, uint16_t rights,
                  const char* configName, PrinterConfigList* list, uint32_t restrictionFlag,
                  uint32_t viewOnly);
  // The settings of the queued job `job` on `printer`; `captionName` names it in the title.
  TProfilesDialog(TWindow* parent, AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T job,
                  uint16_t rights, const char* captionName, uint32_t viewOnly);
  // The printer's defaults, locks and limits. A `defaults` given is borrowed and left for
  // the caller to write; without it the dialog reads and writes its own.
  TProfilesDialog(TWindow* parent, AccessorRef_T accessor, CvDPRef_T printer, uint16_t rights,
                  PrinterDefaultConfig* defaults, uint32_t viewOnly);
  ~TProfilesDialog() override;

  bool IsValid() const { return valid != 0; }

  void SetupWindow() override;
  bool CanClose() override;
  // Makes the pages and adds those that are usable to the tabs.
  void MakeTabControl();

  void IdbWinSetup();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);
  LRESULT IdcSendUpFocus(WPARAM, LPARAM);
  LRESULT IdcSendDownFocus(WPARAM, LPARAM);

  // The record the pages edit, or null before the pages are made.
  PrinterConfig* GetRecord() const;

  DECLARE_RESPONSE_TABLE(TProfilesDialog);

  // Members in their fixed order (besides those of the base).
  uint32_t valid = 1;
  uint32_t viewOnly;
  uint16_t rights;
  AccessorRef_T accessor;
  CvDPRef_T printer;
  CvDPRef_T job = nullptr;
  char* captionName = nullptr;
  uint32_t restrictionFlag = 0;
  uint32_t mode = kNoMode;
  uint32_t ownsObjects = 0;
  uint32_t defaultsFlag = 0;
  TButton* okButton = nullptr;
  TButton* helpButton = nullptr;
  TButton* winSetupButton = nullptr;
  uint8_t refFlags = 0;
  PrinterConfigList* configList = nullptr;
  PrinterConfig* current = nullptr;
  JobConfig* jobConfig = nullptr;
  PrinterDefaultConfig* defaultConfig = nullptr;
  TGeneralTabDialog* generalPage = nullptr;
  TDocHoldsTabDialog* holdsPage = nullptr;
  TNotifyPropertyPage* notificationPage = nullptr;
  TAdvancedTabDialog* advancedPage = nullptr;
  TDriversTabDialog* driversPage = nullptr;
  TDefaultDriversTabDialog* defaultDriversPage = nullptr;

 private:
  // Validates the printer reference and reads its type flags; false (not valid) on failure.
  bool CheckPrinter();
  // Makes and reads the dialog's own default configuration and an empty list on it; false
  // (not valid, after the message) when either fails.
  bool MakeOwnList();
  void MakeButtons(bool withWinSetup);
  void SetCaptionName(const char* name);
  // Writes the defaults; on a failure part-way puts back what the printer held before.
  int32_t WriteDefaults();
  bool Fail(uint32_t messageId, AccessorRef_T withAccessor = nullptr);
};

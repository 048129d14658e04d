/*
 * Runs the tabbed dialog that edits a stored configuration, the single configuration of an
 * installed printer, a job's configuration or the printer's defaults. One of three constructors
 * loads the objects and sets the mode; a failure goes through Fail, which clears valid, and
 * SetupWindow then cancels the dialog. Otherwise SetupWindow builds the pages around the record
 * GetRecord picks, and they edit it in place. CanClose lets the pages store their controls first
 * and then writes through the object that fits the mode. ownsObjects decides both who deletes the
 * objects and whether the final write happens here.
 */
#include "config_dialogs/TProfilesDialog.h"

#include <cstring>
#include <memory>
#include <string>

#include "config_dialogs/ConfigText.h"
#include "config_dialogs/DefaultsSnapshot.h"
#include "config_dialogs/TAdvancedTabDialog.h"
#include "config_dialogs/TDefaultDriversTabDialog.h"
#include "config_dialogs/TDocHoldsTabDialog.h"
#include "config_dialogs/TDriversTabDialog.h"
#include "config_dialogs/TGeneralTabDialog.h"
#include "controls/HelpFile.h"
#include "controls/TStaticChangeFocus.h"
#include "controls/WaitCursor.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "notify/NotifyMessages.h"
#include "notify/TNotifyPropertyPage.h"
#include "owl/Button.h"
#include "printer/JobConfig.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDPPrt.h"
#include "win/Spooler.h"

namespace {

// The one defaults-mode flag of the library; only one profiles dialog is open at a time.
uint32_t defaultsMode = 0;

// Messages and texts of the resource module.
constexpr uint32_t kReservedNameText = 2026;
constexpr uint32_t kNoDefaultsForList = 4625;
constexpr uint32_t kNoDefaults = 4626;
constexpr uint32_t kNoDefaultsForJob = 4627;
constexpr uint32_t kCannotRead = 4630;
constexpr uint32_t kCannotCreate = 4631;
constexpr uint32_t kNoMemory = 4632;
constexpr uint32_t kCannotSave = 4633;
constexpr uint32_t kNoPrinterProperties = 4635;
constexpr uint32_t kViewOnlyNotice = 4664;
constexpr uint32_t kViewOnlyRefusal = 4665;
constexpr uint32_t kSyncFailed = 4667;
constexpr uint32_t kSynced = 4668;
constexpr uint32_t kJobSyncFailed = 4669;
constexpr uint32_t kJobSynced = 4670;
constexpr uint32_t kBadConfigName = 4696;
constexpr uint32_t kCaptionDefaults = 4606;
constexpr uint32_t kCaptionNamed = 4607;
constexpr uint32_t kCaptionUnnamed = 4608;
constexpr uint32_t kCaptionSingleNamed = 4609;
constexpr uint32_t kCaptionSingle = 4610;
constexpr uint32_t kCaptionJobNamed = 4611;
constexpr uint32_t kCaptionJob = 4612;
constexpr uint32_t kTitleGeneral = 4613;
constexpr uint32_t kTitleHolds = 4614;
constexpr uint32_t kTitleNotification = 4615;
constexpr uint32_t kTitleAdvanced = 4616;
constexpr uint32_t kTitleDrivers = 4617;

constexpr UINT kMsgF1Help = 0x539;
constexpr UINT kMsgSendUpFocus = kMsgNotifyFocusOut;    // from the notification page
constexpr UINT kMsgSendDownFocus = kMsgFocusTrapReached;  // the dialog's focus trap was reached
constexpr UINT kMsgPageTakeFocus = kMsgNotifyFocusIn;

// The Windows printer's registered name is read into a buffer of this many bytes.
constexpr uint32_t kRegNameBufferSize = 584;

// The longest name a new configuration may get, in bytes of local text.
constexpr size_t kConfigNameMaxChars = 64;

// Help topics.
constexpr ULONG_PTR kHelpDefaults = 420;
constexpr ULONG_PTR kHelpDefaultsUser = 505;
constexpr ULONG_PTR kHelpJob = 285;
constexpr ULONG_PTR kHelpConfig = 415;
constexpr ULONG_PTR kHelpConfigUser = 375;

constexpr const char* kDefaultsCaptionName = "Printer Defaults";

// A name a new configuration may be stored under: not empty, not too long, no control
// characters (they cannot be typed back and break the lists that show the name).
bool UsableNewName(const char* name) {
  // The length is in bytes, so a character that takes two bytes in the local code page counts
  // twice towards the 64.
  const size_t length = std::strlen(name);
  if (length == 0 || length > kConfigNameMaxChars) return false;
  for (size_t i = 0; i < length; ++i) {
    // Without the cast, a byte such as 0xE9 would be negative where char is signed, and would be
    // refused as a control character.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// `format` with its first "%s" replaced by `name`. The format comes from the resource
// module and is never handed to printf, so a stray conversion in it cannot misread memory.
std::string FormatCaption(const std::string& format, const char* name) {
  std::string caption = format;
  // Only the first "%s" is replaced, and a name that itself contains "%s" is not expanded again. A
  // format without one is returned unchanged, so the name does not appear.
  const size_t at = caption.find("%s");
  if (at != std::string::npos) caption.replace(at, 2, name);
  return caption;
}

}  // namespace

// Set by every constructor before any page exists. TGeneralTabDialog reads it once, in its own
// constructor, so a later change would not reach a page already made.
uint32_t VeskProfilesDefaultsMode() { return defaultsMode; }

DEFINE_RESPONSE_TABLE1(TProfilesDialog, VeskTPropertyDialog)
  EV_COMMAND(TProfilesDialog::kWinSetupButton, IdbWinSetup),
  EV_COMMAND(TProfilesDialog::kHelpButton, IdbHelp),
  EV_MESSAGE(kMsgF1Help, F1Help),
  EV_MESSAGE(kMsgSendUpFocus, IdcSendUpFocus),
  EV_MESSAGE(kMsgSendDownFocus, IdcSendDownFocus),
END_RESPONSE_TABLE;

// Marks the dialog unusable without closing it, since the constructors cannot return an error. The
// message is shown over the parent because the dialog has no window of its own yet; id 0 fails
// silently. Returning false lets a helper end with "return Fail(...)".
bool TProfilesDialog::Fail(uint32_t messageId, AccessorRef_T withAccessor) {
  valid = 0;
  if (messageId != 0) ConfigMessage(GetParentO(), kConfigFailureTitle, messageId, withAccessor);
  return false;
}

// Also fills refFlags, which decides the mode, the pages and the writing later on, so it has to
// run before any test of those flags.
bool TProfilesDialog::CheckPrinter() {
  if (CvDPPrtValidateRef(accessor, printer) != 0) return Fail(0);
  if (CvDPPrtGetRefType(accessor, printer, &refFlags) != 0) return Fail(0);
  return true;
}

bool TProfilesDialog::MakeOwnList() {
  // Set before anything is allocated, so the destructor also frees what was made when a later step
  // fails.
  ownsObjects = 1;
  defaultConfig = new PrinterDefaultConfig(accessor, printer);
  if (defaultConfig->Get() != 0) return Fail(kNoDefaults);
  configList = new PrinterConfigList(accessor, printer, defaultConfig);
  if (configList->valid == 0) return Fail(kNoMemory);
  return true;
}

void TProfilesDialog::MakeButtons(bool withWinSetup) {
  okButton = new TButton(this, IDOK);
  helpButton = new TButton(this, kHelpButton);
  if (withWinSetup) winSetupButton = new TButton(this, kWinSetupButton);
}

void TProfilesDialog::SetCaptionName(const char* name) {
  // A null name leaves captionName unset, and SetupWindow then uses the caption without a name.
  if (name != nullptr) HeySetString(&captionName, name);
}

// Configuration by name.
TProfilesDialog::TProfilesDialog(TWindow* parent, AccessorRef_T accessor_, CvDPRef_T printer_,
                                 uint16_t rights_, const char* configName, PrinterConfigList* list,
                                 uint32_t restrictionFlag_, uint32_t viewOnly_)
    : VeskTPropertyDialog(parent, TResId(607)),
      viewOnly(viewOnly_),
      rights(rights_),
      accessor(accessor_),
      printer(printer_),
      restrictionFlag(restrictionFlag_) {
  // The trap reports through kMsgSendDownFocus, which IdcSendDownFocus answers.
  new TStaticChangeFocus(this, kFocusTrap);
  defaultsMode = 0;
  if (!CheckPrinter()) return;
  // Installed takes precedence over the other type flags: a reference with both the directory and
  // installed bits is handled in single mode.
  const bool installed = (refFlags & kCvDPRefTypeInstalled) != 0;
  if ((refFlags & kCvDPRefTypeDirectory) != 0 && !installed) {
    mode = kListMode;
    if (list != nullptr) {
      // A list handed in stays the caller's: MakeOwnList is skipped, so ownsObjects is not set
      // here, and CanClose will not call Apply on it.
      configList = list;
    } else {
      if (!MakeOwnList()) return;
      if (configList->GetList() != 0) {
        Fail(0);
        return;
      }
    }
    // The list's own defaults are used in both cases, so the pages check against the same limits
    // as the list.
    defaultConfig = configList->defaultConfig;
    if (configName == nullptr || SameText(configName, kReservedNameText)) {
      Fail(0);
      return;
    }
    // Zero means the name is already stored. Such a configuration is read whatever its name looks
    // like; only a name about to be added has to pass UsableNewName.
    if (configList->FindConfig(configName) == 0) {
      if (configList->Get(configName, &current) != 0 || configList->ReadFailed(current)) {
        Fail(kCannotRead);
        return;
      }
    } else {
      if (!UsableNewName(configName)) {
        Fail(kBadConfigName);
        return;
      }
      if (configList->Add(configName, &current) != 0) {
        Fail(kCannotCreate, accessor);
        return;
      }
    }
  } else if ((refFlags & kCvDPRefTypeAgentAttrs) != 0 && !installed) {
    Fail(0);  // such a printer has no configurations to edit
    return;
  } else if (installed) {
    mode = kSingleMode;
    if (!MakeOwnList()) return;
    // A list read only in part would have the dialog edit another configuration than the
    // printer's first, or add one beside those it has: it is refused instead.
    if (configList->GetList() != 0) {
      Fail(kCannotRead);
      return;
    }
    // An installed printer is edited through its first configuration. configName is needed only
    // when there is none yet; otherwise it serves just for the caption.
    if (configList->GetConfigCount() == 0) {
      if (configName == nullptr || !UsableNewName(configName)) {
        Fail(kBadConfigName);
        return;
      }
      if (configList->Add(configName, &current) != 0) {
        Fail(kCannotCreate, accessor);
        return;
      }
    } else {
      current = configList->GetConfig(0);
      // A record that could not be read holds the defaults: edited and written back, they
      // would replace what the printer stores.
      if (current == nullptr || configList->ReadFailed(current)) {
        Fail(kCannotRead);
        return;
      }
    }
    uint32_t changed = 0;
    // A record outside the current limits is corrected and written now, before the dialog opens,
    // so cancelling does not undo it. A failed write is reported, but the dialog still opens with
    // the corrected values.
    if (current->SyncWithLimits(defaultConfig, &changed) == 0 && changed != 0) {
      if (current->Modify() == 0) {
        ConfigNotice(GetParentO(), kConfigNoticeTitle, kSynced);
      } else {
        ConfigMessage(GetParentO(), kConfigFailureTitle, kSyncFailed);
      }
    }
  } else {
    Fail(0);
    return;
  }
  MakeButtons(true);
  SetCaptionName(configName);
}

// Job.
TProfilesDialog::TProfilesDialog(TWindow* parent, AccessorRef_T accessor_, CvDPRef_T printer_,
                                 CvDPRef_T job_, uint16_t rights_, const char* captionName_,
                                 uint32_t viewOnly_)
    : VeskTPropertyDialog(parent, TResId(607), 32),
      viewOnly(viewOnly_),
      rights(rights_),
      accessor(accessor_),
      printer(printer_),
      job(job_),
      restrictionFlag(0),
      mode(kJobMode),
      ownsObjects(1) {
  // This constructor does not call CheckPrinter, so refFlags is not read for a job. MakeTabControl
  // therefore tests for job mode before it looks at the flags.
  new TStaticChangeFocus(this, kFocusTrap);
  defaultsMode = 0;
  MakeButtons(false);
  defaultConfig = new PrinterDefaultConfig(accessor, printer);
  if (defaultConfig->Get() != 0) {
    Fail(kNoDefaultsForJob);
    return;
  }
  jobConfig = new JobConfig(accessor, job, printer);
  if (jobConfig->Get() != 0) {
    Fail(kCannotRead);
    return;
  }
  uint32_t changed = 0;
  // As with a single configuration, the correction is written immediately and a failure does not
  // stop the dialog.
  if (jobConfig->SyncWithLimits(defaultConfig, &changed) == 0 && changed != 0) {
    if (jobConfig->Modify() == 0) {
      ConfigNotice(GetParentO(), kConfigNoticeTitle, kJobSynced);
    } else {
      ConfigMessage(GetParentO(), kConfigFailureTitle, kJobSyncFailed);
    }
  }
  SetCaptionName(captionName_);
}

// Defaults.
TProfilesDialog::TProfilesDialog(TWindow* parent, AccessorRef_T accessor_, CvDPRef_T printer_,
                                 uint16_t rights_, PrinterDefaultConfig* defaults,
                                 uint32_t viewOnly_)
    : VeskTPropertyDialog(parent, TResId(607)),
      viewOnly(viewOnly_),
      rights(rights_),
      accessor(accessor_),
      printer(printer_),
      restrictionFlag(1),
      defaultsFlag(1) {
  new TStaticChangeFocus(this, kFocusTrap);
  // Has to be set before SetupWindow creates the pages, which choose their controls by it.
  defaultsMode = 1;
  if (!CheckPrinter()) return;
  if ((refFlags & (kCvDPRefTypeDirectory | kCvDPRefTypeAgentAttrs)) == 0) {
    Fail(0);
    return;
  }
  mode = kListMode;
  // Defaults handed in are borrowed: the pages change them in place and the caller writes them.
  // Only defaults read here are saved by CanClose.
  if (defaults != nullptr) {
    defaultConfig = defaults;
  } else {
    ownsObjects = 1;
    defaultConfig = new PrinterDefaultConfig(accessor, printer);
    if (defaultConfig->Get() != 0) {
      Fail(kNoDefaultsForList);
      return;
    }
  }
  MakeButtons(true);
  // Keeps a name set, although SetupWindow chooses the defaults caption without using it.
  SetCaptionName(kDefaultsCaptionName);
}

TProfilesDialog::~TProfilesDialog() {
  if (ownsObjects != 0) {
    // The list goes first because it was given a pointer to defaultConfig.
    delete configList;  // leaves its default configuration alone
    delete jobConfig;
    delete defaultConfig;
  }
  HeySetString(&captionName, nullptr);
}

PrinterConfig* TProfilesDialog::GetRecord() const {
  // Tested before the mode, because the defaults dialog also runs in list mode but never sets
  // current.
  if (defaultsFlag != 0) return defaultConfig != nullptr ? defaultConfig->defaults : nullptr;
  if (mode == kListMode || mode == kSingleMode) return current;
  if (mode == kJobMode) return jobConfig;
  return nullptr;
}

// Runs before the base SetupWindow, so the pages are already added when the base sets up the
// window. Without a record no page is made and the dialog cancels itself; the cancel is posted, so
// it is handled only after set-up has finished.
void TProfilesDialog::MakeTabControl() {
  PrinterConfig* record = GetRecord();
  if (mode == kNoMode || record == nullptr) {
    PostMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  generalPage = new TGeneralTabDialog(this, accessor, printer, record, defaultConfig);
  holdsPage = new TDocHoldsTabDialog(this, record, defaultConfig, mode == kJobMode, rights);
  notificationPage = new TNotifyPropertyPage(this, accessor, record, nullptr,
                                             static_cast<int32_t>(restrictionFlag));
  if (mode == kJobMode) {
    advancedPage = new TAdvancedTabDialog(this, jobConfig);
  } else if ((refFlags & kCvDPRefTypeInstalled) != 0) {
    driversPage = new TDriversTabDialog(this, accessor, printer, refFlags);
  } else if (defaultsFlag != 0) {
    defaultDriversPage = new TDefaultDriversTabDialog(this, accessor, printer);
  }

  // The order of these calls is the order of the tabs. A page that could not get what it needs is
  // left out while the others still appear, so a page pointer may be set without the page being in
  // the dialog.
  if (generalPage->IsUsable()) AddPage(generalPage, ConfigString(kTitleGeneral).c_str());
  if (holdsPage->IsUsable()) AddPage(holdsPage, ConfigString(kTitleHolds).c_str());
  if (notificationPage->IsUsable()) AddPage(notificationPage, ConfigString(kTitleNotification).c_str());
  if (advancedPage != nullptr && advancedPage->IsUsable()) {
    AddPage(advancedPage, ConfigString(kTitleAdvanced).c_str());
  }
  if (driversPage != nullptr && driversPage->IsUsable()) AddPage(driversPage, ConfigString(kTitleDrivers).c_str());
  if (defaultDriversPage != nullptr && defaultDriversPage->IsUsable()) {
    AddPage(defaultDriversPage, ConfigString(kTitleDrivers).c_str());
  }
}

void TProfilesDialog::SetupWindow() {
  if (valid == 0) {
    // The base set-up still runs, so there is a complete window for the posted cancel to close.
    VeskTPropertyDialog::SetupWindow();
    PostMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  HCURSOR cursor = StartWait(GetHandle());
  MakeTabControl();
  VeskTPropertyDialog::SetupWindow();
  EndWait(cursor);

  std::string caption;
  const bool named = captionName != nullptr;
  if (mode == kListMode && defaultsFlag != 0) {
    caption = ConfigString(kCaptionDefaults);
  } else if (mode == kListMode) {
    caption = named ? FormatCaption(ConfigString(kCaptionNamed), captionName) : ConfigString(kCaptionUnnamed);
  } else if (mode == kSingleMode) {
    caption = named ? FormatCaption(ConfigString(kCaptionSingleNamed), captionName) : ConfigString(kCaptionSingle);
  } else {
    caption = named ? FormatCaption(ConfigString(kCaptionJobNamed), captionName) : ConfigString(kCaptionJob);
  }
  SetCaption(caption.c_str());

  TWindow* help = ChildWithId(kHelpButton);
  TWindow* setup = ChildWithId(kWinSetupButton);
  if (help != nullptr) help->ShowWindow(SW_SHOW);
  if (mode == kSingleMode && help != nullptr && setup != nullptr) {
    // The spooler's setup takes the help button's place; help moves to the setup button's
    // place and keeps its width. The setup button is the wider one, so it ends where help
    // ended instead of running past the dialog's edge.
    const TRect helpRect = help->GetBounds();
    // Both rectangles are taken before either button moves, since each needs the other's old
    // place. With help at 240 to 300 and setup at 10 to 100, setup moves to 210 to 300 and help to
    // 10 to 70.
    const TRect setupRect = setup->GetBounds();
    setup->MoveWindow(helpRect.right - setupRect.Width(), helpRect.top, setupRect.Width(), setupRect.Height());
    help->MoveWindow(setupRect.left, setupRect.top, helpRect.Width(), helpRect.Height());
    setup->ShowWindow(SW_SHOW);
  } else if (setup != nullptr) {
    setup->ShowWindow(SW_HIDE);  // only a printer of this workstation has a spooler setup
  }
  if (viewOnly != 0) ConfigNotice(this, kConfigNoticeTitle, kViewOnlyNotice);
}

int32_t TProfilesDialog::WriteDefaults() {
  // The defaults are four objects written one after the other: what the printer holds now
  // is kept, so that a write that fails part-way leaves the printer as it was.
  DefaultsSnapshot before(accessor, printer, refFlags);
  // Without a complete snapshot nothing is written, because there would be nothing to go back to.
  if (int32_t rc = before.Take()) return rc;
  const int32_t rc = defaultConfig->Set();
  if (rc != 0) before.Restore();
  // The caller gets the error of the failed write, whatever Restore did.
  return rc;
}

// Refusals come in order: an invalid dialog, a view-only one, a page that rejects its input, and
// last a failed write. Each returns false and keeps the dialog open, so the user can try again or
// cancel.
bool TProfilesDialog::CanClose() {
  if (valid == 0) return false;
  if (viewOnly != 0) {
    ConfigMessage(this, kConfigFailureTitle, kViewOnlyRefusal);
    return false;
  }
  // Every page stores its controls into the record first; a page that refuses is shown.
  if (!VeskTPropertyDialog::CanClose()) return false;

  if (mode == kListMode && defaultsFlag != 0) {
    if (defaultConfig == nullptr) return false;
    if (ownsObjects == 0) return true;  // the caller writes the defaults it handed in
    if (WriteDefaults() != 0) {
      ConfigMessage(this, kConfigFailureTitle, kCannotSave, accessor);
      return false;
    }
    // Such a printer has no stored configurations to adjust.
    if ((refFlags & kCvDPRefTypeAgentAttrs) == 0) {
      // Every stored configuration is brought within the new locks and limits.
      PrinterConfigList stored(accessor, printer, nullptr);
      // Runs only after the new defaults are saved. Apply needs both earlier steps to return 0, so
      // a list read or adjusted only in part is not written. The result does not affect the close,
      // because the defaults are already stored.
      if (stored.GetList() == 0 && stored.SyncWithLocksAndLimits(defaultConfig) == 0) stored.Apply();
    }
    return true;
  }
  if (mode == kListMode || mode == kSingleMode) {
    // A missing list or record counts as a failure, so OK cannot appear to succeed without a
    // write.
    int32_t rc = configList != nullptr && current != nullptr ? configList->Modify(current->name) : -1;
    // Apply runs only for a list this dialog made. With the caller's list the work ends at Modify.
    if (rc == 0 && ownsObjects != 0) rc = configList->Apply();
    if (rc != 0) {
      ConfigMessage(this, kConfigFailureTitle, kCannotSave, accessor);
      return false;
    }
    return true;
  }
  if (mode == kJobMode && ownsObjects != 0 && jobConfig != nullptr) {
    if (jobConfig->Modify() != 0) {
      ConfigMessage(this, kConfigFailureTitle, kCannotSave, accessor);
      return false;
    }
  }
  return true;
}

void TProfilesDialog::IdbWinSetup() {
  // The size constant is in bytes: 584 bytes make 292 UTF-16 units. The call below gets the byte
  // count, not the number of elements.
  char16_t name[kRegNameBufferSize / sizeof(char16_t)] = {};
  char* local = nullptr;
  bool shown = false;
  if (CvDPPrtGetRegName(accessor, printer, name, kRegNameBufferSize) == 0 &&
      HeyUnicodeToLocal(accessor, name, &local) == 0 && local != nullptr) {
    HANDLE handle = nullptr;
    if (OpenPrinterA(local, &handle, nullptr)) {
      // The handle is closed whether or not the property sheet could be shown, and only a sheet
      // that was shown suppresses the message below.
      shown = PrinterProperties(GetHandle(), handle) != FALSE;
      ClosePrinter(handle);
    }
  }
  // Releases the converted name on every path; it is still null when an earlier step failed.
  HeySetString(&local, nullptr);
  if (!shown) ConfigMessage(this, kConfigFailureTitle, kNoPrinterProperties);
}

void TProfilesDialog::IdbHelp() {
  const bool user = GetHelpFileType() == 2;
  ULONG_PTR topic = kHelpConfig;
  // Tested before the mode, because the defaults dialog is in list mode too and would otherwise
  // get the configuration topic. A job has one topic for both help file types.
  if (defaultsFlag != 0) {
    topic = user ? kHelpDefaultsUser : kHelpDefaults;
  } else if (mode == kJobMode) {
    topic = kHelpJob;
  } else if (user) {
    topic = kHelpConfigUser;
  }
  HeyShowHelpContext(GetHandle(), GetHelpFileType(), topic);
}

LRESULT TProfilesDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

LRESULT TProfilesDialog::IdcSendUpFocus(WPARAM, LPARAM) {
  // The notification page passes the focus out here, and it lands on OK.
  if (TWindow* ok = ChildWithId(IDOK)) ok->SetFocus();
  return 1;
}

LRESULT TProfilesDialog::IdcSendDownFocus(WPARAM, LPARAM) {
  TPropertyPage* page = GetCurrentPage();
  // Only the notification page is handed the focus by message. With any other page in front, or
  // none, the focus goes to OK.
  if (page != nullptr && page == notificationPage && notificationPage->IsUsable()) {
    page->SendMessage(kMsgPageTakeFocus);
    return 1;
  }
  if (TWindow* ok = ChildWithId(IDOK)) ok->SetFocus();
  return 1;
}

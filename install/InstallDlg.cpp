/*
 * Takes one entry of the selection dialog's installable list through to an installed printer.
 * Setup makes sure the entry has a printer reference, then fills the controls with a proposed name
 * and the configurations to choose from. OK runs Install, which checks the name, has FetchDriver
 * bring the driver and only then asks the library to create the printer. A step that fails there
 * leaves the dialog open for another try; success hands the new printer to the selection dialog
 * and closes with 1. IdbOk and FetchDriver share waitPrevious_, because the wait cursor has to be
 * lifted while the driver list is up.
 */
#include "install/InstallDlg.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "config_dialogs/TProfilesDialog.h"
#include "controls/HelpFile.h"
#include "controls/HeyListBox.h"
#include "controls/WaitCursor.h"
#include "core/DirectoryName.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/StringCompare.h"
#include "install/PrintSelDlg.h"
#include "install/PrinterListInfo.h"
#include "install/ResourceInstallDlg.h"
#include "module/ModuleState.h"
#include "owl/Button.h"
#include "owl/Edit.h"
#include "owl/Static.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPPrtDriverFetch.h"
#include "printsvc/CvDPPrtInstalled.h"
#include "printsvc/CvDPRes.h"
#include "viewer/TreeNameScope.h"
#include "viewer/ViewerText.h"
#include "win/MessageBox.h"
#include "win/Registry.h"

namespace {

constexpr UINT kMsgF1Help = 0x539;
constexpr uint32_t kTitle = 2010;
constexpr uint32_t kNotInstalled = 2011;
constexpr uint32_t kNameRefused = 2015;
constexpr uint32_t kConfigTitle = 2016;
constexpr uint32_t kConfigFailed = 2017;
constexpr uint32_t kDefaultLabel = 2026;
constexpr uint32_t kDriverFailed = 4601;
constexpr uint32_t kDriverMissing = 4602;
constexpr uint32_t kNoMemory = 4632;
constexpr uint32_t kNetworkTree = 4689;
constexpr uint32_t kDriverWrongPlatform = 4690;
constexpr uint32_t kDriverIncomplete = 4691;
constexpr int kDriverListId = 16;
constexpr size_t kConfigChars = 128;
constexpr size_t kPortBytes = 584;

// Library callback, with the list box as context. A call with a null item or with index equal to
// count carries no configuration and is passed over. A name that cannot be converted is skipped,
// and 0 is returned all the same.
int32_t ListConfigs(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  OwnedText name = ToLocal(accessor, static_cast<const CvDPText*>(item)->text);
  if (name) static_cast<HeyListBox*>(context)->AddString(name.get());
  return 0;
}

// The first `chars` characters of the UTF-8 text `text` (whole characters only).
std::string FirstChars(const std::string& text, size_t chars) {
  // With chars 2, "aéb" (4 bytes) gives i = 1 after the "a" and i = 3 after the two bytes of "é",
  // so "aé" is returned. A text shorter than the limit comes back whole.
  size_t i = 0;
  for (size_t n = 0; i < text.size() && n < chars; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the 4 bytes of "aéb" count
// as 3 characters.
size_t CharCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The message for a failed first driver attempt without a resource reference.
uint32_t FirstDriverMessage(uint32_t word) {
  // Both ends of the range belong to it: 0x130007 gives the general message, while 0x130008
  // matches nothing here and ends at kDriverFailed.
  if (word >= 0x130002 && word <= 0x130007) return kNotInstalled;
  if (word == 0x13000A) return kDriverIncomplete;
  if (word == 0x13000B) return kDriverWrongPlatform;
  if (word == kCvDPErrDriverNotChosen) return kDriverMissing;
  return kDriverFailed;
}

// The message for a failed attempt with the driver the user picked. Words not listed end at
// kDriverMissing here, so 0x130005 gives kNotInstalled on the first attempt but kDriverMissing on
// this one.
uint32_t SecondDriverMessage(uint32_t word) {
  if (word == 0x13000A) return kDriverIncomplete;
  if (word == 0x13000B) return kDriverWrongPlatform;
  return kDriverMissing;
}

// Any other system code takes the other path everywhere: names are cut to 28 characters and get no
// backslash prefix.
bool OnNt() {
  const int32_t os = TheModuleState().osCode;
  return os == kOsWindowsNt4 || os == kOsWindows2000;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(InstallDlg, VeskTDialog)
  EV_COMMAND(IDOK, IdbOk),
  EV_COMMAND(InstallDlg::kShowConfig, IdbShowConfig),
  EV_COMMAND(InstallDlg::kHelp, IdbHelp),
  EV_MESSAGE(kMsgF1Help, F1Help),
END_RESPONSE_TABLE;

// The registry is read before the controls are made, because the length limit of the name field
// depends on truncateNames_. Outside NT the member's initial 1 stands.
InstallDlg::InstallDlg(PrintSelDlg* parent, TResId templateId, LongListPrinterInfo* entry,
                       AccessorRef_T accessor)
    : VeskTDialog(parent, templateId), accessor_(accessor), entry_(entry), selection_(parent) {
  helpFileType_ = kHelpFileUser;
  if (OnNt()) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software/Vesk", 0, KEY_READ, &key) != ERROR_SUCCESS) {
      truncateNames_ = 0;
    } else {
      char value[4] = {};
      LONG size = sizeof value;
      // Reads the unnamed value of the subkey. When the query fails, the flag keeps its initial 1,
      // so on NT a missing "Software/Vesk" key turns cutting off but a missing subkey leaves it
      // on.
      const LONG status = RegQueryValueA(key, "Qox/TruncatePrinterNames", value, &size);
      // An empty value turns cutting off; a longer one than the flag holds still means on.
      if (status == ERROR_SUCCESS) truncateNames_ = value[0] != '\0' ? 1 : 0;
      RegCloseKey(key);
    }
  }
  name_ = new TEdit(this, kName, truncateNames_ ? kTruncatedChars + 1 : kNameSize + 1);
  configs_ = new HeyListBox(this, kConfigs);
  text1_ = new TStatic(this, kText1, LongListPrinterInfo::kTextSize);
  text2_ = new TStatic(this, kText2, LongListPrinterInfo::kTextSize);
  directoryName_ = new TStatic(this, kDirectoryName, kNameSize);
  printer_ = new TStatic(this, kPrinter, LongListPrinterInfo::kNameSize);
  showConfig_ = new TButton(this, kShowConfig);
}

InstallDlg::~InstallDlg() { HeyQuitHelp(GetHandle(), GetHelpFileType() == kHelpFileUser ? kHelpFileUser : kHelpFileAdministrator); }

// Text of row 0. SetupWindow inserts it and Install compares the chosen row with it, so both must
// get it here, cut to the same kConfigChars. A resource string of at most one byte counts as not
// loaded, and the built-in label takes its place.
std::string InstallDlg::Label() const {
  std::string label = ViewerString(kDefaultLabel);
  if (label.size() <= 1) label = "[Default Printer Configuration]";
  return FirstChars(label, kConfigChars);
}

std::string InstallDlg::ProposedName(AccessorRef_T accessor, const LongListPrinterInfo& entry,
                                     bool truncate) {
  // An entry known by address has no directory name to convert. Its list name is proposed, whole
  // or cut to fit 29 bytes with the ending zero.
  if (entry.nameKind == kCvDPNameKindAddress) {
    char cut[kTruncatedChars + 1];
    if (!truncate) return entry.name;
    HeyCopyLocalCut(cut, sizeof cut, entry.name);
    return cut;
  }
  OwnedText local = ToLocal(accessor, entry.id.fqn.record.name);
  std::string name = local ? local.get() : "";
  // The name as the library keeps directory names: typeless and canonical ("CN=P.OU=S.O=A"
  // proposes "P.S.A"). A name the directory cannot make typeless is proposed as it stands.
  char* typeless = nullptr;
  if (!name.empty() && HeySetStringToDN(accessor, &typeless, name.c_str()) == 0 && typeless != nullptr) {
    name = typeless;
  }
  // `name` holds its own copy by now, so the buffer can be released.
  MyFree(typeless);
  // Drops leading periods, since Install refuses a name that starts with one: ".P.S" becomes
  // "P.S", and a name of nothing but periods becomes empty.
  name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
  // Cuts to 28 characters and then back to the last period, so that no part of the name is left
  // half written. "Printer12.Marketing.Northwest.Org" is first cut to
  // "Printer12.Marketing.Northwes" and then to "Printer12.Marketing". A name without a period
  // keeps its 28 characters.
  if (truncate && CharCount(name) > kTruncatedChars) {
    name = FirstChars(name, kTruncatedChars);
    const size_t period = name.rfind('.');
    if (period != std::string::npos && period != 0) name.resize(period);
  }
  return name;
}

void InstallDlg::SetupWindow() {
  VeskTDialog::SetupWindow();
  if (entry_ == nullptr) {
    Destroy(1);
    return;
  }
  if (entry_->printer == nullptr) {
    if (entry_->nameKind == kCvDPNameKindAddress) showConfig_->EnableWindow(false);
    // Listing the configurations and showing one both need the reference, so it is made before any
    // control is filled. Without it the dialog reports the failure and closes at once.
    if (entry_->EnsureRef() != 0) {
      Fail(kNotInstalled, true);
      Destroy(1);
      return;
    }
  }
  // Only a directory printer has its stored configurations listed; an entry known by address
  // offers row 0 alone.
  if (entry_->nameKind == kCvDPNameKindDirectory) {
    CvDPPrtListJobConfigs(accessor_, entry_->printer, ListConfigs, configs_);
  }
  // Inserted at index 0 after the listing, so the default stays the first row whatever the
  // callback added.
  configs_->InsertString(Label().c_str(), 0);
  configs_->SetSelIndex(0);
  name_->SetText(ProposedName(accessor_, *entry_, truncateNames_ != 0).c_str());
  text1_->SetText(entry_->text1);
  text2_->SetText(entry_->text2);
  OwnedText directory;
  if (entry_->nameKind == kCvDPNameKindDirectory) directory = ToLocal(accessor_, entry_->id.fqn.record.name);
  directoryName_->SetText(directory ? directory.get() : "");
  printer_->SetText(entry_->name);
}

void InstallDlg::Fail(uint32_t messageId, bool withLibraryText, uint32_t style) {
  MessageERR(this, VeskResourceModule(), 0, kTitle, messageId, MB_OK | style, nullptr, nullptr,
             nullptr, 0, withLibraryText ? accessor_ : nullptr);
}

void InstallDlg::IdbShowConfig() {
  const int row = configs_->GetSelIndex();
  const std::string selected = row >= 0 ? FirstChars(configs_->GetStringAt(row), 64) : std::string();
  std::unique_ptr<TProfilesDialog> dialog;
  if (HeyStrCmpI(nullptr, selected.c_str(), ViewerString(kDefaultLabel).c_str()) != 0) {
    dialog = std::make_unique<TProfilesDialog>(this, accessor_, entry_->printer, 0, selected.c_str(),
                                               nullptr, 0, 1);
  } else {
    dialog = std::make_unique<TProfilesDialog>(this, accessor_, entry_->printer, 0,
                                               static_cast<PrinterDefaultConfig*>(nullptr), 1);
  }
  if (!dialog->IsValid()) {
    MessageERR(this, VeskResourceModule(), 0, kConfigTitle, kConfigFailed, MB_OK | MB_ICONSTOP,
               nullptr, nullptr, nullptr, 0, accessor_);
    return;
  }
  dialog->SetHelpFileType(kHelpFileUser);
  dialog->Execute();
}

// Install returns from many places, so the wait cursor is set and restored around it here.
// FetchDriver may have replaced waitPrevious_ in between, which is why it is a member and not a
// local.
void InstallDlg::IdbOk() {
  waitPrevious_ = StartWait(GetHandle());
  Install();
  EndWait(waitPrevious_);
}

// Gets the driver in at most two attempts: the library chooses first, and if it cannot, the user
// picks from a list. False means that the failure has been reported or the user cancelled, and
// *driverName is set only on true.
bool InstallDlg::FetchDriver(std::string* driverName) {
  CvDPRef_T resource = nullptr;
  CvDPPrtDriverInfo* info = nullptr;
  char* second = nullptr;
  CvDPStatus status = CvDPPrtDownloadAndAddDriver(accessor_, GetHandle(), entry_->printer, &resource,
                                                  nullptr, nullptr, &info, &second,
                                                  kCvDPDriverLetLibraryChoose);
  // The resource reference tells the two kinds of failure apart: without one there is nothing to
  // list drivers from, so the attempt ends here.
  if (status != 0 && resource == nullptr) {
    Fail(FirstDriverMessage(accessor_->errorWord), true);
    return false;
  }
  if (status != 0) {
    // The library cannot choose: the user picks one of the service's drivers.
    auto list = std::unique_ptr<ResourceInstallDlg>(new (std::nothrow) ResourceInstallDlg(
        this, TResId("DRIVER_INST_LIST_DIALOG"), accessor_, resource, ResourceInstallDlg::kChooseDriver,
        nullptr, kCvDPResListDrivers, static_cast<uint32_t>(TheModuleState().osCode),
        VeskResourceModule(), nullptr, nullptr, nullptr, kDriverListId, 1));
    auto files = std::unique_ptr<CvDPResListDrvFiles2, void (*)(CvDPResListDrvFiles2*)>(
        static_cast<CvDPResListDrvFiles2*>(HeyMallocChecked(sizeof(CvDPResListDrvFiles2))),
        [](CvDPResListDrvFiles2* f) {
          if (f == nullptr) return;
          MyFree(f->textA);
          MyFree(f->textB);
          MyFree(f->textC);
          MyFree(f->localName);
          MyFree(f);
        });
    if (!list || !list->IsValid() || !files) {
      CvDPResDestroyRef(accessor_, &resource);
      Fail(kNoMemory, true, 0);
      return false;
    }
    std::memset(files.get(), 0, sizeof *files);
    list->SetHelpFileType(kHelpFileUser);
    // The user works in the list; the wait cursor would keep the mouse from it.
    EndWait(waitPrevious_);
    const int answer = list->Execute();
    int browsed = 0;
    // Asked before the dialog object is destroyed, because the choice is held there.
    list->GetDriverInfo(files.get(), &browsed);
    list.reset();
    if (answer != IDOK) {
      // The wait cursor is set again even on cancel, because IdbOk ends it once Install returns.
      waitPrevious_ = StartWait(GetHandle());
      CvDPResDestroyRef(accessor_, &resource);
      return false;
    }
    waitPrevious_ = StartWait(GetHandle());
    OwnedText browsedName;
    if (browsed != 0 && files->textC != nullptr) browsedName = ToLocal(accessor_, files->textC);
    status = CvDPPrtDownloadAndAddDriver(accessor_, GetHandle(), entry_->printer, &resource, files.get(),
                                         browsedName ? browsedName.get() : nullptr, &info, &second, 0);
    // Status 1 passes as well as 0 on this attempt.
    if (status != 0 && status != 1) {
      Fail(SecondDriverMessage(accessor_->errorWord), true);
      CvDPResDestroyRef(accessor_, &resource);
      return false;
    }
  }
  *driverName = info != nullptr ? info->name : "";
  // The driver name was copied into the caller's string above, so the library's buffers can be
  // freed. `second` is never read, only released.
  CvDPLibFree(accessor_, info);
  CvDPLibFree(accessor_, second);
  if (resource != nullptr) CvDPResDestroyRef(accessor_, &resource);
  return true;
}

void InstallDlg::Install() {
  char entered[kNameSize + 1] = {};
  name_->GetText(entered, sizeof entered);
  if (entered[0] == '\0' || entered[0] == '.' || entered[0] == '\\') {
    Fail(kNotInstalled, true);
    return;
  }
  std::string name = entered;
  // Trims white space at both ends: for "  Laser 2 " first is 2 and the last character kept is at
  // 8, so 7 characters remain, "Laser 2". A field of blanks alone only beeps.
  const size_t first = name.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) {
    MessageBeep(0);
    return;
  }
  name = name.substr(first, name.find_last_not_of(" \t\r\n\f\v") - first + 1);

  std::string full = name;
  // On NT the registered name gets a prefix: with cutting on, "P.S" becomes \\\P.S, and with it
  // off, \\TREE\P.S. Elsewhere the name stays bare.
  if (OnNt()) {
    std::string prefix;
    if (truncateNames_ != 0) {
      prefix = "\\\\\\";
    } else {
      std::string tree;
      if (entry_->nameKind == kCvDPNameKindDirectory) {
        OwnedText local = ToLocal(accessor_, entry_->id.fqn.record.secondPart);
        tree = local ? local.get() : "SHIT";
      } else {
        tree = ViewerString(kNetworkTree);
      }
      prefix = "\\\\" + tree + "\\";
    }
    full = prefix + name;
  }
  const int row = configs_->GetSelIndex();
  const std::string chosenRow = row >= 0 ? FirstChars(configs_->GetStringAt(row), kConfigChars) : std::string();

  std::optional<TreeNameScope> tree;
  // Setup has normally made the reference already; this covers an entry that has none when OK is
  // pressed. The optional keeps the tree scope from being entered otherwise, and once entered it
  // lasts until Install returns.
  if (entry_->printer == nullptr) {
    if (entry_->nameKind == kCvDPNameKindDirectory) {
      tree.emplace(accessor_);
      tree->Set(entry_->id.fqn.record.secondPart);
    }
    if (entry_->EnsureRef() != 0) {
      Fail(kNotInstalled, true);
      return;
    }
  }
  std::string config;
  // `config` stays empty for the default row, for no selection and for entries known by address,
  // and an empty one selects the call without a configuration below.
  if (entry_->nameKind == kCvDPNameKindDirectory && row >= 0 && chosenRow != Label()) config = chosenRow;
  // Converted before the driver is fetched, so a name that cannot be converted fails without a
  // download.
  OwnedWide fullWide = ToWide(accessor_, full.c_str());
  if (!fullWide) {
    Fail(kNotInstalled, true);
    return;
  }

  std::string driver;
  // FetchDriver has already shown its message, or the user cancelled, so nothing is reported here.
  if (!FetchDriver(&driver)) return;

  CvDPText fullText = TextRecord(fullWide.get());
  CvDPRef_T added = nullptr;
  CvDPStatus status = 0;
  if (!config.empty()) {
    OwnedWide configWide = ToWide(accessor_, config.c_str());
    if (!configWide) {
      Fail(kNotInstalled, true);
      return;
    }
    CvDPText configText = TextRecord(configWide.get());
    status = CvDPPrtAddInstalledPrinter2(accessor_, entry_->printer, driver.c_str(), &configText,
                                         &fullText, &added, 0);
  } else {
    status = CvDPPrtAddInstalledPrinterWCfg(accessor_, entry_->printer, driver.c_str(), nullptr, nullptr,
                                            &fullText, &added, 0);
  }
  if (status != 0) {
    const uint32_t word = accessor_->errorWord;
    // These two words concern the entered name alone, so the message leaves out the library's text
    // and the focus goes back to the name field.
    if (word == kCvDPErrBadPrinterName || word == kCvDPErrPrinterNameInUse) {
      MessageERR(this, VeskResourceModule(), kName, kTitle, kNameRefused, MB_OK | MB_ICONSTOP, nullptr,
                 nullptr, nullptr, 0, nullptr);
      name_->SetFocus();
    } else {
      Fail(kNotInstalled, true);
    }
    return;
  }
  char16_t port[kPortBytes / 2] = {};
  // The printer exists by now, so a port that cannot be read does not fail the installation; the
  // row is added with an empty one.
  if (CvDPPrtGetPort(accessor_, added, port, sizeof port) != 0) port[0] = 0;
  CvDPPrtInstalledListItem2 item{};
  item.registeredName = fullText;
  item.port = TextRecord(port);
  // AddLocalPrinter makes its own reference from the registered name, so `added` can be released
  // right after.
  if (selection_ != nullptr) selection_->AddLocalPrinter(&item);
  CvDPPrtReleaseRef(accessor_, &added);
  // IdbInstall of the selection dialog tests for this 1.
  Destroy(1);
}

void InstallDlg::IdbHelp() {
  HeyShowHelpContext(GetHandle(), GetHelpFileType() == kHelpFileUser ? kHelpFileUser : kHelpFileAdministrator,
                     kHelpContext);
}

LRESULT InstallDlg::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

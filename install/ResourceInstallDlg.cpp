/*
 * Runs a dialog that lists the resources found under a path and, on closing, either hands back the
 * chosen driver or adds the selected resources. The constructor stores the request and creates the
 * controls, SetupWindow fills them, and ListResources reloads the list at setup or after a browse.
 * The mode decides what CanClose does with the selection. The current path is shared by listing,
 * adding and browsing, so a new folder affects all three. In driver mode the caller collects the
 * result with GetDriverInfo before the dialog object is destroyed.
 */
#include "install/ResourceInstallDlg.h"

#include <cstring>
#include <filesystem>
#include <new>

#include "controls/HelpFile.h"
#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "dialogs/TDirSelectDialog.h"
#include "dialogs/UploadState.h"
#include "module/ModuleState.h"
#include "owl/Button.h"
#include "owl/Module.h"
#include "owl/Static.h"
#include "win/MessageBox.h"

namespace {

constexpr UINT kMsgF1Help = 0x539;
constexpr uint32_t kErrorTitle = 4600;
constexpr uint32_t kListFailed = 2033;
constexpr uint32_t kAddFailed = 2034;
constexpr uint32_t kNoMemory = 4632;
constexpr uint32_t kBrowseFlags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOTESTFILECREATE;

// The text may lack a terminator within maxChars, because strnlen stops there; null gives an empty
// string.
std::string Bounded(const char* text, size_t maxChars) {
  if (text == nullptr) return {};
  return std::string(text, strnlen(text, maxChars));
}

// Without a resource module the zeroed buffer yields an empty string.
std::string LoadText(uint32_t id) {
  char buffer[256] = {};
  if (TModule* module = VeskResourceModule()) module->LoadString(id, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(ResourceInstallDlg, VeskTDialog)
  EV_COMMAND(ResourceInstallDlg::kHelp, idbHelp),
  EV_COMMAND(ResourceInstallDlg::kBrowse, idbBrowse),
  EV_MESSAGE(kMsgF1Help, F1Help),
END_RESPONSE_TABLE;

ResourceInstallDlg::ResourceInstallDlg(TWindow* parent, TResId templateId, AccessorRef_T accessor,
                                       void* resourceRef, int mode, const char* path,
                                       CvDPResourceListTypeEnum listType, uint32_t platform,
                                       TModule* module, void* printerRef, const char* firstText,
                                       const char* secondText, int listId, int listAtSetup)
    : VeskTDialog(parent, templateId, module),
      accessor_(accessor),
      resourceRef_(resourceRef),
      mode_(mode),
      listType_(listType),
      platform_(platform),
      printerRef_(printerRef),
      firstText_(Bounded(firstText, kTextChars)),
      secondText_(Bounded(secondText, kTextChars)),
      listId_(listId),
      listAtSetup_(listAtSetup) {
  // A path that does not fit is not cut to another folder: the dialog starts without one.
  if (path != nullptr && strnlen(path, kPathSize) < kPathSize) {
    // The length check has already found the terminator within kPathSize, so strlen stays in
    // bounds and the extra byte copies it too. A path of exactly kPathSize characters is refused,
    // as its terminator would not fit.
    std::memcpy(path_.data(), path, std::strlen(path) + 1);
  }
  ok_ = new (std::nothrow) TButton(this, IDOK);
  list_ = new (std::nothrow) ResourceListBox(this, listId_);
  valid_ = ok_ != nullptr && list_ != nullptr;
  // The two text controls come as a pair: if either text is null, neither control is created and
  // SetupWindow skips both.
  if (firstText != nullptr && secondText != nullptr) {
    first_ = new (std::nothrow) TStatic(this, kFirstText, kTextChars + 1);
    second_ = new (std::nothrow) TStatic(this, kSecondText, kTextChars + 1);
    valid_ = valid_ && first_ != nullptr && second_ != nullptr;
  }
}

ResourceInstallDlg::~ResourceInstallDlg() {
  // What the caller did not take with GetDriverInfo goes with the dialog.
  MyFree(driverFiles_.textA);
  MyFree(driverFiles_.textB);
  MyFree(driverFiles_.textC);
  MyFree(driverFiles_.localName);
}

void ResourceInstallDlg::SetupWindow() {
  VeskTDialog::SetupWindow();
  if (!valid_) return;
  // OK stays disabled until ListResources finds rows or a selection is made. If listAtSetup_ is
  // not 1, the list starts unfilled and waits for a browse.
  ok_->EnableWindow(false);
  if (listAtSetup_ == 1) ListResources();
  if (first_ != nullptr) first_->SetText(firstText_.c_str());
  if (second_ != nullptr) second_->SetText(secondText_.c_str());
}

void ResourceInstallDlg::ShowListError(uint32_t messageId, bool withLibraryText) {
  MessageERR(this, VeskResourceModule(), 0, kErrorTitle, messageId, MB_OK | MB_ICONEXCLAMATION,
             nullptr, nullptr, nullptr, 0, withLibraryText ? accessor_ : nullptr);
}

// Shows at most one message: a failed listing reports with the library's error text, while a
// listing that succeeds with no rows reports without it, since there is no library error to
// explain. An empty path is passed as null.
void ResourceInstallDlg::ListResources() {
  if (list_ == nullptr) return;
  char* path = path_[0] != '\0' ? path_.data() : nullptr;
  const bool failed = list_->ListResources(accessor_, resourceRef_, listType_, path, platform_) != 0;
  if (failed) ShowListError(kListFailed, true);
  const bool rows = list_->GetCount() > 0;
  ok_->EnableWindow(rows);
  if (!rows && !failed) ShowListError(kListFailed, false);
}

void ResourceInstallDlg::ResListSelChange() {
  if (list_ != nullptr) ok_->EnableWindow(list_->GetSelCount() > 0 || list_->SelectedRow() >= 0);
}

// Does the dialog's real work before it lets the window close. Outside driver mode, an empty path
// closes without adding anything.
bool ResourceInstallDlg::CanClose() {
  const HCURSOR previous = StartWait(GetHandle());
  bool close = true;
  if (mode_ == kChooseDriver) {
    MyFree(driverFiles_.textA);
    MyFree(driverFiles_.textB);
    MyFree(driverFiles_.textC);
    MyFree(driverFiles_.localName);
    list_->GetSelectedDriverInfo(&driverFiles_);
  } else if (path_[0] != '\0') {
    const int result = list_->AddResources(accessor_, resourceRef_, listType_, path_.data(), platform_);
    // Result 2 keeps the dialog open without a message from here; any other nonzero result also
    // keeps it open, but reports the library's error.
    if (result == 2) {
      close = false;
    } else if (result != 0) {
      // The wait cursor ends before the message box, so it does not stay up while the user reads.
      EndWait(previous);
      MessageERR(this, VeskResourceModule(), 0, kErrorTitle, kAddFailed, MB_OK | MB_ICONEXCLAMATION,
                 nullptr, nullptr, nullptr, 0, accessor_);
      return false;
    }
  }
  EndWait(previous);
  return close;
}

// Each early return leaves path_ and the list as they were; both change only once a usable folder
// has been chosen.
void ResourceInstallDlg::idbBrowse() {
  if (path_[0] != '\0') LastBrowsedDirectory() = path_.data();
  uint32_t titleId = 0;
  uint32_t filterId = 0;
  switch (listType_) {
    case kCvDPResListBanners: titleId = 4657; filterId = 4660; break;
    case kCvDPResListFonts: titleId = 4655; filterId = 4658; break;
    case kCvDPResListDrivers: titleId = 4656; filterId = 4659; break;
    default:
      MessageBeep(0);
      return;
  }
  const std::string title = LoadText(titleId);
  const std::string filter = LoadText(filterId);
  const std::string& last = LastBrowsedDirectory();
  TOpenSaveDialog::TData data(kBrowseFlags, filter.c_str(), nullptr,
                              last.empty() ? nullptr : last.c_str(), "", static_cast<int>(kPathSize));
  TDirSelectDialog* browse = new (std::nothrow) TDirSelectDialog(this, data, 0, title.c_str());
  if (browse == nullptr) {
    ShowListError(kNoMemory, false);
    return;
  }
  const int answer = browse->Execute();
  delete browse;
  if (answer != IDOK || data.FileName.empty()) return;
  // The user picks a file, but its folder is what counts: C:\drv\a.inf gives C:\drv. The size
  // check below keeps one byte for the terminator.
  const std::string folder = std::filesystem::path(data.FileName).parent_path().string();
  if (folder.empty() || folder.size() >= kPathSize) {
    MessageBeep(0);
    return;
  }
  LastBrowsedDirectory() = folder;
  std::memcpy(path_.data(), folder.c_str(), folder.size() + 1);
  browsed_ = 1;
  // The old rows belong to the previous folder, so they go before the new listing, which also sets
  // the OK button again.
  list_->DestroyList();
  ListResources();
}

// The help file type is decided first, and the list type matters only for type 1: there list type
// 3 gives 155, while help file type 2 gives 365 for every list type.
int ResourceInstallDlg::HelpContext() const {
  switch (GetHelpFileType()) {
    case 1:
      switch (listType_) {
        case 1:
        case 6: return 175;
        case 3: return 155;
        case 11:
        case 12: return 156;
        default: return 0;
      }
    case 2: return 365;
    default: return 156;
  }
}

void ResourceInstallDlg::idbHelp() {
  HeyShowHelpContext(GetHandle(), GetHelpFileType(), static_cast<ULONG_PTR>(HelpContext()));
}

LRESULT ResourceInstallDlg::F1Help(WPARAM, LPARAM) {
  idbHelp();
  return 1;
}

// Moves the texts to the caller, who must then release them with MyFree. A second call returns
// null texts; a null info leaves them with the dialog.
uint32_t ResourceInstallDlg::GetDriverInfo(CvDPResListDrvFiles2* info, int* browsed) {
  if (info != nullptr) {
    *info = driverFiles_;
    // Cleared so that the destructor does not free what the caller now owns.
    driverFiles_.textA = driverFiles_.textB = driverFiles_.textC = nullptr;
    driverFiles_.localName = nullptr;
  }
  if (browsed != nullptr) *browsed = browsed_;
  return driverFiles_.reserved;
}

// The printer operations a host offers on a viewer's rows: configuration, the default
// printer, the driver's set-up, deleting installed printers and printing a file.
#include <cstring>
#include <memory>
#include <string>

#include "admin/NClub.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIconView.h"
#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "locale/LocalText.h"
#include "module/ModuleState.h"
#include "owl/Application.h"
#include "owl/Icon.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPrtDrivers.h"
#include "printsvc/CvDPPrtInstalled.h"
#include "viewer/NViewer.h"
#include "viewer/PrintFile.h"
#include "viewer/ViewerText.h"
#include "win/Broadcast.h"
#include "win/DynamicLibrary.h"
#include "win/MessageBox.h"
#include "win/PrinterDriver.h"

namespace {

// The label the configuration shows: at most this many characters of the registered name.
constexpr size_t kPropertiesLabelChars = 31;
// The delete confirmation.
constexpr uint32_t kStrDeleteText = 2005;
constexpr uint32_t kStrDeleteTitle = 2006;
// Buffers of the driver set-up, in bytes.
constexpr uint32_t kDriverNameBytes = 64;
constexpr uint32_t kPortBytes = 292;

// A driver name names a library beside the program or on the library path, never one by
// a path of its own: the name comes from the workstation's printer registry.
bool IsPlainDriverName(const char* name) {
  return name[0] != '\0' && name[0] != '.' && std::strpbrk(name, "/\\") == nullptr;
}

// The first `chars` characters of the local text `text` (stepping by characters, so a
// multibyte character is never cut in two).
std::string FirstChars(const char* text, size_t chars) {
  if (text == nullptr) return {};
  const char* end = text;
  for (size_t n = 0; n < chars && *end != '\0'; ++n) end = vesk::locale::NextLocalChar(end);
  return std::string(text, static_cast<size_t>(end - text));
}

}  // namespace

int NViewer::DisplayProperties(int row) {
  if (!setupOk_) return kNVWrongKind;
  if (itemType_ == NVJobs) {
    void* job = nullptr;
    if (int result = GetJobRef(&job, row)) return result;
    return DisplayJobProperties(job);
  }
  void* printer = nullptr;
  if (int result = GetPrinterRef(&printer, row)) return result;
  return DisplayPrinterProperties(printer);
}

int NViewer::DisplayPrinterProperties(void* printer) {
  if (!setupOk_ || itemType_ == NVJobs || printer == nullptr) return kNVWrongKind;
  HCURSOR cursor = StartWait(TWindow::GetHandle());
  ItemInfo* item = FindItemBasedOnPrtRef(printer);
  if (item == nullptr) {
    EndWait(cursor);
    return kNVWrongKind;
  }
  const std::string label = FirstChars(GetItemText(item, kSlotRegName), kPropertiesLabelChars);
  if (item->configProc != nullptr) {
    EndWait(cursor);
    item->configProc(TWindow::GetHandle(), accessor_, item->extensionHandle, printer, nullptr,
                     label.c_str());
    return kNVOk;
  }
  auto dialog = std::make_unique<TProfilesDialog>(
      this, accessor_, static_cast<CvDPRef_T>(printer), static_cast<uint16_t>(item->rights & 0xFFFF),
      label.c_str(), nullptr, 0, 0);
  if (!dialog->IsValid()) {
    EndWait(cursor);
    return kNVNoDialog;
  }
  dialog->SetHookInstance(TheModuleState().hookInstance);
  dialog->SetHelpFileType(helpFileType_);
  EndWait(cursor);
  dialog->Execute();
  return kNVOk;
}

int NViewer::FilePrint(const char* path, int row) {
  if (!setupOk_) return kNVWrongKind;
  void* printer = printer_;
  if (itemType_ != NVJobs) {
    if (int result = GetPrinterRef(&printer, row)) return result;
  }
  PrintFile file(accessor_, this, printer, path);
  return file.Submit();
}

// The images of a printer row as the default printer changes: the paused and the stopped
// states have pictures of their own, any other state shows the row's own.
void NViewer::DefaultRowImages(const ItemInfo* item, bool isDefault, HICON* icon,
                               HBITMAP* bitmap) const {
  switch (item->printer.state) {
    case 3:
      *icon = ViewerIcon(isDefault ? 526 : 515);
      *bitmap = ViewerBitmap(isDefault ? 527 : 516);
      return;
    case 2:
      *icon = ViewerIcon(isDefault ? 528 : 517);
      *bitmap = ViewerBitmap(isDefault ? 529 : 518);
      return;
    default:
      *icon = isDefault ? item->printer.defaultIcon : item->printer.normalIcon;
      *bitmap = isDefault ? item->printer.defaultBitmap : item->printer.normalBitmap;
  }
}

void NViewer::ShowDefaultImages(int row, bool isDefault) {
  ItemInfo* item = items_->At(row);
  if (item == nullptr) return;
  item->isDefault = isDefault ? 1 : 0;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  DefaultRowImages(item, isDefault, &icon, &bitmap);
  // The icon view changes its icon only, the table its first cell's bitmap.
  if (iconView_ != nullptr && iconView_->IsWindow() && icon != nullptr) {
    iconView_->SetItemInfo(row, nullptr, const_cast<TIcon*>(TIcon::FromHandle(icon)));
  }
  if (table_ != nullptr) table_->SetCellBitmap(row, 0, bitmap);
}

int NViewer::SetDefaultPrinter(void* printer) {
  if (!setupOk_ || itemType_ != NVInstalled || printer == nullptr) return kNVWrongKind;
  HCURSOR cursor = StartWait(TWindow::GetHandle());
  const CvDPStatus status = CvDPPrtSetDefaultPrinter(accessor_, static_cast<CvDPRef_T>(printer));
  int result = kNVOk;
  if (status == 0 || (status == 1 && accessor_->errorWord == kCvDPErrShortListChanged)) {
    BroadcastSettingsChange("windows");
  } else {
    CvDPLibDisplayError(accessor_);
    result = kNVRefused;
  }
  EndWait(cursor);
  return result;
}

int NViewer::SetDefaultPrinter(int row) {
  void* printer = nullptr;
  if (int result = GetPrinterRef(&printer, row)) return result;
  if (int result = SetDefaultPrinter(printer)) return result;
  row = RowOf(row);
  if (table_ != nullptr) table_->SuspendDrawing();
  if (defaultRow_ >= 0) ShowDefaultImages(defaultRow_, false);
  defaultRow_ = row;
  ShowDefaultImages(row, true);
  if (table_ != nullptr) table_->ResumeDrawing();
  return kNVOk;
}

int NViewer::PrinterDriverSetup(int row) {
  void* printer = nullptr;
  if (int result = GetPrinterRef(&printer, row)) return result;
  return PrinterDriverSetup(printer);
}

int NViewer::PrinterDriverSetup(void* printer) {
  if (!setupOk_ || itemType_ != NVInstalled || printer == nullptr) return kNVWrongKind;
  auto ref = static_cast<CvDPRef_T>(printer);
  char16_t driver16[kDriverNameBytes / sizeof(char16_t)] = {};
  char16_t port16[kPortBytes / sizeof(char16_t)] = {};
  char16_t name16[kRegNameBufferBytes / sizeof(char16_t)] = {};
  if (CvDPPrtGetDriverName(accessor_, ref, driver16, sizeof(driver16)) != 0 ||
      CvDPPrtGetPort(accessor_, ref, port16, sizeof(port16)) != 0 ||
      CvDPPrtGetRegName(accessor_, ref, name16, sizeof(name16)) != 0) {
    return kNVRefused;
  }
  driver16[std::size(driver16) - 1] = port16[std::size(port16) - 1] = name16[std::size(name16) - 1] = 0;
  OwnedText driver = ToLocal(accessor_, driver16);
  OwnedText port = ToLocal(accessor_, port16);
  OwnedText name = ToLocal(accessor_, name16);
  if (!driver || !port || !name) return kNVRefused;

  const bool previousLook = owl::EnableCtl3dAutosubclass(true);
  int result = kNVNoDriver;
  HMODULE library = IsPlainDriverName(driver.get())
                        ? LoadLibrary((std::string(driver.get()) + ".DRV").c_str())
                        : nullptr;
  if (library != nullptr) {
    if (FARPROC entry = GetProcAddress(library, MAKEINTRESOURCE(kDriverExtDeviceModeOrdinal))) {
      // The driver's own answer (OK, Cancel or a failure of its dialog) is its to show.
      reinterpret_cast<DriverExtDeviceModeProc>(entry)(
          TWindow::GetHandle(), library, nullptr, name.get(), port.get(), nullptr, nullptr,
          kDriverModeUpdate | kDriverModeCopy | kDriverModePrompt);
      result = kNVOk;
    } else if (FARPROC older = GetProcAddress(library, MAKEINTRESOURCE(kDriverDeviceModeOrdinal))) {
      reinterpret_cast<DriverDeviceModeProc>(older)(TWindow::GetHandle(), library, name.get(),
                                                    port.get());
      result = kNVOk;
    }
    FreeLibrary(library);
  }
  owl::EnableCtl3dAutosubclass(previousLook);
  return result;
}

int NViewer::PrinterDelete(int row, int confirm) {
  if (!setupOk_ || itemType_ != NVInstalled) return kNVWrongKind;
  const bool selection = row < 0;
  if (confirm != 0 &&
      MessageERR(this, resModule_, 0, kStrDeleteTitle, kStrDeleteText, MB_OKCANCEL | MB_ICONEXCLAMATION,
                 nullptr, nullptr, nullptr, 0, nullptr) != IDOK) {
    return kNVOk;
  }
  int current = selection ? GetSelectedItem(-1) : row;
  int result = kNVOk;
  do {
    void* printer = nullptr;
    if (int refused = GetPrinterRef(&printer, current)) return refused;
    ItemInfo* item = items_->At(current);
    RemoveProgNotification(item);
    if (CvDPPrtRemoveInstalledPrinter(accessor_, &item->ref) != 0) return kNVRefused;
    item->ref = nullptr;
    if (item->menus != nullptr) SendParent(kNVMsgPrinterMenuGone, static_cast<WPARAM>(item->menus->menuId), 0);
    result = RemoveItem(current);
    if (result != kNVOk) break;
    // A single-selection viewer had one selected row; what it selects now stays.
    current = selection && (flags_ & kNViewerSingleSel) == 0 ? GetSelectedItem(current - 1) : -1;
  } while (current >= 0);
  BroadcastSettingsChange("windows");
  Refresh(1);
  return result;
}

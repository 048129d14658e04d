// The printer operations a host offers on a viewer's rows: configuration, the default
// printer, the driver's set-up, deleting installed printers and printing a file.
#include <cstring>
#include <memory>
#include <string>

#include "config_dialogs/TProfilesDialog.h"
#include "controls/WaitCursor.h"
#include "locale/LocalText.h"
#include "module/ModuleState.h"
#include "viewer/NViewer.h"
#include "viewer/PrintFile.h"
#include "viewer/ViewerText.h"

namespace {

// The label the configuration shows: at most this many characters of the registered name.
constexpr size_t kPropertiesLabelChars = 31;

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

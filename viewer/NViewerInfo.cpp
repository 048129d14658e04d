// NViewer: the information dialogs of the rows, and the job dialogs the viewer runs itself.
#include <memory>
#include <new>

#include "viewer/NGlobalPrinterInfo.h"
#include "viewer/NLocalPrinterInfo.h"
#include "viewer/NViewer.h"
#include "viewer/NViewerDefaultJobDialogs.h"

// A host's dialogs replace the library's as a whole, so a host object answers all the job dialogs.
// The static default is built on first use and shared by the viewers without a host object.
NViewerJobDialogs& NViewer::JobDialogs() const {
  static NViewerDefaultJobDialogs libraryDialogs;
  return jobDialogs_ != nullptr ? *jobDialogs_ : libraryDialogs;
}

int NViewer::DisplayInfo(int row) {
  if (!setupOk_) return kNVWrongKind;
  void* ref = nullptr;
  if (itemType_ == NVJobs) {
    // GetJobRef also stores the reference in the row, which is how DisplayJobInfo finds that row
    // again from the reference alone.
    const int code = GetJobRef(&ref, row);
    return code != kNVOk ? code : DisplayJobInfo(ref);
  }
  const int code = GetPrinterRef(&ref, row);
  return code != kNVOk ? code : DisplayPrinterInfo(ref);
}

// Gives null when memory runs out; otherwise the caller owns the dialog, which already has its
// help file type.
std::unique_ptr<PrinterInfoDialog> NViewer::NewPrinterInfo(void* printer) {
  std::unique_ptr<PrinterInfoDialog> dialog;
  if (itemType_ == NVInstalled) {
    dialog.reset(new (std::nothrow) NLocalPrinterInfo(this, accessor_, printer));
  } else {
    dialog.reset(new (std::nothrow) NGlobalPrinterInfo(this, accessor_, printer));
  }
  if (dialog != nullptr) dialog->SetHelpFileType(helpFileType_);
  return dialog;
}

int NViewer::DisplayPrinterInfo(void* printer) {
  if (printer == nullptr) return kNVNoRow;
  std::unique_ptr<PrinterInfoDialog> dialog = NewPrinterInfo(printer);
  if (dialog == nullptr) return kNVNoDialog;
  // A dialog the user cancels still counts as kNVOk, unless Execute answers it with a negative
  // value.
  return dialog->Execute() < 0 ? kNVNoDialog : kNVOk;
}

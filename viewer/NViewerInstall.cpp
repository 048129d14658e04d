// NViewer::NewPrinter: the printer selection dialog, opened from an installed-printer viewer.
#include <memory>
#include <new>

#include "install/PrintSelDlg.h"
#include "viewer/NViewer.h"

int NViewer::NewPrinter(unsigned long) {
  if (!setupOk_ || itemType_ != NVInstalled) return kNVWrongKind;
  std::unique_ptr<PrintSelDlg> dialog(new (std::nothrow)
                                          PrintSelDlg(accessor_, this, TResId("PRINT_SEL_DIALOG")));
  if (!dialog) return kNVNoDialog;
  dialog->SetHelpFileType(helpFileType_);
  // A template that cannot be made into a window is a dialog that could not be created.
  const bool ran = dialog->Execute() >= 0;
  dialog.reset();
  if (!ran) return kNVNoDialog;
  Refresh(1);
  return kNVOk;
}

// VeskTDialog: the base of the library's plain dialogs. It adds the help file type, so the
// same dialog shows the administrator's, the user's or the migration help depending on
// which host opened it.
#pragma once

#include <cstdint>

#include "owl/Dialog.h"

class VeskTDialog : public TDialog {
 public:
  // `resId` names the dialog's template (number or name) in `module`; null means the
  // resource module opened at start-up.
  VeskTDialog(TWindow* parent, TResId resId, TModule* module = nullptr);

  // 1 administrator (the default), 2 user, any other value migration. Hosts set it after
  // construction and before running the dialog.
  void SetHelpFileType(int32_t type) { helpFileType_ = type; }
  int32_t GetHelpFileType() const { return helpFileType_; }

  // Calls the help engine with this dialog's window, `command` and `data` on the help
  // file of the dialog's type; `helpFile` is ignored. Returns the engine's result.
  BOOL WinHelp(const char* helpFile, UINT command, ULONG_PTR data);

 protected:
  int32_t helpFileType_ = 1;
};

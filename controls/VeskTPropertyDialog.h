// VeskTPropertyDialog: the base of the library's tabbed dialogs; the tabbed dialog of the
// administration library with the help file type of VeskTDialog.
#pragma once

#include <cstdint>

#include "admin/TPropertyDialog.h"

class VeskTPropertyDialog : public TPropertyDialog {
 public:
  // `resId` names the dialog's template in `module` (null: the resource module opened at
  // start-up); `tabStyle` goes to the tabbed dialog.
  VeskTPropertyDialog(TWindow* parent, TResId resId, uint32_t tabStyle = 0,
                      TModule* module = nullptr);

  // 1 administrator (the default), 2 user, any other value migration.
  void SetHelpFileType(int32_t type) { helpFileType_ = type; }
  int32_t GetHelpFileType() const { return helpFileType_; }

  // The help engine on the file of the dialog's type; `helpFile` is ignored.
  BOOL WinHelp(const char* helpFile, UINT command, ULONG_PTR data);

 protected:
  int32_t helpFileType_ = 1;
};

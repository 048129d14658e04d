/*
 * Binds a dialog to a resource module at construction and sends its help calls to the file of its
 * current type.
 */
#include "controls/VeskTDialog.h"

#include "controls/HelpFile.h"
#include "module/ModuleState.h"

VeskTDialog::VeskTDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, std::move(resId), module ? module : VeskResourceModule()) {}

BOOL VeskTDialog::WinHelp(const char*, UINT command, ULONG_PTR data) {
  return HeyWinHelpByType(GetHandle(), helpFileType_, command, data);
}

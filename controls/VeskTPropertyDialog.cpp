/*
 * Builds a tabbed dialog on the given or the default resource module, passes it the hook instance
 * from the module state, and sends help calls to the file of its current type.
 */
#include "controls/VeskTPropertyDialog.h"

#include "controls/HelpFile.h"
#include "module/ModuleState.h"

VeskTPropertyDialog::VeskTPropertyDialog(TWindow* parent, TResId resId, uint32_t tabStyle,
                                         TModule* module)
    : TPropertyDialog(parent, std::move(resId), tabStyle, module ? module : VeskResourceModule()) {
  // The host's module handed in with SetHInstance, when there is one.
  SetHookInstance(TheModuleState().hookInstance);
}

BOOL VeskTPropertyDialog::WinHelp(const char*, UINT command, ULONG_PTR data) {
  return HeyWinHelpByType(GetHandle(), helpFileType_, command, data);
}

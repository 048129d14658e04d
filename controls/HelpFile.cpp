#include "controls/HelpFile.h"

#include "module/ModuleState.h"
#include "win/Help.h"

BOOL HeyWinHelpByType(HWND window, int32_t helpFileType, UINT command, ULONG_PTR data) {
  return ::WinHelp(window, VeskHelpFile(helpFileType), command, data);
}

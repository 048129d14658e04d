/*
 * Looks up the help file for the given type on each call and hands it to WinHelp; showing a topic
 * and closing help both treat an empty path as nothing to do.
 */
#include "controls/HelpFile.h"

#include "module/ModuleState.h"
#include "win/Help.h"

BOOL HeyWinHelpByType(HWND window, int32_t helpFileType, UINT command, ULONG_PTR data) {
  return ::WinHelp(window, VeskHelpFile(helpFileType), command, data);
}

BOOL HeyShowHelpContext(HWND window, int32_t helpFileType, ULONG_PTR contextId) {
  const char* file = VeskHelpFile(helpFileType);
  if (*file == '\0') return FALSE;
  return ::WinHelp(window, file, HELP_CONTEXT, contextId);
}

void HeyQuitHelp(HWND window, int32_t helpFileType) {
  const char* file = VeskHelpFile(helpFileType);
  if (*file != '\0') ::WinHelp(window, file, HELP_QUIT, 0);
}

// The dialogs' help convention: each dialog holds a help file type that picks one of the
// three help files that start-up located (1 administrator, 2 user, any other value the
// migration help file).
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

inline constexpr int32_t kHelpFileAdministrator = 1;  // the default of every dialog base
inline constexpr int32_t kHelpFileUser = 2;
inline constexpr int32_t kHelpFileMigration = 3;

// Calls the help engine for `window` on the help file of `helpFileType` with `command`
// and `data`; returns the engine's result.
BOOL HeyWinHelpByType(HWND window, int32_t helpFileType, UINT command, ULONG_PTR data);

// The dialogs' help handler: shows topic `contextId` (HELP_CONTEXT) of the help file of
// `helpFileType`, skipping the call when start-up found no such file. Returns the engine's
// result, FALSE when skipped.
BOOL HeyShowHelpContext(HWND window, int32_t helpFileType, ULONG_PTR contextId);

// Closes the help of `helpFileType` (HELP_QUIT), as dialogs do when they go; skipped when
// start-up found no such file.
void HeyQuitHelp(HWND window, int32_t helpFileType);

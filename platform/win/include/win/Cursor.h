// The mouse cursor. Headless: the current cursor is state that the window library and tests
// read. Mouse capture belongs to the window library (SetCapture, ReleaseCapture and
// GetCapture in owl/WindowApi.h), which routes the mouse by it.
#pragma once

#include <vector>

#include "win/WinTypes.h"

// The system cursors, named by number as resources are.
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(uintptr_t{32512});
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(uintptr_t{32513});
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(uintptr_t{32514});
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(uintptr_t{32515});
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(uintptr_t{32646});
inline const char* const IDC_NO = reinterpret_cast<const char*>(uintptr_t{32648});
inline const char* const IDC_HAND = reinterpret_cast<const char*>(uintptr_t{32649});

// The handle of a system cursor (`instance` null and `name` one of the IDC_ values).
// Null for anything else: cursors from modules are not supported.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);

// Makes `cursor` the current cursor (null hides it) and returns the one it replaces.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Every cursor that SetCursor made current, oldest first (tests check the wait cursor was
// shown and put back), and forgetting them.
std::vector<HCURSOR> CursorHistory();
void ClearCursorHistory();

// Back to the arrow cursor and no history (between tests).
void ResetCursorState();

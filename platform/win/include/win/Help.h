// The help engine. There is no help viewer: every request is recorded so that tests and
// hosts can see which file, command and topic were asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_SETINDEX = 0x0005;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
inline constexpr UINT HELP_FINDER = 0x000B;
inline constexpr UINT HELP_KEY = 0x0101;

struct WinHelpCall {
  HWND window = nullptr;
  std::string file;  // as given, window suffix (">name") included
  UINT command = 0;
  ULONG_PTR data = 0;
  BOOL result = FALSE;
};

// Asks for help. `file` may end in ">window", the help window to use. Returns TRUE when
// the request can be served: HELP_QUIT always; any other command when the file (without
// the window suffix) exists. A null or empty file gives FALSE. Every call is recorded.
BOOL WinHelp(HWND window, const char* file, UINT command, ULONG_PTR data);
BOOL WinHelpA(HWND window, const char* file, UINT command, ULONG_PTR data);

// The requests so far, oldest first, and forgetting them.
std::vector<WinHelpCall> WinHelpCalls();
void ClearWinHelpCalls();

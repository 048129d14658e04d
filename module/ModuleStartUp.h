// Module start-up and shutdown, and the library's entry.
//
// The entry is explicit: a host calls VeskLibMain(instance, DLL_PROCESS_ATTACH) once the
// library is loaded and VeskLibMain(instance, DLL_PROCESS_DETACH) before it unloads it
// (a constructor function would run start-up, with its message boxes, before a host could
// install a message-box responder). Start-up can run again after shutdown, with other
// settings, which the tests do.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// The file names start-up looks for in the language-specific directory.
inline constexpr const char* kResourceModuleName = "DPRWIN32.DLL";
inline constexpr const char* kAdminHelpName = "VESKAW16.HLP";
inline constexpr const char* kUserHelpName = "VESKUW16.HLP";
inline constexpr const char* kMigrationHelpName = "DPMIGW3x.HLP";

// Process attach runs start-up and returns its result (0 refuses the load); process detach
// runs shutdown and returns 1; other reasons do nothing and return 1.
BOOL VeskLibMain(HINSTANCE instance, DWORD reason);

// Start-up: fills the module state. Returns 1, or 0 after showing why when the path buffer
// cannot be allocated or the resource module cannot be found or opened (the state is then
// left as after shutdown). Running it while started shuts down first.
int VeskModuleStartUp(HINSTANCE instance);

// Shutdown: stops the administration library, releases the resource module and the class
// pictures. Does nothing when not started.
void VeskModuleShutDown();

// Stores the hook instance that the tabbed dialogs use and returns it.
HINSTANCE SetHInstance(HINSTANCE instance);

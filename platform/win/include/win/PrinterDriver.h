// The entry points of a printer driver library ("<driver>.DRV") that programs call to let
// the user set the printer up, found by ordinal (GetProcAddress with MAKEINTRESOURCE).
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

// Ordinal 90, the extended device-mode entry: (window, the driver's library handle, output
// mode record, device name, port, input mode record, profile, mode bits). Answers IDOK,
// IDCANCEL or a negative failure.
inline constexpr int kDriverExtDeviceModeOrdinal = 90;
using DriverExtDeviceModeProc = int32_t (*)(HWND window, HMODULE driver, void* outMode,
                                            const char* device, const char* port, void* inMode,
                                            const char* profile, uint32_t mode);
// The mode bits: write the settings back, copy them to the output record, show the dialog.
inline constexpr uint32_t kDriverModeUpdate = 1;
inline constexpr uint32_t kDriverModeCopy = 2;
inline constexpr uint32_t kDriverModePrompt = 4;

// Ordinal 13, the older device-mode entry: (window, the driver's library handle, device
// name, port).
inline constexpr int kDriverDeviceModeOrdinal = 13;
using DriverDeviceModeProc = void (*)(HWND window, HMODULE driver, const char* device,
                                      const char* port);

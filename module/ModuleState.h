// What start-up learns about this machine and keeps for the whole library: the resource
// module, the help files, the class pictures, the transport texts and flags and the
// operating-system code. Set by start-up (module/ModuleStartUp.h), read everywhere else.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

class TModule;

// Capacities of the module-wide buffers.
inline constexpr int kModulePathSize = 1028;
inline constexpr int kComposedTextCount = 8;
inline constexpr int kComposedTextSize = 257;  // 256 characters and the terminator

// Transport flags.
inline constexpr uint32_t kTransportIpx = 0x1;
inline constexpr uint32_t kTransportIp = 0x2;

// Operating-system codes.
inline constexpr int32_t kOsUnknown = 0;
inline constexpr int32_t kOsWindows9x = 2;
inline constexpr int32_t kOsWindowsNt4 = 7;
inline constexpr int32_t kOsWindows2000 = 8;

// The help window suffix appended to every help path.
inline constexpr const char* kHelpWindowSuffix = ">CvC32";

struct ModuleState {
  bool started = false;
  HINSTANCE ownInstance = nullptr;
  HINSTANCE hookInstance = nullptr;  // from SetHInstance
  TModule* resourceModule = nullptr;  // "DPRWIN32.DLL", owned
  char nlsDirectory[kModulePathSize] = {};
  char adminHelpPath[kModulePathSize] = {};      // empty when the file was not found
  char userHelpPath[kModulePathSize] = {};
  char migrationHelpPath[kModulePathSize] = {};
  HBITMAP aliasPrinterBitmap = nullptr;  // "ALIAS_PRINTER"
  HBITMAP roPrinterBitmap = nullptr;     // "RO_PRINTER"
  HBITMAP realPrinterBitmap = nullptr;   // "REAL_PRINTER"
  HBITMAP realBrokerBitmap = nullptr;    // "REAL_BROKER"
  HBITMAP realVesmBitmap = nullptr;      // "REAL_VESM"
  char composedTexts[kComposedTextCount][kComposedTextSize] = {};
  uint32_t transportFlags = 0;
  int32_t osCode = kOsUnknown;
};

// The one module state of the library.
ModuleState& TheModuleState();

// Shorthands for what other parts read.

// The resource module opened at start-up, or null before start-up.
TModule* VeskResourceModule();

// The help file for a dialog's help file type: 1 administrator, 2 user, anything else the
// migration help file. Empty when start-up did not find that file. Never null.
const char* VeskHelpFile(int32_t helpFileType);

// Transport text `index` (a set of the bits 1 IPX, 2 IP, 4 the third transport); "" for an
// index outside 0 to 7.
const char* VeskTransportText(int index);

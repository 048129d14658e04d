// What an extension module (a printer maker's ".pc2" shared object) and the library say to
// each other. Extensions include only this header: it names the two entry points, the
// messages and the shapes of the procedures passed both ways. Handles, the accessor and
// object references are opaque to an extension; values that carry pointers are intptr_t so
// the protocol holds on 64-bit machines.
#pragma once

#include <cstdint>

// The entry points an extension exports (extern "C").
inline constexpr const char* kVeskSnapinProcName = "VeskSnapinProc";          // administrator side
inline constexpr const char* kVeskUserSnapinProcName = "VeskUserSnapinProc";  // user side

// The file name extension of extension modules and the fallback module of the
// administrator side, which the library brings itself.
inline constexpr const char* kVeskExtensionSuffix = ".pc2";
inline constexpr const char* kVeskFallbackModule = "dpctlw32.dll";

// Administrator side: (null window, message, word, argument); the answer.
using VeskSnapinProc_T = int32_t (*)(void* window, uint32_t message, uint32_t word,
                                     intptr_t argument);
// User side: (extension handle, or 0 before there is one; message; three arguments).
using VeskUserSnapinProc_T = int32_t (*)(uint32_t handle, uint32_t message, intptr_t first,
                                         intptr_t second, intptr_t third);

// Messages of the search (both sides).
inline constexpr uint32_t kSnapinNlsDirectory = 308;  // argument: the NLS directory (const char*)
inline constexpr uint32_t kSnapinSupportsDevice = 300;  // argument: the device id (const char*); 1 = yes
inline constexpr uint32_t kSnapinAcceptsPrinter = 320;  // without a device id; 1 = yes
// User side: (caller's kind, device id as const char*, uint32_t* receiving the extension
// handle); 1 = this extension serves the object.
inline constexpr uint32_t kSnapinUserSupports = 310;

// The caller's kinds passed with kSnapinUserSupports.
inline constexpr intptr_t kSnapinKindPrinterRow = 400;
inline constexpr intptr_t kSnapinKindJobView = 401;

// Messages of the viewer, in the order the viewer sends them (user side).
inline constexpr uint32_t kSnapinAttach = 311;   // first: viewer callback, the viewer
inline constexpr uint32_t kSnapinRights = 312;   // first: the rights word
inline constexpr uint32_t kSnapinIcons = 313;    // first, second: HICON* normal and default (printer rows)
inline constexpr uint32_t kSnapinBitmaps = 314;  // first, second: HBITMAP* normal and default (printer rows)
inline constexpr uint32_t kSnapinObject = 315;   // first: accessor, second: object reference
inline constexpr uint32_t kSnapinSetUpDone = 316;
inline constexpr uint32_t kSnapinRemoved = 317;  // the row goes away

// What an extension calls back with: (viewer, extension handle, code, first, second, text).
using VeskViewerCallback_T = int32_t (*)(void* viewer, uint32_t handle, uint32_t code,
                                         intptr_t first, intptr_t second, const char* text);
inline constexpr uint32_t kSnapinAddMenu = 210;    // first: VeskMenuProc_T, second: data, text
inline constexpr uint32_t kSnapinSetConfig = 211;  // first: VeskConfigProc_T

// A menu command's procedure: (window, accessor, extension handle, data).
using VeskMenuProc_T = int32_t (*)(void* window, void* accessor, uint32_t handle, int32_t data);
// A configuration procedure: (window, accessor, extension handle, printer, job, text).
using VeskConfigProc_T = int32_t (*)(void* window, void* accessor, uint32_t handle, void* printer,
                                     void* job, const char* text);

// Longest menu text a viewer keeps (characters, without the terminator).
inline constexpr int kSnapinMenuTextChars = 15;

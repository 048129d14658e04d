// Finding a printer's extension module (a printer maker's ".pc2" shared object, see
// module/SnapinProtocol.h), reading a printer's device id, and asking whether a broker,
// printer or manager runs.
//
// Candidates come from the safe search path of module/ExtensionSearch.h; a module seen
// for the first time is tried in a child process first (module/ExtensionProbe.h). A module
// that cannot be found, loaded, lacks its entry point or fails the trial only moves the
// search on; what went wrong is kept for the host (VeskExtensionProblems). Every module
// loaded and not handed back is unloaded again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "directory/CvDSTypes.h"
#include "module/ExtensionSearch.h"
#include "module/SnapinProtocol.h"
#include "printsvc/CvDPTypes.h"
#include "win/DynamicLibrary.h"

// Names looked at when searching (the administrator side takes 49 and the fallback).
inline constexpr int kMaxExtensionCandidates = 50;
// The device id of a printer that has none of its own.
inline constexpr const char* kDefaultDeviceId = "QuillonDeviceId";

// The administrator-side extension of `printer`.
//   search  non-zero: the printer's remembered extension (own 3.2.26) is asked first, then
//           every extension file and the fallback module, by device id; the one that says
//           yes is remembered on the printer. Zero: the fallback module at once.
//   proc, module  out: the entry point and the loaded module (FreeLibrary when done)
// Returns 0 with both set; -1 with both null when not even the fallback module loads;
// also -1, with both set, when the chosen name could not be stored on the printer.
int32_t Get3rdPartyDllProcAddr(AccessorRef_T accessor, CvDPRef_T printer, int32_t search,
                               VeskSnapinProc_T* proc, HMODULE* module);

// The user-side extension that serves `printer`.
//   proc, module  in/out: with a module given, only it is asked again (and kept, whatever
//                 it answers); otherwise they receive the module found
//   moduleName    in/out (may be null): a non-empty name is the only candidate; when the
//                 search finds one, its file name is copied here (cut to nameSize - 1)
//   argument      passed to the extension with the question (kSnapinKindPrinterRow ...)
//   handle        out: the extension handle the extension gives (may be null)
// Returns 0 when an extension serves the printer, -1 otherwise (also without a device id).
int32_t GetUserSnapin(AccessorRef_T accessor, CvDPRef_T printer, VeskUserSnapinProc_T* proc,
                      HMODULE* module, char* moduleName, size_t nameSize, intptr_t argument,
                      uint32_t* handle);

// The printer's device id in its two shapes: a resource printer id from own 3.2.29 (the
// first whose platform word is -1), else the octet string of own 3.2.35. Both outputs are
// new (HeyFreeDeviceId frees them) and at most one is set; neither when the printer has
// no id. Returns 0, or -1 with both null when the printer's attributes cannot be read.
int32_t GetADeviceID(AccessorRef_T accessor, CvDPRef_T printer, CvDPOctetString** octets,
                     CvDPResourcePrinterId** printerId);
// The device id as a new local string (MyFree): the octet string's bytes, the resource
// printer id's first text, or kDefaultDeviceId. -1 (text null) when it cannot be read.
int32_t GetADeviceID(AccessorRef_T accessor, CvDPRef_T printer, char** text);
void HeyFreeDeviceId(CvDPOctetString** octets, CvDPResourcePrinterId** printerId);

// Object types of BPC_MyIsObjectRunning.
inline constexpr uint32_t kRunningBroker = 1;
inline constexpr uint32_t kRunningPrinter = 2;
inline constexpr uint32_t kRunningManager = 4;

// 1 when the broker, printer or manager `objectName` (directory name, "." added when
// missing) with the reference `object` is running, else 0. A printer that cannot be asked
// is explained in a message box. For brokers and managers `hostDevice` (when not null)
// receives the host device of the directory object (the text after its first "="), cut to
// hostDeviceSize - 1; for printers it is emptied.
int32_t BPC_MyIsObjectRunning(AccessorRef_T accessor, CvDSContext_T context, uint32_t type,
                              const char* objectName, CvDPRef_T object, char* hostDevice,
                              size_t hostDeviceSize);

// The printer driver a printer is printed to with on this workstation, and installing a
// driver that a broker's resource service keeps.
//
// Each installed printer has a driver name (the driver the workstation's spooler uses for
// it) and a key name (what the driver was chosen by: the resource service's listed name of
// the driver, its name and annotation). Installed drivers are kept with the workstation;
// their files are copied under the sandbox root's folder "WORKSTATION/DRIVERS/<platform>".
#pragma once

#include <cstdint>

#include "printsvc/CvDPRes.h"
#include "printsvc/CvDPTypes.h"

// Buffer sizes callers use for the two names, in bytes; each name is at most one
// terminator shorter.
inline constexpr uint32_t kCvDPDriverNameBytes = 64;
inline constexpr uint32_t kCvDPDriverKeyNameBytes = 128;

// The driver name of the registration `printer` stands for, as NUL-terminated UTF-16 in
// `buffer` (bufferSize bytes). A registration without a driver gives the empty text; one not installed on the workstation fails
// with kCvDPErrNoSuchObject; a buffer too small for the name and its terminator with
// kCvDPErrBufferTooSmall (buffer untouched).
CvDPStatus CvDPPrtGetDriverName(AccessorRef_T accessor, CvDPRef_T printer, char16_t* buffer,
                                uint32_t bufferSize);

// The printer's driver key name, as CvDPPrtGetDriverName gives the driver name.
CvDPStatus CvDPPrtGetDriverKeyName(AccessorRef_T accessor, CvDPRef_T printer, char16_t* buffer,
                                   uint32_t bufferSize);

// Installs the driver `driver` names (the entry of a driver listing of `resource`: its first,
// second and third texts must match one driver the service keeps) on the workstation for
// `driver->platform`, for the installed printer `printer`. The driver's file, when the
// service keeps one, is copied from the service's volume into the workstation's driver
// folder; the source is held to its volume as uploads are, and the file's name must be one
// plain name. `window` is the caller's window and `timeoutSeconds` how long the copy may
// take; both are only recorded.
//
// Returns 0 when the driver is installed, 1 when it is installed but the workstation must
// restart before it can be used (the world's driverInstallNeedsRestart), and otherwise the
// failure: kCvDPErrNoSuchObject (no such driver on the service, or the printer is not
// installed here), kCvDPErrResNameRefused, kCvDPErrResFileMissing, kCvDPErrResTooLarge,
// kCvDPErrResUploadFailed (the detail text names the file and the cause), kCvDPErrNoMemory;
// nothing is installed then. Out on 0 and 1: *driverName, the installed driver's name (at
// most 63 bytes of UTF-8, cut on a character boundary), freed with CvDPLibFree.
CvDPStatus CvDPPrtDownloadAndAddDriver(AccessorRef_T accessor, void* window, CvDPRef_T printer,
                                       CvDPRef_T resource, const CvDPResListDrvFiles2* driver,
                                       uint32_t timeoutSeconds, char** driverName);

// Makes `driverName` (UTF-8, 1 to 63 bytes) the driver of the registration `printer` stands
// for (the registry entry the driver calls read; other registrations keep theirs). Its
// key name becomes that of the installed driver of that name (case-blind; the last one
// installed); a name that is not among the installed drivers is a driver of the system's
// own and is its own key name. A printer not installed here fails with kCvDPErrNoSuchObject,
// a null, empty or longer name with kCvDPErrBadArgument. Saved with the world and taken back
// when it cannot be.
CvDPStatus CvDPPrtSetDriver(AccessorRef_T accessor, CvDPRef_T printer, const char* driverName);

// Printers installed on the workstation: installing a printer agent under a name of its own,
// removing it, the user's default printer and the port a registration prints through.
//
// The workstation's printer registry (World::workstation.printers) holds one entry per
// registration: the registered name, the agent, the port, the driver and the job
// configuration. A printer agent is installed when its installedOnWorkstation is set; its
// registrations are the registry entries that name it or, when none does, one under its own
// name. Every registration's port is "VESK:" followed by the agent's name.
//
// Registered names compare without regard to ASCII case. A name is refused with
// kCvDPErrBadPrinterName when it is empty, longer than kCvDPMaxRegisteredNameChars, holds a
// control character or a comma, or has nothing after its last backslash; a name that is
// already registered is refused with kCvDPErrPrinterNameInUse. The leading backslashes of
// a path prefix ("\\\Name", "\\TREE\Name") are part of the registered name.
//
// Each change is saved with the world and taken back, leaving the registry and the default
// printer as they were, when it cannot be saved.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

// The name is not one the workstation's window system accepts as a printer name.
inline constexpr uint32_t kCvDPErrBadPrinterName = 0xC0004;
// Another installed printer is registered under that name.
inline constexpr uint32_t kCvDPErrPrinterNameInUse = 0xC0019;

inline constexpr uint32_t kCvDPMaxRegisteredNameChars = 256;

// Installs the printer `printer` refers to as `printerName` with the driver `driverName`
// (local text, 1 to 63 bytes; the agent's driver on this workstation becomes that driver, as
// CvDPPrtSetDriver sets it) and the stored job configuration `configName` (null or empty:
// the printer's default configuration). `flags` is 0. No such configuration:
// kCvDPErrNoSuchConfig. Out: *newPrinter, a reference to the new registration (its
// CvDPPrtGetRegName is `printerName`), released with CvDPPrtReleaseRef.
CvDPStatus CvDPPrtAddInstalledPrinter2(AccessorRef_T accessor, CvDPRef_T printer,
                                       const char* driverName, const CvDPText* configName,
                                       const CvDPText* printerName, CvDPRef_T* newPrinter,
                                       uint32_t flags);

// As CvDPPrtAddInstalledPrinter2, but the job configuration is given as attribute sets: the
// new registration keeps the job attributes of `jobSet` and the document attributes of
// `documentSet` as its own (either may be null; both null: the printer's default
// configuration).
CvDPStatus CvDPPrtAddInstalledPrinterWCfg(AccessorRef_T accessor, CvDPRef_T printer,
                                          const char* driverName, CvDPASRef_T jobSet,
                                          CvDPASRef_T documentSet, const CvDPText* printerName,
                                          CvDPRef_T* newPrinter, uint32_t flags);

// Removes the registration `*printer` refers to (made by CvDPPrtCreateRefBasedOnRegName or
// an add; any other reference to an installed printer means its first registration). On
// success the reference is released and *printer set to null. A printer that is not
// installed: kCvDPErrNoSuchObject. When the removed printer was the user's default, the
// default becomes the first printer still installed, or none.
CvDPStatus CvDPPrtRemoveInstalledPrinter(AccessorRef_T accessor, CvDPRef_T* printer);

// Makes the registration `printer` refers to the user's default printer and brings the
// workstation's own printer list in step (as CvDPPrtSyncInstalledPrinters). Returns 0 when
// that list was already in step, 1 with the error word kCvDPErrShortListChanged when it
// changed too, so the caller tells the other programs that the printer settings changed. A
// printer that is not installed: kCvDPErrNoSuchObject.
CvDPStatus CvDPPrtSetDefaultPrinter(AccessorRef_T accessor, CvDPRef_T printer);

// The port of the registration `printer` refers to, NUL-terminated UTF-16 in `buffer`
// (bufferSize bytes). Not installed: kCvDPErrNoSuchObject; a buffer too small for the port
// and its terminator: kCvDPErrBufferTooSmall (buffer untouched).
CvDPStatus CvDPPrtGetPort(AccessorRef_T accessor, CvDPRef_T printer, char16_t* buffer,
                          uint32_t bufferSize);

// Fetching the driver for a printer that is about to be installed on the workstation: the
// library chooses the driver itself when it can, and otherwise hands the caller a reference
// to the printer's resource service so the user can choose one of its drivers.
#pragma once

#include <cstdint>

#include "printsvc/CvDPRes.h"
#include "printsvc/CvDPTypes.h"

// The driver named in a reference's resource service could not be chosen or installed.
inline constexpr uint32_t kCvDPErrDriverNotChosen = 0x5130008;

// What the library tells about the driver it installed.
struct CvDPPrtDriverInfo {
  char name[64];      // the installed driver's name, UTF-8, terminated
  uint32_t platform;  // the client platform it was installed for
};

// Flag values.
inline constexpr uint32_t kCvDPDriverLetLibraryChoose = 8;

// With `flags` kCvDPDriverLetLibraryChoose (and no driver files): when the printer `printer`
// (any printer reference) is already set to a driver the workstation has installed, that
// driver is the one. Otherwise the call fails with kCvDPErrDriverNotChosen and, when the
// printer's broker offers a resource service that answers, *resource is a new reference to
// it (destroyed with CvDPResDestroyRef) so that the caller can let the user choose; when it
// does not, *resource stays null.
//
// With `flags` 0: `*resource` and `driverFiles` (a driver listing's entry) name the driver.
// A driver the service keeps is installed as CvDPPrtDownloadAndAddDriver installs it (its
// file copied under the workstation's folder); `driverName`, when given, is the name of a
// driver the user browsed to on the workstation, which is recorded as installed under that
// name (1 to 63 bytes) with its files left where they are.
//
// On success *info (and *keyName, the driver's key name, when `keyName` is not null) are the
// library's, freed with CvDPLibFree. The return is 0, or 1 when the workstation must restart
// before the driver can be used (as CvDPPrtDownloadAndAddDriver).
CvDPStatus CvDPPrtDownloadAndAddDriver(AccessorRef_T accessor, void* window, CvDPRef_T printer,
                                       CvDPRef_T* resource,
                                       const CvDPResListDrvFiles2* driverFiles,
                                       const char* driverName, CvDPPrtDriverInfo** info,
                                       char** keyName, uint32_t flags);

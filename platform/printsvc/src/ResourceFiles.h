// What the resource service's uploads and the workstation's driver installs share: the rule
// for a file name the service may store, and failures whose detail text names the file.
#pragma once

#include <cstdint>
#include <string>

#include "printsvc/CvDPRes.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// Why `name` is not one plain file name the service may store, or null when it is.
const char* ResourceFileNameFault(const std::string& name);

// Records `word` (as CVDP_FAIL does) with the detail text "\"file\": why".
CvDPStatus FailWithDetail(AccessorRef_T accessor, uint32_t word, uint32_t line,
                          const std::string& file, const char* why);

// Installs the driver of `resource`'s service that `driver` names, as CvDPPrtDownloadAndAddDriver
// does once it has checked its printer (printsvc/CvDPPrtDrivers.h); the install dialog's
// form of that call uses it for a printer not yet installed.
CvDPStatus InstallServiceDriver(AccessorRef_T accessor, CvDPRef_T resource,
                                const CvDPResListDrvFiles2* driver, char** driverName);

}  // namespace vesk::printsvc

#define RES_FAIL(accessor, word, file, why) \
  ::vesk::printsvc::FailWithDetail(accessor, word, __LINE__, file, why)

// The install dialog's form of CvDPPrtDownloadAndAddDriver: the library's own choice first,
// the user's choice from the printer's resource service second.
#include "printsvc/CvDPPrtDriverFetch.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "ObjectRef.h"
#include "ResourceFiles.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorkstationPrinters.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPPrtDrivers.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// Returns a malloc copy including the terminator, or null when memory runs out, so the text can
// outlive the std::string and be released with free.
char* Duplicate(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Hands the installed driver `name` out as the library's records; false when out of memory.
bool HandOut(const std::string& name, uint32_t platform, const std::string& key,
             CvDPPrtDriverInfo** info, char** keyName) {
  // Zeroed memory leaves the fields not set below at zero and ends the name with a terminator,
  // since the copy stops at least one byte short of the field.
  auto* record = static_cast<CvDPPrtDriverInfo*>(std::calloc(1, sizeof(CvDPPrtDriverInfo)));
  char* keyCopy = keyName != nullptr ? Duplicate(key) : nullptr;
  // Both allocations are checked before either output is written, so the caller gets everything or
  // nothing. free accepts null, so it does not matter which of the two failed.
  if (record == nullptr || (keyName != nullptr && keyCopy == nullptr)) {
    std::free(record);
    std::free(keyCopy);
    return false;
  }
  const size_t n = std::min(name.size(), sizeof record->name - 1);
  std::memcpy(record->name, name.data(), n);
  record->platform = platform;
  *info = record;
  if (keyName != nullptr) *keyName = keyCopy;
  return true;
}

// The key name of the installed driver `name` (the last one of that name), or `name`.
std::string KeyOf(const vesk::World& world, const std::string& name) {
  const auto& drivers = world.workstation.drivers;
  // Searches from the back because a new driver is appended, so of several entries with the same
  // name, for example on different platforms, the latest one gives the key.
  for (auto d = drivers.rbegin(); d != drivers.rend(); ++d) {
    if (vesk::NamesEqual(d->name, name)) return d->keyName;
  }
  return name;
}

}  // namespace

// Works in three ways. With kCvDPDriverLetLibraryChoose it hands out the driver already in use or,
// failing that, a resource service to pick from. With flags 0 and a driverName it records a driver
// from a folder, and without a name it installs the pick from *resource. A return of 1 is a
// success too, so callers must not treat every non-zero status as a failure.
CvDPStatus CvDPPrtDownloadAndAddDriver(AccessorRef_T accessor, void* window, CvDPRef_T printer,
                                       CvDPRef_T* resource,
                                       const CvDPResListDrvFiles2* driverFiles,
                                       const char* driverName, CvDPPrtDriverInfo** info,
                                       char** keyName, uint32_t flags) {
  CVDP_ENTER(accessor, "CvDPPrtDownloadAndAddDriver",
             Cat(RefArg(printer), " window=", RefArg(window), " resource=",
                 RefArg(resource != nullptr ? *resource : nullptr), " files=",
                 driverFiles != nullptr ? Utf8FromUtf16(driverFiles->textA ? driverFiles->textA : u"")
                                        : std::string("null"),
                 " name=", driverName != nullptr ? driverName : "null", " flags=", Num(flags)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (resource == nullptr || info == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::Printer* agent = world->FindPrinter(live->name);
  if (agent == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);

  // *resource is cleared first, so a non-null handle on return means that a service was found for
  // the user to choose from.
  if (flags == kCvDPDriverLetLibraryChoose) {
    *resource = nullptr;
    // The driver the registration already prints with, when it is an installed one.
    vesk::InstalledPrinter registration;
    // Without a registration the name is empty, and the loop below then matches no driver.
    const std::string current = RegistrationOfRef(*world, *live, &registration) ? registration.driver : "";
    for (const vesk::InstalledDriver& d : world->workstation.drivers) {
      if (!current.empty() && vesk::NamesEqual(d.name, current)) {
        if (!HandOut(d.name, d.platform, d.keyName, info, keyName)) {
          return CVDP_FAIL(accessor, kCvDPErrNoMemory);
        }
        return 0;
      }
    }
    const vesk::Broker* broker = world->FindBroker(agent->broker);
    // Only a running broker with its resource service enabled is offered. The new reference
    // belongs to the session and is what the caller passes back in *resource for the second call.
    if (broker != nullptr && broker->running && broker->resource.enabled) {
      CvDPRef proto;
      proto.kind = kCvDPRefResource;
      proto.objectType = kCvDPNSrvBroker;
      proto.name = broker->name;
      proto.generation = vesk::WorldGeneration();
      *resource = NewRef(*SessionOf(accessor), std::move(proto));
    }
    // Returned whether or not a service was found. The caller has to look at *resource despite the
    // failure status to know whether the user can be asked.
    return CVDP_FAIL(accessor, kCvDPErrDriverNotChosen);
  }
  if (flags != 0 || driverFiles == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);

  if (driverName != nullptr) {
    // A driver from a workstation folder: recorded under the name the user's pick gives.
    const size_t n = std::strlen(driverName);
    // The limit includes the terminator, so the longest accepted name has kCvDPDriverNameBytes - 1
    // bytes.
    if (n == 0 || n >= kCvDPDriverNameBytes) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
    vesk::InstalledDriver installed;
    installed.name = driverName;
    installed.keyName = driverName;
    installed.platform = driverFiles->platform;
    std::vector<vesk::InstalledDriver>& drivers = world->workstation.drivers;
    // Copied before the erase, so a failed save brings back the replaced entries as well as
    // removing the new one.
    const std::vector<vesk::InstalledDriver> before = drivers;
    // Installing again replaces the entry with the same name and platform; a driver of that name
    // for another platform stays.
    std::erase_if(drivers, [&](const vesk::InstalledDriver& d) {
      return d.platform == installed.platform && vesk::NamesEqual(d.name, installed.name);
    });
    drivers.push_back(installed);
    if (uint32_t word = SaveWorldChanges()) {
      drivers = before;
      return CVDP_FAIL(accessor, word);
    }
    if (!HandOut(installed.name, installed.platform, installed.keyName, info, keyName)) {
      return CVDP_FAIL(accessor, kCvDPErrNoMemory);
    }
    return world->workstation.driverInstallNeedsRestart ? 1 : 0;
  }

  char* installedName = nullptr;
  status = InstallServiceDriver(accessor, *resource, driverFiles, &installedName);
  // Both 0 and 1 mean the driver was installed, and installedName is read only in those cases.
  if (status != 0 && status != 1) return status;
  // Copied and freed at once, so the failure path below has nothing left to release.
  const std::string name = installedName;
  std::free(installedName);
  // The world is fetched again so that the key is looked up in the current one, after the install,
  // and not in the one held since the start of the call.
  if (!HandOut(name, driverFiles->platform, KeyOf(*vesk::CurrentWorld(), name), info, keyName)) {
    return CVDP_FAIL(accessor, kCvDPErrNoMemory);
  }
  return status;
}

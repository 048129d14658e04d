/*
 * Reads the driver texts of an installed printer, brings drivers from a broker's service to the
 * workstation and gives an installed printer its driver. Calls that take a printer reference go
 * through InstalledPrinter first, which finds the printer in the world or records why it cannot be
 * used. An install finds the driver among the broker's resources, copies its file below the
 * sandbox root, enters it in the workstation's driver list and then saves. The world in memory is
 * shared and is changed before the save, so a failed save must put back what was there.
 */
#include "printsvc/CvDPPrtDrivers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "ObjectRef.h"
#include "ResourceFiles.h"
#include "ServiceObjects.h"
#include "TextUtil.h"
#include "WorkstationPrinters.h"
#include "netclient/CvCCFiles.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

namespace fs = std::filesystem;

// The installed printer behind a live printer reference, and that reference in *live; null
// with the failure recorded.
vesk::Printer* InstalledPrinter(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                                CvDPStatus* status, CvDPRef** live) {
  *live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, status);
  if (*live == nullptr) return nullptr;
  vesk::Printer* printer = world.FindPrinter((*live)->name);
  if (printer == nullptr) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  if (!printer->installedOnWorkstation) {
    *status = CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
    return nullptr;
  }
  return printer;
}

// One of the driver texts of the registration `ref` stands for.
CvDPStatus GetName(AccessorRef_T accessor, const char* call, CvDPRef_T ref,
                   std::string vesk::InstalledPrinter::*field, char16_t* buffer, uint32_t bufferSize) {
  CVDP_ENTER(accessor, call, Cat(RefArg(ref), " size=", Num(bufferSize)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  CvDPRef* live = nullptr;
  if (InstalledPrinter(accessor, ref, *world, &status, &live) == nullptr) return status;
  if (buffer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::InstalledPrinter registration;
  if (!RegistrationOfRef(*world, *live, &registration)) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  const std::u16string name = Utf16FromUtf8(registration.*field);
  // bufferSize counts bytes and must also cover the closing null: a name of 5 UTF-16 units needs
  // (5 + 1) * 2 = 12 bytes, so 11 is refused and nothing is written.
  if ((name.size() + 1) * sizeof(char16_t) > bufferSize) return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  return 0;
}

// `text` cut to at most `bytes` bytes of UTF-8, never inside a character.
std::string CutUtf8(std::string text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte to be dropped. While it is a continuation byte (binary 10xxxxxx)
  // the cut would split a character, so it moves back until the character's first byte is dropped
  // too. With the bytes 61 C3 A9 and a limit of 2, text[2] is A9, end becomes 1 and only 61 is
  // left.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// Building a string from a null pointer is undefined, so a text left null is read as empty.
std::u16string OwnText(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The driver of `broker`'s service that a listing entry's three texts name.
const vesk::Resource* FindDriver(const vesk::Broker& broker, const CvDPResListDrvFiles2& driver) {
  const std::string name = Utf8FromUtf16(OwnText(driver.textA));
  const std::string platform = Utf8FromUtf16(OwnText(driver.textB));
  const std::string file = Utf8FromUtf16(OwnText(driver.textC));
  for (const vesk::Resource& r : broker.resource.resources) {
    if (r.kind != "driver" || r.name != name || std::to_string(r.platform) != platform) continue;
    // Only the last part of the stored path is compared: DRV/A/x.bin is found by x.bin. A resource
    // without a file has an empty name here and is matched by an empty or null textC.
    if (fs::path(r.file).filename().string() != file) continue;
    // A resource of platform 0 goes with an entry of whatever platform; another number must equal
    // the entry's own platform as well as its text.
    if (r.platform != 0 && r.platform != driver.platform) continue;
    return &r;
  }
  return nullptr;
}

// The workstation's folder for the drivers of `platform`, made when missing; it must stay
// inside the sandbox root (a link planted on the way is refused).
bool DriverFolder(uint32_t platform, fs::path* folder, std::string* relative) {
  const fs::path root = vesk::SandboxRoot();
  if (root.empty()) return false;
  *relative = "WORKSTATION/DRIVERS/" + std::to_string(platform);
  *folder = root / *relative;
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (ec) return false;
  // canonical resolves links and needs a path that exists, which is why the folder is made first.
  // Both sides are resolved so that they can be compared.
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path realFolder = fs::canonical(*folder, ec);
  if (ec) return false;
  // A folder below the root gives a path such as WORKSTATION/DRIVERS/3, one outside it a path that
  // begins with "..", and paths with no common root an empty one.
  const fs::path inside = realFolder.lexically_relative(realRoot);
  return !inside.empty() && *inside.begin() != "..";
}

// Copies the driver's file from the service's volume into the workstation's folder. Out:
// the file's path relative to the sandbox root, and whether it replaced one.
CvDPStatus CopyDriverFile(AccessorRef_T accessor, const vesk::Resource& driver, uint32_t platform,
                          std::string* stored, bool* replaced) {
  const std::string fileName = fs::path(driver.file).filename().string();
  if (const char* fault = ResourceFileNameFault(fileName)) {
    return RES_FAIL(accessor, kCvDPErrResNameRefused, fileName, fault);
  }
  fs::path folder;
  std::string relative;
  if (!DriverFolder(platform, &folder, &relative)) {
    return RES_FAIL(accessor, kCvDPErrResUploadFailed, fileName, "the workstation's driver folder cannot be used");
  }
  // Turns the stored path into a server path: SRV/VOL/x.bin becomes \\SRV\VOL\x.bin.
  std::string source = "\\\\" + driver.file;
  std::replace(source.begin(), source.end(), '/', '\\');
  const fs::path target = folder / fileName;
  // Must be asked before the copy, after which the file is there in either case. symlink_status
  // does not follow a link, so a link that leads nowhere still counts as present.
  std::error_code ec;
  *replaced = fs::exists(fs::symlink_status(target, ec));
  uint64_t copied = 0;
  switch (CvCopyFileFromServer(source.c_str(), target.c_str(), kCvDPResMaxFileBytes, &copied)) {
    case kCvCCOk: break;
    case kCvCCErrTooLarge:
      return RES_FAIL(accessor, kCvDPErrResTooLarge, fileName, "the file is larger than 16 MiB");
    case kCvCCErrNoSuchPath:
    case kCvCCErrNoSuchServer:
    case kCvCCErrNoSuchVolume:
    case kCvCCErrNoFiles:
      return RES_FAIL(accessor, kCvDPErrResFileMissing, fileName, "the driver's file is not on the server");
    case kCvCCErrPathRefused:
      return RES_FAIL(accessor, kCvDPErrResUploadFailed, fileName, "the driver's file would leave its volume");
    default:
      return RES_FAIL(accessor, kCvDPErrResUploadFailed, fileName, "the driver's file could not be copied");
  }
  *stored = relative + "/" + fileName;
  return 0;
}

}  // namespace

CvDPStatus CvDPPrtGetDriverName(AccessorRef_T accessor, CvDPRef_T printer, char16_t* buffer,
                                uint32_t bufferSize) {
  return GetName(accessor, "CvDPPrtGetDriverName", printer, &vesk::InstalledPrinter::driver, buffer, bufferSize);
}

CvDPStatus CvDPPrtGetDriverKeyName(AccessorRef_T accessor, CvDPRef_T printer, char16_t* buffer,
                                   uint32_t bufferSize) {
  return GetName(accessor, "CvDPPrtGetDriverKeyName", printer, &vesk::InstalledPrinter::driverKeyName, buffer,
                 bufferSize);
}

CvDPStatus CvDPPrtDownloadAndAddDriver(AccessorRef_T accessor, void* window, CvDPRef_T printer,
                                       CvDPRef_T resource, const CvDPResListDrvFiles2* driver,
                                       uint32_t timeoutSeconds, char** driverName) {
  CVDP_ENTER(accessor, "CvDPPrtDownloadAndAddDriver",
             Cat(RefArg(printer), " resource=", RefArg(resource), " window=", RefArg(window),
                 " driver=\"", driver != nullptr ? Utf8FromUtf16(OwnText(driver->textA)) : "null",
                 "\" platform=", Num(driver != nullptr ? driver->platform : 0), " timeout=",
                 Num(timeoutSeconds)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  CvDPRef* live = nullptr;
  if (InstalledPrinter(accessor, printer, *world, &status, &live) == nullptr) return status;
  return vesk::printsvc::InstallServiceDriver(accessor, resource, driver, driverName);
}

// Gives 0 when the driver is installed, 1 when it is installed but the workstation needs a
// restart, else a failure. The steps run from file to name buffer to driver list to save, and a
// later failure takes back the earlier ones, except a file that overwrote another. On success
// *driverName is a malloc'ed string that belongs to the caller; on failure it is left as it was.
CvDPStatus vesk::printsvc::InstallServiceDriver(AccessorRef_T accessor, CvDPRef_T resource,
                                                const CvDPResListDrvFiles2* driver, char** driverName) {
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  const vesk::Broker* broker = AnsweringBrokerService(accessor, kCvDPRefResource, resource, *world, &status);
  if (broker == nullptr) return status;
  if (driver == nullptr || driver->textA == nullptr || driverName == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  const vesk::Resource* chosen = FindDriver(*broker, *driver);
  if (chosen == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);

  vesk::InstalledDriver installed;
  // One byte is kept for the closing null. CvDPPrtSetDriver refuses names of kCvDPDriverNameBytes
  // bytes or more, so the cut name handed back here fits its limit.
  installed.name = CutUtf8(chosen->name, kCvDPDriverNameBytes - 1);
  installed.keyName = chosen->name + chosen->annotation;
  installed.platform = driver->platform;
  bool replaced = false;
  std::string stored;
  // A driver without a file is only recorded; stored stays empty, which also tells undoCopy to do
  // nothing.
  if (!chosen->file.empty()) {
    if (CvDPStatus s = CopyDriverFile(accessor, *chosen, driver->platform, &stored, &replaced)) return s;
    installed.files.push_back(stored);
  }
  // A file the install brought that was not there before goes again when it fails.
  auto undoCopy = [&] {
    std::error_code ec;
    if (!replaced && !stored.empty()) fs::remove(vesk::SandboxRoot() / stored, ec);
  };
  char* out = static_cast<char*>(std::malloc(installed.name.size() + 1));
  if (out == nullptr) {
    undoCopy();
    return CVDP_FAIL(accessor, kCvDPErrNoMemory);
  }
  std::memcpy(out, installed.name.c_str(), installed.name.size() + 1);

  // A driver installed again for the same platform replaces the earlier record.
  std::vector<vesk::InstalledDriver>& drivers = world->workstation.drivers;
  const std::vector<vesk::InstalledDriver> before = drivers;
  // The same name on another platform is a separate record and stays. The comparison needs
  // installed, so it is moved into the list only afterwards.
  std::erase_if(drivers, [&](const vesk::InstalledDriver& d) {
    return d.platform == installed.platform && vesk::NamesEqual(d.name, installed.name);
  });
  drivers.push_back(std::move(installed));
  if (uint32_t word = SaveWorldChanges()) {
    drivers = before;
    undoCopy();
    std::free(out);
    return CVDP_FAIL(accessor, word);
  }
  *driverName = out;
  return world->workstation.driverInstallNeedsRestart ? 1 : 0;
}

CvDPStatus CvDPPrtSetDriver(AccessorRef_T accessor, CvDPRef_T printer, const char* driverName) {
  CVDP_ENTER(accessor, "CvDPPrtSetDriver",
             Cat(RefArg(printer), " driver=\"", driverName != nullptr ? driverName : "null", "\""));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  CvDPRef* live = nullptr;
  if (InstalledPrinter(accessor, printer, *world, &status, &live) == nullptr) return status;
  if (driverName == nullptr || *driverName == '\0' ||
      std::strlen(driverName) >= kCvDPDriverNameBytes) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // The registration's own record holds its driver; a failed save puts the registry back.
  const vesk::Workstation before = world->workstation;
  // Points into the workstation's own list, so the assignments below change the shared world at
  // once. It must not be used after the workstation is assigned back.
  vesk::InstalledPrinter* entry = RegistryEntryOfRef(*world, *live);
  if (entry == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  entry->driver = driverName;
  // The key belongs to the driver name and has to change with it, or CvDPPrtGetDriverKeyName would
  // report the key of the former driver.
  entry->driverKeyName = DriverKeyOf(*world, driverName);
  if (uint32_t word = SaveWorldChanges()) {
    world->workstation = before;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

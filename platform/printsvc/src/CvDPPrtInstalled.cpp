// Installing and removing printers on the workstation, the default printer and ports.
#include "printsvc/CvDPPrtInstalled.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorkstationPrinters.h"
#include "WorldValues.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrtDrivers.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// 0 when the workstation's window system takes `name` as a printer name, else the word.
uint32_t CheckRegisteredName(std::u16string_view name) {
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  if (name.empty() || name.size() > kCvDPMaxRegisteredNameChars) return kCvDPErrBadPrinterName;
  for (char16_t c : name) {
    if (c < 0x20 || c == 0x7F || c == u',') return kCvDPErrBadPrinterName;
  }
  size_t slash = name.rfind(u'\\');
  if (slash != std::u16string_view::npos && slash + 1 == name.size()) return kCvDPErrBadPrinterName;
  return 0;
}

// What an install changes, kept so that a failed save can put it back.
struct Undo {
  // Kept by name and not by pointer, since Restore looks the printers up afresh.
  struct Agent {
    std::string name;
    bool installed;
  };
  // The whole workstation is copied, which covers the registry, the default printer and the short
  // list.
  vesk::Workstation workstation;
  std::vector<Agent> agents;

  // Has to be built before the first change to the world, as it holds whatever stands at that
  // moment.
  explicit Undo(const vesk::World& world) : workstation(world.workstation) {
    for (const vesk::Printer& p : world.printers) agents.push_back({p.name, p.installedOnWorkstation});
  }
  void Restore(vesk::World& world) const {
    world.workstation = workstation;
    for (const Agent& a : agents) {
      if (vesk::Printer* p = world.FindPrinter(a.name)) p->installedOnWorkstation = a.installed;
    }
  }
};

// The body both add calls share; `entry` carries the configuration.
CvDPStatus AddInstalled(AccessorRef_T accessor, CvDPRef_T printer, const char* driverName,
                        const CvDPText* printerName, CvDPRef_T* newPrinter, uint32_t flags,
                        vesk::InstalledPrinter entry) {
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  // The null test comes before strlen, which must not be given null. A flags value other than 0 is
  // refused.
  if (driverName == nullptr || *driverName == '\0' ||
      std::strlen(driverName) >= kCvDPDriverNameBytes || printerName == nullptr ||
      newPrinter == nullptr || flags != 0) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::u16string_view name = TextView(*printerName);
  if (uint32_t word = CheckRegisteredName(name)) return CVDP_FAIL(accessor, word);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::InstalledPrinter existing;
  if (FindRegistration(*world, name, &existing)) return CVDP_FAIL(accessor, kCvDPErrPrinterNameInUse);
  vesk::Printer* agent = world->FindPrinter(live->name);
  if (agent == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  // An empty configuration means that none was asked for, as from CvDPPrtAddInstalledPrinterWCfg,
  // whose settings travel in the attribute maps.
  if (!entry.configuration.empty() && agent->FindJobConfiguration(entry.configuration) == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchConfig);
  }
  // name is what the workstation calls the printer, printer the agent behind it; one agent may
  // stand behind several entries.
  entry.name = Utf8FromUtf16(name);
  entry.printer = agent->name;
  entry.port = vesk::WorkstationPort(agent->name);
  // The spooler prints to the agent with the driver it was installed with.
  entry.driver = driverName;
  entry.driverKeyName = DriverKeyOf(*world, driverName);

  Undo undo(*world);
  // Runs while the registry and the flag still show the agent as it was before this install, and
  // after the undo copy, so that what it changes is put back too.
  KeepOwnRegistration(*world, *agent);
  world->workstation.printers.push_back(entry);
  // InstalledPrinter in the driver calls refuses a printer without this flag.
  agent->installedOnWorkstation = true;
  // *newPrinter is set only after the save, so on failure the caller's variable keeps its value
  // and no reference is made.
  if (uint32_t word = SaveWorldChanges()) {
    undo.Restore(*world);
    return CVDP_FAIL(accessor, word);
  }
  *newPrinter = NewRegistrationRef(accessor, entry);
  return 0;
}

// The live printer reference and the registration it stands for; false (failure recorded,
// *status set) when it is not live or its printer is not installed.
bool RegistrationOf(AccessorRef_T accessor, CvDPRef_T ref, vesk::InstalledPrinter* out,
                    CvDPStatus* status) {
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, status);
  if (live == nullptr) return false;
  // *out is a copy, so CvDPPrtRemoveInstalledPrinter can still use the names after it has erased
  // the entry.
  if (!RegistrationOfRef(*vesk::CurrentWorld(), *live, out)) {
    *status = CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
    return false;
  }
  return true;
}

}  // namespace

CvDPStatus CvDPPrtAddInstalledPrinter2(AccessorRef_T accessor, CvDPRef_T printer,
                                       const char* driverName, const CvDPText* configName,
                                       const CvDPText* printerName, CvDPRef_T* newPrinter,
                                       uint32_t flags) {
  CVDP_ENTER(accessor, "CvDPPrtAddInstalledPrinter2",
             Cat(RefArg(printer), " driver=", driverName ? driverName : "null", " config=",
                 TextArg(configName), " name=", TextArg(printerName), " flags=", Num(flags)));
  vesk::InstalledPrinter entry;
  if (configName != nullptr) entry.configuration = Utf8FromUtf16(TextView(*configName));
  return AddInstalled(accessor, printer, driverName, printerName, newPrinter, flags,
                      std::move(entry));
}

CvDPStatus CvDPPrtAddInstalledPrinterWCfg(AccessorRef_T accessor, CvDPRef_T printer,
                                          const char* driverName, CvDPASRef_T jobSet,
                                          CvDPASRef_T documentSet, const CvDPText* printerName,
                                          CvDPRef_T* newPrinter, uint32_t flags) {
  CVDP_ENTER(accessor, "CvDPPrtAddInstalledPrinterWCfg",
             Cat(RefArg(printer), " driver=", driverName ? driverName : "null",
                 " jobSet=", RefArg(jobSet), " documentSet=", RefArg(documentSet),
                 " name=", TextArg(printerName), " flags=", Num(flags)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  vesk::InstalledPrinter entry;
  // Pairs each set with the map of entry it fills. The pointers lead into the local entry, so it
  // is moved to AddInstalled only after the loop.
  const std::pair<CvDPASRef_T, vesk::AttributeMap*> sets[2] = {
      {jobSet, &entry.jobAttributes}, {documentSet, &entry.documentAttributes}};
  for (const auto& [ref, map] : sets) {
    if (ref == nullptr) continue;
    CvDPAttrSet* set = session->Sets().Find(ref);
    if (set == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
    // Only the local entry has been filled so far, so a failure here has nothing in the world to
    // undo.
    if (uint32_t word = WriteAttributes(*set, kCvDPASOpSetValues, *map)) {
      return CVDP_FAIL(accessor, word);
    }
  }
  return AddInstalled(accessor, printer, driverName, printerName, newPrinter, flags,
                      std::move(entry));
}

// Takes the address of the reference, because a removal that succeeds releases it and sets the
// caller's variable to null. When the save fails both stay as they were, so the call can be made
// again with the same reference.
CvDPStatus CvDPPrtRemoveInstalledPrinter(AccessorRef_T accessor, CvDPRef_T* printer) {
  CVDP_ENTER(accessor, "CvDPPrtRemoveInstalledPrinter", RefArg(printer ? *printer : nullptr));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  CvDPStatus status = 0;
  vesk::InstalledPrinter gone;
  if (!RegistrationOf(accessor, *printer, &gone, &status)) return status;

  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* agent = world->FindPrinter(gone.printer);
  if (agent == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  Undo undo(*world);
  KeepOwnRegistration(*world, *agent);
  std::vector<vesk::InstalledPrinter>& registry = world->workstation.printers;
  std::erase_if(registry, [&](const vesk::InstalledPrinter& e) {
    return vesk::NamesEqual(e.name, gone.name);
  });
  // Without an entry left the agent would be registered under its own name again.
  agent->installedOnWorkstation =
      std::any_of(registry.begin(), registry.end(), [&](const vesk::InstalledPrinter& e) {
        // An agent entered as Lab and Lab2 stays installed when Lab2 goes; once Lab goes as well
        // the flag becomes false.
        return vesk::NamesEqual(e.printer, agent->name);
      });
  std::string& defaultPrinter = world->workstation.defaultPrinter;
  if (vesk::NamesEqual(defaultPrinter, gone.name)) {
    // Asked only after the entry is gone and the flag is set, so that the list reflects the
    // removal. The first registration left becomes the default; with none left the default is
    // empty.
    std::vector<vesk::InstalledPrinter> left = Registrations(*world);
    defaultPrinter = left.empty() ? std::string() : left.front().name;
  }
  if (uint32_t word = SaveWorldChanges()) {
    undo.Restore(*world);
    return CVDP_FAIL(accessor, word);
  }
  ReleaseRef(*SessionOf(accessor), *printer);
  *printer = nullptr;
  return 0;
}

// Gives 0 when the default is set and the list of names is as stored, 1 when it is set and the
// list differed, else a failure.
CvDPStatus CvDPPrtSetDefaultPrinter(AccessorRef_T accessor, CvDPRef_T printer) {
  CVDP_ENTER(accessor, "CvDPPrtSetDefaultPrinter", RefArg(printer));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  CvDPStatus status = 0;
  vesk::InstalledPrinter chosen;
  if (!RegistrationOf(accessor, printer, &chosen, &status)) return status;

  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  std::vector<std::string> names;
  for (const vesk::InstalledPrinter& r : Registrations(*world)) names.push_back(r.name);
  vesk::Workstation& ws = world->workstation;
  // Vectors compare in order: with A, B stored, both A, B, C and B, A count as changed.
  const bool listChanged = names != ws.shortList;
  // Nothing would change, so the copy for undo and the save are skipped.
  if (!listChanged && ws.defaultPrinter == chosen.name) return 0;
  Undo undo(*world);
  ws.defaultPrinter = chosen.name;
  ws.shortList = std::move(names);
  if (uint32_t word = SaveWorldChanges()) {
    undo.Restore(*world);
    return CVDP_FAIL(accessor, word);
  }
  if (!listChanged) return 0;
  // The default and the new list are already saved; the word is recorded for the caller, while the
  // return value 1 keeps this apart from a failure.
  CVDP_FAIL(accessor, kCvDPErrShortListChanged);
  return 1;
}

CvDPStatus CvDPPrtGetPort(AccessorRef_T accessor, CvDPRef_T printer, char16_t* buffer,
                          uint32_t bufferSize) {
  CVDP_ENTER(accessor, "CvDPPrtGetPort", Cat(RefArg(printer), " size=", Num(bufferSize)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (buffer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  CvDPStatus status = 0;
  vesk::InstalledPrinter r;
  if (!RegistrationOf(accessor, printer, &r, &status)) return status;
  const std::u16string port = Utf16FromUtf8(r.port);
  // Sizes are in bytes with the closing null: LPT1 needs (4 + 1) * 2 = 10.
  if ((port.size() + 1) * sizeof(char16_t) > bufferSize) {
    return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  }
  std::copy(port.begin(), port.end(), buffer);
  buffer[port.size()] = u'\0';
  return 0;
}

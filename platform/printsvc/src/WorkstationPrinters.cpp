/*
 * Resolves names and printer references to the workstation's registrations, and stores a printer's
 * own registration as a registry entry before it is edited. Lookups search a fresh list from
 * Registrations, while edits go to world.workstation.printers. A reference carries its
 * registration's name as a std::string in `data`; NewRegistrationRef writes it and
 * RegistrationOfRef casts it back, so both must keep the same type.
 */
#include "WorkstationPrinters.h"

#include <memory>
#include <utility>

#include "ObjectRef.h"
#include "Session.h"
#include "TextUtil.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc {

std::vector<InstalledPrinter> Registrations(const World& world) { return WorkstationRegistrations(world); }

bool FindRegistration(const World& world, std::u16string_view name, InstalledPrinter* out) {
  // The list is a copy, so moving a match out of it leaves the world untouched.
  for (InstalledPrinter& r : Registrations(world)) {
    if (NamesEqual16(Utf16FromUtf8(r.name), name)) {
      *out = std::move(r);
      return true;
    }
  }
  return false;
}

bool RegistrationOfRef(const World& world, const CvDPRef& ref, InstalledPrinter* out) {
  // Kept in a local because `first` points into it until the final copy.
  std::vector<InstalledPrinter> all = Registrations(world);
  const auto* madeFor = static_cast<const std::string*>(ref.data.get());
  const InstalledPrinter* first = nullptr;
  for (const InstalledPrinter& r : all) {
    if (!NamesEqual(r.printer, ref.name)) continue;
    if (madeFor != nullptr && NamesEqual(r.name, *madeFor)) {
      *out = r;
      return true;
    }
    if (first == nullptr) first = &r;
  }
  if (first == nullptr) return false;
  *out = *first;
  return true;
}

void KeepOwnRegistration(World& world, const Printer& printer) {
  if (!printer.installedOnWorkstation) return;
  // An entry for the printer under whatever name is enough to stop the append.
  for (const InstalledPrinter& e : world.workstation.printers) {
    if (NamesEqual(e.printer, printer.name)) return;
  }
  world.workstation.printers.push_back(OwnRegistration(printer.name));
}

InstalledPrinter* RegistryEntryOfRef(World& world, const CvDPRef& ref) {
  InstalledPrinter registration;
  if (!RegistrationOfRef(world, ref, &registration)) return nullptr;
  const Printer* agent = world.FindPrinter(registration.printer);
  if (agent == nullptr) return nullptr;
  // This may append to the vector and move its elements, so the entry is searched for only
  // afterwards.
  KeepOwnRegistration(world, *agent);
  for (InstalledPrinter& e : world.workstation.printers) {
    if (NamesEqual(e.name, registration.name)) return &e;
  }
  return nullptr;
}

std::string DriverKeyOf(const World& world, const std::string& name) {
  const auto& drivers = world.workstation.drivers;
  for (auto d = drivers.rbegin(); d != drivers.rend(); ++d) {
    if (NamesEqual(d->name, name)) return d->keyName;
  }
  return name;
}

CvDPRef_T NewRegistrationRef(AccessorRef_T accessor, const InstalledPrinter& registration) {
  CvDPRef proto;
  proto.kind = kCvDPRefPrinter;
  proto.objectType = kCvDPNSrvPrinter;
  proto.name = registration.printer;
  proto.generation = WorldGeneration();
  proto.data = std::make_shared<std::string>(registration.name);
  return NewRef(*SessionOf(accessor), std::move(proto));
}

}  // namespace vesk::printsvc

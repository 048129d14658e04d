// The workstation's installed printers as every call sees them: the registry's entries for
// the printers that are installed, and a registration under its own name for an installed
// printer the registry does not name (see printsvc/CvDPPrtInstalled.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printsvc/CvDPTypes.h"
#include "world/World.h"

namespace vesk::printsvc {

// Every registration, by the world's order of printers, then the registry's order.
std::vector<InstalledPrinter> Registrations(const World& world);

// The registration named `name` (case-blind); false when there is none.
bool FindRegistration(const World& world, std::u16string_view name, InstalledPrinter* out);

// The registration a printer reference stands for: the one it was made for when that is
// still there, else the first of its printer. False when its printer is not installed.
bool RegistrationOfRef(const World& world, const CvDPRef& ref, InstalledPrinter* out);

// Before the registry gains or loses an entry for `printer`, or one of its registrations
// changes, the registration it has under its own name (one the registry does not hold)
// becomes an entry, so it stays.
void KeepOwnRegistration(World& world, const Printer& printer);

// The registry's entry for the registration `ref` stands for, made an entry first when it
// is the printer's own registration; null when its printer is not installed.
InstalledPrinter* RegistryEntryOfRef(World& world, const CvDPRef& ref);

// The key name of the installed driver `name` (case-blind, the last one installed of that
// name), or `name` itself: a driver of the system's own.
std::string DriverKeyOf(const World& world, const std::string& name);

// A printer reference of `accessor`'s session to the agent of `registration`, made for it.
CvDPRef_T NewRegistrationRef(AccessorRef_T accessor, const InstalledPrinter& registration);

}  // namespace vesk::printsvc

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

// The port every registration of the agent `printer` prints through.
std::string PortOf(std::string_view printer);

// Every registration, by the world's order of printers, then the registry's order.
std::vector<InstalledPrinter> Registrations(const World& world);

// The registration named `name` (case-blind); false when there is none.
bool FindRegistration(const World& world, std::u16string_view name, InstalledPrinter* out);

// The registration a printer reference stands for: the one it was made for when that is
// still there, else the first of its printer. False when its printer is not installed.
bool RegistrationOfRef(const World& world, const CvDPRef& ref, InstalledPrinter* out);

// A printer reference of `accessor`'s session to the agent of `registration`, made for it.
CvDPRef_T NewRegistrationRef(AccessorRef_T accessor, const InstalledPrinter& registration);

}  // namespace vesk::printsvc

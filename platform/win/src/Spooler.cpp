/*
 * Plays the print spooler for printers listed in the "devices" settings section or registered on
 * the workstation. OpenPrinterA gives out a handle that stands for the printer's name, and
 * PrinterProperties turns it back into the name. No dialog appears: the owner window and name are
 * noted in a list that tests can read and clear. Handles and notes share one lock.
 */
#include "win/Spooler.h"

#include <map>
#include <memory>
#include <string_view>
#include <mutex>

#include "WinRuntime.h"
#include "win/Settings.h"
#include "world/WorldRegistry.h"

namespace {

struct SpoolerState {
  std::mutex lock;
  std::map<uintptr_t, std::string> open;  // handle -> printer name
  uintptr_t next = 0x7000;
  std::vector<PrinterPropertiesCall> calls;
};

SpoolerState& State() {
  static SpoolerState* state = new SpoolerState;
  return *state;
}

// Installing a printer on the workstation registers it with the window system under its
// registered name, so the spooler knows it as it knows the "devices" section's printers.
bool Registered(std::string_view name) {
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  for (const vesk::InstalledPrinter& r : vesk::WorkstationRegistrations(*world)) {
    if (vesk::NamesEqual(r.name, name)) return true;
  }
  return false;
}

}  // namespace

BOOL OpenPrinterA(const char* name, HANDLE* printer, void*) {
  if (printer == nullptr) return FALSE;
  *printer = nullptr;
  if (name == nullptr || *name == '\0') return FALSE;
  vesk::win::RecordCall("OpenPrinter", name);
  if (vesk::win::FaultTaken("OpenPrinter")) return FALSE;
  // An entry in "devices" is enough whatever its value, even an empty one; the workstation's
  // registrations are searched only without it.
  if (!vesk::win::Settings::The().Get("devices", name) && !Registered(name)) return FALSE;
  SpoolerState& state = State();
  std::lock_guard guard(state.lock);
  // Each open gets a new number, so one printer may be open several times and each handle is
  // closed separately.
  uintptr_t handle = ++state.next;
  state.open[handle] = name;
  *printer = reinterpret_cast<HANDLE>(handle);
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  SpoolerState& state = State();
  std::lock_guard guard(state.lock);
  return state.open.erase(reinterpret_cast<uintptr_t>(printer)) == 1 ? TRUE : FALSE;
}

// An unknown or closed handle fails before anything is recorded. A planned fault leaves the call
// in the call log but not in the list of calls.
BOOL PrinterProperties(HWND owner, HANDLE printer) {
  std::string name;
  {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    auto found = state.open.find(reinterpret_cast<uintptr_t>(printer));
    if (found == state.open.end()) return FALSE;
    // Copied because the entry may be gone once the lock is released, and a ClosePrinter in
    // another thread would free it.
    name = found->second;
  }
  vesk::win::RecordCall("PrinterProperties", name);
  if (vesk::win::FaultTaken("PrinterProperties")) return FALSE;
  SpoolerState& state = State();
  std::lock_guard guard(state.lock);
  state.calls.push_back({owner, name});
  return TRUE;
}

std::vector<PrinterPropertiesCall> PrinterPropertiesCalls() {
  SpoolerState& state = State();
  std::lock_guard guard(state.lock);
  return state.calls;
}

// Open handles are untouched; they count in OpenPrinterCount until closed.
void ClearPrinterPropertiesCalls() {
  SpoolerState& state = State();
  std::lock_guard guard(state.lock);
  state.calls.clear();
}

int OpenPrinterCount() {
  SpoolerState& state = State();
  std::lock_guard guard(state.lock);
  return static_cast<int>(state.open.size());
}

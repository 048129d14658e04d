// A printer driver library for the set-up tests: it exports the entry points its build
// asks for (ordinal 90, ordinal 13, or neither) and keeps a line for every call.
#include <cstdint>
#include <string>

#include "owl/Application.h"
#include "win/PrinterDriver.h"

namespace {

std::string calls;

[[maybe_unused]] const char* OrNull(const void* p) { return p == nullptr ? "null" : "set"; }

[[maybe_unused]] void Record(const std::string& entry, HWND window, HMODULE driver, const char* device,
            const char* port) {
  calls += entry + " window=" + OrNull(window) + " driver=" + OrNull(driver) + " device=" + device +
           " port=" + port + " look=" + (owl::Ctl3dAutosubclassEnabled() ? "3d" : "flat");
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* TestDriverCalls() { return calls.c_str(); }

#if defined(VESK_DRIVER_EXT_DEVICE_MODE)
__attribute__((visibility("default"))) int32_t ordinal90(HWND window, HMODULE driver, void* outMode,
                                                         const char* device, const char* port,
                                                         void* inMode, const char* profile,
                                                         uint32_t mode) {
  Record("90", window, driver, device, port);
  calls += std::string(" out=") + OrNull(outMode) + " in=" + OrNull(inMode) + " profile=" +
           OrNull(profile) + " mode=" + std::to_string(mode) + "\n";
  return 2;  // as if the user cancelled: the viewer does not look at it
}
#endif

#if defined(VESK_DRIVER_DEVICE_MODE)
__attribute__((visibility("default"))) void ordinal13(HWND window, HMODULE driver, const char* device,
                                                      const char* port) {
  Record("13", window, driver, device, port);
  calls += "\n";
}
#endif
}

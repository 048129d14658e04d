// The probe program: loads one extension module, looks up its entry point and makes the
// first call the host would make, so that a broken module fails here instead of in the
// host. Usage: vesk-extension-probe PATH SYMBOL MESSAGE TEXT. Exit status 0 when the call
// returned, 3 when the file does not load, 4 when the entry point is missing; a crash ends
// the program by its signal.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "module/ExtensionProbe.h"
#include "module/SnapinProtocol.h"

int main(int argc, char** argv) {
  using namespace vesk::module;
  if (argc != 5) return kProbeExitUsage;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return kProbeExitNotLoadable;
  void* entry = dlsym(module, argv[2]);
  if (entry == nullptr) return kProbeExitNoEntryPoint;
  const auto message = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const char* text = argv[4];
  if (std::strcmp(argv[2], kVeskUserSnapinProcName) == 0) {
    uint32_t handle = 0;
    reinterpret_cast<VeskUserSnapinProc_T>(entry)(0, message, kSnapinKindPrinterRow,
                                                  reinterpret_cast<intptr_t>(text),
                                                  reinterpret_cast<intptr_t>(&handle));
  } else {
    reinterpret_cast<VeskSnapinProc_T>(entry)(nullptr, message, 0,
                                              reinterpret_cast<intptr_t>(text));
  }
  // The module stays loaded: its own clean-up is not what is being tried.
  _exit(kProbeExitPassed);
}

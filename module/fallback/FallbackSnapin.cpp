// The administrator side's fallback extension: it serves every printer that no printer
// maker's extension claims. It keeps the NLS directory it is told and says yes to any
// device id and to printers without one; the configuration it offers is the library's own.
#include <cstring>

#include "module/SnapinProtocol.h"

namespace {
char nlsDirectory[1028] = {};
}

extern "C" __attribute__((visibility("default"))) int32_t VeskSnapinProc(void*, uint32_t message,
                                                                         uint32_t,
                                                                         intptr_t argument) {
  switch (message) {
    case kSnapinNlsDirectory: {
      const char* dir = reinterpret_cast<const char*>(argument);
      std::strncpy(nlsDirectory, dir != nullptr ? dir : "", sizeof nlsDirectory - 1);
      return 1;
    }
    case kSnapinSupportsDevice:
    case kSnapinAcceptsPrinter:
      return 1;
    default:
      return 0;
  }
}

// Running the printer tool's command lines in-process, for tests that link its command
// library (vesk_printers_host).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "PrintersCommands.h"
#include "support/AdminRun.h"

namespace vesk::test {

// One run of vesk-printers on `args` (without the program name).
inline AdminRun RunPrintersLine(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = vesk::printers::RunPrinters(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace vesk::test

// The end user's printer tool.
#include <iostream>
#include <string>
#include <vector>

#include "PrintersCommands.h"
#include "runtime/CallLog.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The call log is for tests; a host that watches for hours would only grow it.
  vesk::TheCallLog().SetEnabled(false);
  return vesk::printers::RunPrinters(args, std::cout, std::cerr);
}

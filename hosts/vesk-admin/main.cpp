// The command-line administrator host.
#include <iostream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "runtime/CallLog.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The call log is for tests that assert what reached the platform; a long-running host
  // would only grow it.
  vesk::TheCallLog().SetEnabled(false);
  return vesk::admin::RunAdmin(args, std::cout, std::cerr);
}

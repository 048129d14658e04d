// The command-line administrator host.
#include <iostream>
#include <string>
#include <vector>

#include "AdminCommands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vesk::admin::RunAdmin(args, std::cout, std::cerr);
}

// Running the administrator host's commands in-process, for tests that link the host's
// command library (vesk_admin_host).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "AdminCommands.h"

namespace vesk::test {

// One run of the host: its exit status and what it printed.
struct AdminRun {
  int status;
  std::string out;
  std::string err;
};

inline AdminRun RunAdminLine(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = vesk::admin::RunAdmin(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace vesk::test

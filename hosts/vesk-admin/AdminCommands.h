// The administrator host's command line: options, the command table and the reports.
// main() only forwards to RunAdmin, so tests run the host in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk::admin {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the world could not be opened or a client call failed
inline constexpr int kExitUsage = 2;   // unknown option or command, missing option value

// Runs one command line (`args` without the program name): options --world FILE,
// --state FILE (also as --world=FILE), --help; then at most one command, "overview" when
// none is given. Writes the report to `out` and problems to `err`; returns an exit status.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct CommandFamily;
// The command table the grammar, the help, the completion and the manual are made from.
const std::vector<CommandFamily>& AdminCommandTable();

}  // namespace vesk::admin

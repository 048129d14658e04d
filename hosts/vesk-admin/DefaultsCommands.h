// The administrator host's commands for a printer's default configuration and the locks
// and limits it holds configurations to:
//   defaults show PRINTER                  the default settings, each with its lock or limit
//   defaults set PRINTER OPTIONS           settings (as for config add), limits
//                                          (--copy-limit, --priority-limit, --period-limit,
//                                          each a value or none) and locks (--lock and
//                                          --unlock with a list of setting names)
// A printer whose reference is that of a printer installed on this workstation cannot have
// its defaults written; that is said before anything is tried. Saved with the world
// (--world FILE, --state FILE as for every command).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

namespace vesk::admin {

// Runs the command of `line` (the grammar gives it only its own words and options) and
// returns its exit status.
std::optional<int> RunDefaultsCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above and of the limit options, for the usage text.
std::vector<CommandVerb> DefaultsCommandVerbs();

}  // namespace vesk::admin

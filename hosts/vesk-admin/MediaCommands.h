// The administrator host's media and statistics commands:
//   media PRINTER                   supported, available and mounted media of a printer
//   media PRINTER mount MEDIUM|-    mounts MEDIUM on the printer's input ("-": none)
//   stats show PRINTER              the printer's counters
//   stats reset PRINTER             sets the job counters and both reset times to 0
// Everything goes through the printer wrappers; changes are saved with the world (--world
// FILE, --state FILE as for every command), so the next run sees them.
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
std::optional<int> RunMediaCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> MediaCommandVerbs();

}  // namespace vesk::admin

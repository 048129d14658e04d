// The administrator host's driver commands, on a broker's resource service:
//   drivers list BROKER [PLATFORM]                         drivers for a client platform
//   drivers add BROKER PLATFORM FOLDER FILE [ANNOTATION]   uploads FILE from FOLDER
// PLATFORM is win9x, nt4 (the default) or win2000. The upload is saved with the world.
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
std::optional<int> RunDriverCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

std::vector<CommandVerb> DriverCommandVerbs();

}  // namespace vesk::admin

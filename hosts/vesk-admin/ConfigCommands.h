// The administrator host's commands for a printer's named job configurations:
//   config list PRINTER                    the names of the stored configurations
//   config show PRINTER NAME               a configuration's settings
//   config add PRINTER NAME [SETTINGS]     a new configuration, made from the printer's
//                                          default configuration and the settings given
//   config set PRINTER NAME SETTINGS       changes a stored configuration
//   config rename PRINTER OLD NEW
//   config remove PRINTER NAME...
//   config copy PRINTER NAME NEW           a new configuration with NAME's settings
// A configuration that is added, changed or copied is brought within the printer's locks
// and limits first, and every value that this lowered or replaced is named in the output.
// Changes go through the printer's configuration list and are saved with the world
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
std::optional<int> RunConfigCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above and of the setting options, for the usage text.
std::vector<CommandVerb> ConfigCommandVerbs();

}  // namespace vesk::admin

// The administrator host's commands that look at the library's own windows and texts:
//   dialog TEMPLATE --png FILE   renders a dialog template of the resource module to a PNG
//   error WORD [DETAIL...]       prints the library's text for an error record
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
// The library is started for the command (and shut down again) unless it already runs.
std::optional<int> RunDialogCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each command above, for the usage text.
std::vector<CommandVerb> DialogCommandVerbs();

}  // namespace vesk::admin

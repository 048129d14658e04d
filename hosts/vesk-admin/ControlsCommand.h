// The administrator host's look at the library's owner-drawn controls:
//   controls --png FILE   renders a sample page with a tree, an icon view, a check list
//                         and a numeric entry, each in a typical state, to a PNG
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
// The library is started for the command unless it already runs.
std::optional<int> RunControlsCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of the command, for the usage text.
std::vector<CommandVerb> ControlsCommandVerbs();

}  // namespace vesk::admin

// The administrator host's notification command:
//   notify show USER PRINTER                       methods, their parameters, enabled events
//   notify set USER PRINTER METHOD on|off OBJECT [CLASS [EVENT]]
//   notify set USER PRINTER METHOD param N TEXT [WORD]
// METHOD, OBJECT and EVENT are display names (case-blind); CLASS is 1, 2 or 3; N counts
// the method's prompts from 0. A change is written as USER's profiles through the profile
// list and saved with the world (--world FILE, --state FILE as for every command).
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
std::optional<int> RunNotifyCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> NotifyCommandVerbs();

}  // namespace vesk::admin

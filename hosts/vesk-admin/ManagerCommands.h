// The administrator host's manager command:
//   manager show MANAGER                 the manager's identity and state
//   manager agents MANAGER               its printer agents: state, running, comment, contact
//   manager add|delete MANAGER AGENT     creates or removes an agent (delete: shut down first)
//   manager start MANAGER AGENT          starts an agent       [--message TEXT]
//   manager shutdown MANAGER AGENT       shuts an agent down   [--message TEXT]
//                                        [--type now|current-job|all-jobs]
//   manager pause|resume|enable|disable MANAGER AGENT
// Everything goes through the manager wrappers and is saved with the world (--state FILE or
// the default state copy), so the next run sees it.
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
std::optional<int> RunManagerCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> ManagerCommandVerbs();

}  // namespace vesk::admin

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

namespace vesk::admin {

// Runs the command when the first word of `args` that is not an option (or an option's
// value) is "manager", honouring --world, --state, --message and --type anywhere on the
// line, and returns its exit status; nullopt for any other command.
std::optional<int> RunManagerCommand(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<std::vector<std::string>> ManagerCommandRows();

}  // namespace vesk::admin

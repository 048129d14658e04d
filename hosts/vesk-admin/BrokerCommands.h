// The administrator host's broker command:
//   broker show BROKER                         identity, whether it runs, its services' status
//   broker servers BROKER [TYPE]               the registry's servers of TYPE (default 0)
//   broker methods BROKER [add|delete METHOD]  the notification delivery methods
//   broker enable|disable BROKER SERVICE       SERVICE: registry, notification or resource
// Everything goes through the broker wrappers and is saved with the world (--world FILE,
// --state FILE as for every command), so the next run sees it.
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
std::optional<int> RunBrokerCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> BrokerCommandVerbs();

}  // namespace vesk::admin

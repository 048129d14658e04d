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

namespace vesk::admin {

// Runs the command when the first word of `args` that is not an option (or an option's
// value) is "broker", and returns its exit status; nullopt for any other command.
std::optional<int> RunBrokerCommand(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<std::vector<std::string>> BrokerCommandRows();

}  // namespace vesk::admin

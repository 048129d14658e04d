// The administrator host's driver commands, on a broker's resource service:
//   drivers list BROKER [PLATFORM]                         drivers for a client platform
//   drivers add BROKER PLATFORM FOLDER FILE [ANNOTATION]   uploads FILE from FOLDER
// PLATFORM is win9x, nt4 (the default) or win2000. The upload is saved with the world.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::admin {

// Runs the command when its word is "drivers" and returns its exit status; nullopt for any
// other command.
std::optional<int> RunDriverCommand(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err);

std::vector<std::vector<std::string>> DriverCommandRows();

}  // namespace vesk::admin

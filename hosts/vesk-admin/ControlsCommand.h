// The administrator host's look at the library's owner-drawn controls:
//   controls --png FILE   renders a sample page with a tree, an icon view, a check list
//                         and a numeric entry, each in a typical state, to a PNG
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::admin {

// Runs the command when words[0] is "controls" and returns its exit status; nullopt for
// any other command. The library is started for the command unless it already runs.
std::optional<int> RunControlsCommand(const std::vector<std::string>& words, std::ostream& out,
                                      std::ostream& err);

// Name and summary of the command, for the usage text.
std::vector<std::vector<std::string>> ControlsCommandRows();

}  // namespace vesk::admin

// The administrator host's commands that look at the library's own windows and texts:
//   dialog TEMPLATE --png FILE   renders a dialog template of the resource module to a PNG
//   error WORD [DETAIL...]       prints the library's text for an error record
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::admin {

// Runs the command named by words[0] when it is one of the above, with the rest of `words`
// as its arguments, and returns its exit status; nullopt for any other command. The
// library is started for the command (and shut down again) unless it already runs.
std::optional<int> RunDialogCommand(const std::vector<std::string>& words, std::ostream& out,
                                    std::ostream& err);

// Name and summary of each command above, for the usage text.
std::vector<std::vector<std::string>> DialogCommandRows();

}  // namespace vesk::admin

// The administrator host's printer command:
//   printer NAME                   the identity and the support services of a printer agent
//   printer NAME set FIELD VALUE   changes one of them: description, location, module,
//                                  note, first-service or second-service
// Changes go through the printer wrappers and are saved with the world (--state FILE or
// the default state copy), so the next run sees them.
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
std::optional<int> RunPrinterCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> PrinterCommandVerbs();

}  // namespace vesk::admin

// `configure PRINTER [--config NAME | --defaults | --job ID] [--tab N] (--png FILE |
// --script FILE)`: the profiles dialog on a printer's named configuration, its defaults
// with locks and limits, or a queued job, rendered populated or driven by a UI script
// (what its OK accepts is saved with the world).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

#include "DialogRun.h"

namespace vesk::admin {

std::optional<int> RunConfigureCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);
std::vector<CommandVerb> ConfigureCommandVerbs();

// Makes the profiles dialog that `args` (PRINTER [--config NAME | --defaults | --job ID])
// names and hands it to `use`. Throws UsageError for a wrong line or an unknown printer or
// job, std::runtime_error when the dialog cannot show what was asked.
int WithProfilesDialog(AccessorRef_T accessor, std::vector<std::string> args, const DialogUse& use);

}  // namespace vesk::admin

// `script FILE`: a UI script whose `open` lines open the library's dialogs, as a person
// would one after the other: `open notify USER PRINTER` and `open configure PRINTER
// [--config NAME | --defaults | --job ID]`. What each dialog's OK accepts is saved with
// the world; the first failure stops the script with its line and leaves the rest undone.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

namespace vesk::admin {

std::optional<int> RunScriptCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);
std::vector<CommandVerb> ScriptCommandVerbs();

}  // namespace vesk::admin

// `notify edit USER PRINTER (--script FILE | --png FILE) [--tab N]`: the user's own
// notification dialog on a printer, driven by a UI script (what OK accepts is saved with
// the world) or rendered to a picture.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

#include "DialogRun.h"

namespace vesk::admin {

std::optional<int> RunNotifyEditCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);
std::vector<CommandVerb> NotifyEditCommandVerbs();

// Makes `user`'s notification dialog on `printer` and hands it to `use`. Throws UsageError
// for an unknown printer, std::runtime_error when the user has nothing to edit there.
int WithNotifyDialog(AccessorRef_T accessor, const std::string& user, const std::string& printer,
                     const DialogUse& use);

}  // namespace vesk::admin

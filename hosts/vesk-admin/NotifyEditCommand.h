// `notify edit USER PRINTER (--script FILE | --png FILE) [--tab N]`: the user's own
// notification dialog on a printer, driven by a UI script (what OK accepts is saved with
// the world) or rendered to a picture.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vesk::admin {

std::optional<int> RunNotifyEditCommand(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err);
std::vector<std::vector<std::string>> NotifyEditCommandRows();

}  // namespace vesk::admin

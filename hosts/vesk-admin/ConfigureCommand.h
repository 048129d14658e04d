// `configure PRINTER [--config NAME | --defaults | --job ID] [--tab N] (--png FILE |
// --script FILE)`: the profiles dialog on a printer's named configuration, its defaults
// with locks and limits, or a queued job, rendered populated or driven by a UI script
// (what its OK accepts is saved with the world).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vesk::admin {

std::optional<int> RunConfigureCommand(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err);
std::vector<std::vector<std::string>> ConfigureCommandRows();

}  // namespace vesk::admin

// The administrator host's commands on single attributes and property lists:
//   attr get [--directory] OBJECT ATTRIBUTE        prints an attribute's values
//   attr set [--directory] OBJECT ATTRIBUTE VALUE  sets an attribute to one value
//   props PRINTER [--job ID]                       the property list of a printer or a job
// OBJECT is a printer (its agent), or with --directory the directory object of a printer,
// manager or broker. ATTRIBUTE is an entry index of the attribute table ("18"), an own
// identifier by its last three arcs ("3.2.20"), a dotted identifier, or a display name
// ("Location"). Changes are saved with the world (--state FILE or the default state copy).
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
std::optional<int> RunAttrCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each command above, for the usage text.
std::vector<CommandVerb> AttrCommandVerbs();

}  // namespace vesk::admin

// The administrator host's spooling and queue commands:
//   spool show PRINTER                    spool volume, file server, limits and scheduling
//   spool set PRINTER FIELD VALUE         volume, choice, limit1, limit2 (a number or
//                                         "none"), then writes the settings
//   queues list PRINTER                   the queues the printer services, with intervals
//   queues add PRINTER QUEUE SECONDS      services QUEUE, polling every SECONDS
//   queues remove PRINTER QUEUE           stops servicing QUEUE
//   queues interval PRINTER QUEUE SECONDS changes QUEUE's polling interval
// Everything goes through the spooling wrapper; changes are saved with the world (--world
// FILE, --state FILE as for every command), so the next run sees them.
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
std::optional<int> RunSpoolCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> SpoolCommandVerbs();

}  // namespace vesk::admin

// The printer tool's command line:
//   vesk-printers [--agents|--directory] [--view icons|table] [--png FILE] [--watch]
//   vesk-printers jobs PRINTER [--mine] [--view ...] [--png FILE] [--watch]
//   vesk-printers pause|resume|cancel|reprint|promote|interrupt PRINTER JOB
//   vesk-printers reorder PRINTER JOB POSITION | move|copy PRINTER JOB TARGET
//   vesk-printers info PRINTER, move|copy PRINTER JOB without a target (InfoCommands.h)
// with --world FILE and --state FILE as the administrator host takes them. Without --png
// or --watch the viewer's table is printed; --png renders the window; --watch keeps it
// live and prints each row change until SIGINT or SIGTERM.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::printers {

// Runs one command line (without the program name); returns the exit status (0 success,
// 1 failure, 2 a wrong command line).
int RunPrinters(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Set by SIGINT and SIGTERM (and by tests) to end --watch.
std::atomic<bool>& WatchStopRequested();

}  // namespace vesk::printers

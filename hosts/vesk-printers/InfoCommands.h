// The printer tool's commands that open the library's information and move/copy dialogs:
//   vesk-printers [--agents|--directory] info PRINTER [--png FILE]
//       the information dialog the printer list opens for PRINTER: its texts printed, or
//       the dialog drawn to FILE
//   vesk-printers move|copy|reorder PRINTER JOB --script FILE | --png FILE
//       the move, copy or reorder dialog for job JOB of PRINTER, answered by the UI script
//       (the job is moved, copied or put in its new place when the script ends it with OK),
//       or drawn to FILE
// Each is one row of the command table below; the printer tool asks it first.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "viewer/NViewer.h"

namespace vesk::printers {

struct InfoCommandLine {
  std::vector<std::string> words;  // the command and its operands
  std::string world;
  std::string state;
  std::string png;
  std::string script;
  NVItemType printers = NVInstalled;  // the printer list `info` looks PRINTER up in
  std::string ipp;                    // --ipp URI: a print server's queues, nothing saved
};

// Runs the line when it is one of these commands; nullopt otherwise. Returns the exit
// status (0 done, 1 failed, 2 a wrong command line) and says what happened on `out`, or
// why not on `err`. Throws admin::UsageError for a wrong command line.
std::optional<int> RunInfoCommand(const InfoCommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace vesk::printers

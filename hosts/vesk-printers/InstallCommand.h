// vesk-printers install: the printer selection dialog, from which printers are installed on
// this workstation, removed, made the default and configured.
//   vesk-printers install [--world FILE] [--state FILE] [--script FILE | --png FILE [--expanded]]
// With --script the UI script's lines run in the dialog (a click that opens the install,
// driver or filter dialog runs the next lines there); what it changed is saved when the
// script ran to its end, and nothing is when it failed. --png renders the dialog, with
// --expanded showing the printers that can be installed. Without either, the dialog goes on
// the display.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk::printers {

// Whether `args` (without the program name) asks for the install command.
bool IsInstallCommand(const std::vector<std::string>& args);

// Runs it; the exit status (0 success, 1 failure, 2 a wrong command line).
int RunInstall(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vesk::printers

// The printer operations of the printer tool, run on the row of the window's printer viewer
// that the command names, as the window's menu runs them:
//   configure PRINTER [--script FILE | --png FILE]   the printer's configuration
//   default PRINTER                                  make it your default printer
//   setup PRINTER                                    its driver's own set-up
//   delete PRINTER... [--yes | --script FILE]        remove installed printers, after asking
//   print PRINTER FILE                               print FILE as a new job
//   pause PRINTER, resume PRINTER                    stop the printer printing, and start it
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "printsvc/CvDPTypes.h"

namespace vesk::printers {

class PrintersWindow;

// What one printer operation works with. `words` are the command's own words after its
// name; the report goes to `out`, which the caller prints only once the change is saved.
struct PrinterOpRun {
  AccessorRef_T accessor;
  PrintersWindow& window;
  std::vector<std::string> words;
  std::string script;  // --script FILE
  std::string png;     // --png FILE
  bool yes = false;    // --yes
  std::ostream& out;
  std::ostream& err;
};

// One line of the command table: the word, its usage, what it does, whether its window
// lists several rows at once, whether it works on a print server's queues (--ipp; the
// others are this workstation's own), how many words it takes with its own (0: any;
// "pause PRINTER JOB" is the job's operation), and its handler (an exit status).
struct PrinterCommand {
  const char* word;
  const char* usage;
  const char* summary;
  bool multipleRows;
  bool onServer;
  size_t words;
  int (*run)(PrinterOpRun& run);
};

int RunPrintCommand(PrinterOpRun& run);
int RunConfigureCommand(PrinterOpRun& run);
int RunDefaultCommand(PrinterOpRun& run);
int RunSetupCommand(PrinterOpRun& run);
int RunDeleteCommand(PrinterOpRun& run);
int RunPausePrinterCommand(PrinterOpRun& run);
int RunResumePrinterCommand(PrinterOpRun& run);

}  // namespace vesk::printers

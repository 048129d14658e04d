/*
 * Turns the numeric job and printer states of IPP into the library's state texts. Nothing is kept
 * between calls. A job's text follows from its number alone, while a printer's also weighs its
 * reasons and whether it accepts jobs.
 */
#include "ipp/IppStates.h"

#include <cups/ipp.h>

namespace vesk::printsvc::ipp {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string JobStateText(int jobState, bool* retained) {
  // Relies on the order of the IPP values: canceled, aborted and completed are 7, 8 and 9, so a
  // held job (4) gives false.
  if (retained != nullptr) *retained = jobState >= IPP_JSTATE_CANCELED;
  switch (jobState) {
    case IPP_JSTATE_HELD:
      return "paused";  // what Hold-Job makes, and what Release-Job takes back
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:  // the printer stopped under it; the printer's row says so
      return "printing";
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
    case IPP_JSTATE_COMPLETED:
      return "completed";
    default:
      return "pending";
  }
}

std::string PrinterStateText(int printerState, const std::vector<std::string>& reasons,
                             bool acceptingJobs) {
  bool paused = false, failing = false;
  for (const std::string& r : reasons) {
    paused = paused || r == "paused";
    failing = failing || EndsWith(r, "-error") || r == "shutdown";
  }
  if (printerState == IPP_PSTATE_STOPPED) {
    // Failing outranks the rest: a stopped printer with "media-jam-error" reads "shut down" even
    // while it accepts jobs.
    if (failing) return "shut down";
    return acceptingJobs ? "paused" : "disabled";
  }
  if (failing) return "shut down";
  if (!acceptingJobs) return "disabled";
  return printerState == IPP_PSTATE_PROCESSING ? "printing" : "idle";
}

}  // namespace vesk::printsvc::ipp

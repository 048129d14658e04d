// How the states of an IPP server read in this library: job states as the job state texts
// of the job family (JobStateOid turns them into identifiers), printer states and reasons
// as the printer state texts of the world ("idle", "printing", "paused", "disabled",
// "shut down"), from which the printers' status level and text are read.
#pragma once

#include <string>
#include <vector>

namespace vesk::printsvc::ipp {

// IPP job-state (3 pending ... 9 completed) as "pending", "paused", "printing" or
// "completed"; *retained is set for the states of a finished job.
std::string JobStateText(int jobState, bool* retained = nullptr);

// IPP printer-state (3 idle, 4 processing, 5 stopped), its reasons and whether it accepts
// jobs, as a printer state text.
std::string PrinterStateText(int printerState, const std::vector<std::string>& reasons,
                             bool acceptingJobs);

}  // namespace vesk::printsvc::ipp

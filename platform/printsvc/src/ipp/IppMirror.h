// The printers and queues of an IPP server as the world holds them, so that every family
// that reads printers (lists, references, status, information) serves them unchanged: a
// printer of the server is an installed printer of this workstation of the same name, its
// state the mapped state text, its jobs those of the last listing.
#pragma once

#include <string>
#include <vector>

#include "JobService.h"
#include "ipp/IppServer.h"
#include "world/World.h"

namespace vesk::printsvc::ipp {

// One printer as the server reports it.
struct IppPrinter {
  std::string name;
  int state = 3;
  std::vector<std::string> reasons;
  std::string message;
  bool accepting = true;
  std::string info;
  std::string location;
};

// The server's printers (CUPS-Get-Printers), or only the one named `only`
// (Get-Printer-Attributes). 0 or an error word.
uint32_t ListServerPrinters(IppServer& server, std::vector<IppPrinter>* out,
                            const std::string& only = {});

// Puts the printers into the current world: existing ones of the same name are updated,
// new ones added as installed printers. With `complete` (the whole list), printers that
// earlier came from a server and are not in it are taken out.
void MirrorPrinters(const std::vector<IppPrinter>& printers, bool complete);
// Whether the world printer is one a server reported.
bool IsServerPrinter(const vesk::Printer& printer);

// Whether the mirrored printers report that their notification can be reached (the
// server's events are being read); applies to the printers mirrored from now on.
void SetNotificationAvailable(bool available);
// Takes every printer a server gave out of the world.
void ForgetServerPrinters();

// Replaces the jobs the world holds for `printer` with `jobs` (in queue order).
void MirrorJobs(const std::string& printer, const std::vector<JobEntry>& jobs);

// Reads the server's printers and mirrors them. 0 or an error word (the world unchanged).
uint32_t SyncPrinters(IppServer& server);

// What a printer's control asks of its queue on the server.
enum class PrinterControl { kPause, kResume, kDisable, kEnable };

// The control's operation on one queue of the server: Pause-Printer, Resume-Printer, and
// the server's reject-jobs and accept-jobs for disable and enable (no new jobs, new jobs
// again). 0 or an error word (a user the server does not let do it: kCvDPErrNoRights).
uint32_t ControlPrinter(IppServer& server, const std::string& printer, PrinterControl control);

}  // namespace vesk::printsvc::ipp

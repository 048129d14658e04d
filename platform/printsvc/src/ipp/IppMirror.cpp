/*
 * Reads an IPP server's printers, writes them and their listed jobs into the current world, and
 * sends control operations for a queue. ListServerPrinters fills plain IppPrinter records and
 * MirrorPrinters writes them into the world; SyncPrinters runs the two in that order and leaves
 * the world alone if the reading fails. Printers added here carry kFromServer as their manager,
 * and only those are removed when a complete list no longer names them. MirrorJobs needs its
 * printer to be in the world already. ControlPrinter changes only the server, so its effect shows
 * in the world after the next mirroring.
 */
#include "ipp/IppMirror.h"

#include <cups/cups.h>

#include <algorithm>
#include <atomic>

#include "TextUtil.h"
#include "printsvc/CvDPTypes.h"
#include "ipp/IppStates.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc::ipp {

namespace {

constexpr const char* kDescriptionKey = "1.3.6.1.4.1.32473.1.2.50.17";
constexpr const char* kLocationKey = "1.3.6.1.4.1.32473.1.2.50.18";
constexpr const char* kStateReasonsKey = "1.3.6.1.4.1.32473.1.2.50.100";
constexpr const char* kReadyKey = "1.3.6.1.4.1.32473.1.2.50.120";
constexpr const char* kSubmissionKey = "1.3.6.1.4.1.32473.1.2.50.115";
constexpr const char* kJobSizeKey = "1.3.6.1.4.1.32473.1.2.50.119";
// Marks a world printer as one a server reported (its manager field, never a manager's name).
constexpr const char* kFromServer = "ipp:";

vesk::Value TextValue(const std::string& text) {
  vesk::Value v;
  v.type = 6;
  v.text = text;
  return v;
}

vesk::Value NumberValue(int64_t n, uint32_t type) {
  vesk::Value v;
  v.type = type;
  v.number = n;
  return v;
}

// The server's reasons as the printer's state reasons (named ones: the server's keywords),
// with the severity the keyword's suffix gives, and the server's message as a report.
std::vector<vesk::Value> ReasonValues(const IppPrinter& s) {
  std::vector<vesk::Value> out;
  auto add = [&](const std::string& text, int64_t severity) {
    vesk::Value v;
    v.type = kCvDPTypeStateReason;
    v.form = kCvDPNameOrOidName;
    v.text = text;
    v.number = severity;
    out.push_back(std::move(v));
  };
  for (const std::string& r : s.reasons) {
    if (r.empty() || r == "none") continue;
    // The suffix sets the severity: "media-empty-error" gives 3, "media-low-report" 1, and
    // anything else, such as "paused", 2. "shutdown" has no suffix but counts as an error.
    const bool error = r.ends_with("-error") || r == "shutdown";
    add(r, error ? 3 : r.ends_with("-report") ? 1 : 2);
  }
  // The server's message often only repeats a reason ("Paused" for paused).
  const bool repeats = std::any_of(out.begin(), out.end(), [&](const vesk::Value& v) {
    return vesk::NamesEqual(v.text, s.message);
  });
  // This comes after the loop because the message is compared with all the reasons collected
  // there.
  if (!s.message.empty() && !repeats) add(s.message, 1);
  return out;
}

// One flag for the whole process, not one per server. It is atomic, so it may be set on one thread
// while another mirrors printers.
std::atomic<bool> notificationAvailable{false};

}  // namespace

// A printer that was in the world before the server reported it keeps its own manager when it is
// updated, so it answers false here.
bool IsServerPrinter(const vesk::Printer& printer) { return printer.manager == kFromServer; }

void SetNotificationAvailable(bool available) { notificationAvailable = available; }

uint32_t ListServerPrinters(IppServer& server, std::vector<IppPrinter>* out,
                            const std::string& only) {
  static const char* const wanted[] = {"printer-name",          "printer-state",
                                       "printer-state-reasons", "printer-state-message",
                                       "printer-is-accepting-jobs", "printer-info",
                                       "printer-location"};
  // Without a name the request covers the whole server and carries no printer-uri; with one it is
  // addressed to that printer alone.
  ipp_t* request = ippNewRequest(only.empty() ? IPP_OP_CUPS_GET_PRINTERS
                                              : IPP_OP_GET_PRINTER_ATTRIBUTES);
  if (!only.empty()) {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 server.PrinterUri(only).c_str());
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               IppServer::User().c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(wanted)), nullptr, wanted);
  IppAnswer answer;
  // Cleared before sending, so the list is empty after a failure too.
  out->clear();
  if (uint32_t word = server.Send(request, "/", &answer)) {
    // A server without printers answers not-found: an empty list, not a failure.
    return answer.status == IPP_STATUS_ERROR_NOT_FOUND && only.empty() ? 0 : word;
  }
  for (const IppObject& o : answer.objects) {
    IppPrinter p;
    p.name = o.Text("printer-name");
    // The world finds printers by name, so an object without one could not be matched and is
    // skipped.
    if (p.name.empty()) continue;
    p.state = o.Number("printer-state", IPP_PSTATE_IDLE);
    p.reasons = o.Texts("printer-state-reasons");
    p.message = o.Text("printer-state-message");
    // IppServer keeps IPP booleans among the numbers, as 0 or 1. A printer that does not report
    // the attribute counts as accepting.
    p.accepting = o.Number("printer-is-accepting-jobs", 1) != 0;
    p.info = o.Text("printer-info");
    p.location = o.Text("printer-location");
    out->push_back(std::move(p));
  }
  return 0;
}

void MirrorPrinters(const std::vector<IppPrinter>& printers, bool complete) {
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  // `complete` may be true only for the server's full list: with a partial one, each server
  // printer missing from it would be taken out together with its jobs.
  if (complete) std::erase_if(world->printers, [&](const vesk::Printer& p) {
    return p.manager == kFromServer &&
           std::none_of(printers.begin(), printers.end(),
                        [&](const IppPrinter& s) { return vesk::NamesEqual(s.name, p.name); });
  });
  // The removal above can shift the printers, so the indexes are told before FindPrinter is first
  // used; the same holds after each push_back below.
  world->indexes.Changed();
  for (const IppPrinter& s : printers) {
    vesk::Printer* p = world->FindPrinter(s.name);
    if (p == nullptr) {
      vesk::Printer fresh;
      fresh.name = s.name;
      fresh.manager = kFromServer;
      fresh.installedOnWorkstation = true;
      world->printers.push_back(std::move(fresh));
      world->indexes.Changed();
      // Looked up again because `fresh` has been moved from, and the pointer has to lead to the
      // element in the world.
      p = world->FindPrinter(s.name);
      if (p == nullptr) continue;
    }
    p->notificationAvailable = notificationAvailable;
    p->state = PrinterStateText(s.state, s.reasons, s.accepting);
    // Assignment replaces the whole list, so reasons the server no longer gives disappear.
    p->attributes[kStateReasonsKey] = ReasonValues(s);
    vesk::Value ready;
    ready.type = 34;
    // Uses the state text set just above, so that has to come first. "idle" and "printing" give 1,
    // every other state 0.
    ready.number = p->state == "idle" || p->state == "printing" ? 1 : 0;
    p->attributes[kReadyKey] = {ready};
    p->attributes[kDescriptionKey] = {TextValue(s.info)};
    p->attributes[kLocationKey] = {TextValue(s.location)};
  }
}

void MirrorJobs(const std::string& printerName, const std::vector<JobEntry>& jobs) {
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* printer = world->FindPrinter(printerName);
  // Jobs of a printer the world does not know are dropped without an error, so printers have to be
  // mirrored before their jobs.
  if (printer == nullptr) return;
  std::vector<vesk::Job> mirrored;
  mirrored.reserve(jobs.size());
  for (const JobEntry& e : jobs) {
    vesk::Job& j = mirrored.emplace_back();
    j.id = e.id;
    j.name = e.name;
    j.owner = e.owner;
    j.state = e.state;
    // EntryOf has already turned the server's kilobytes into bytes, so the size is stored as it
    // is.
    j.attributes[kJobSizeKey] = {NumberValue(e.size, 9)};
    j.attributes[kSubmissionKey] = {NumberValue(e.submitted, 10)};
  }
  // The new list is built aside and then put in place of the old one, so jobs missing from the
  // listing vanish from the world. The places are reset with it, so that none from the old list
  // remain.
  printer->jobs = std::move(mirrored);
  printer->jobPlaces = vesk::JobPlaces();
}

// An empty list that counts as complete names no printer, so everything marked kFromServer goes
// while other printers stay.
void ForgetServerPrinters() { MirrorPrinters({}, true); }

uint32_t SyncPrinters(IppServer& server) {
  std::vector<IppPrinter> printers;
  // A server without printers is a success with an empty list, so the printers mirrored earlier
  // are then removed; a failed read returns here and keeps them.
  if (uint32_t word = ListServerPrinters(server, &printers)) return word;
  MirrorPrinters(printers, true);
  return 0;
}

uint32_t ControlPrinter(IppServer& server, const std::string& printer, PrinterControl control) {
  // Pause is the starting value, which is why its case below only breaks.
  ipp_op_t op = IPP_OP_PAUSE_PRINTER;
  switch (control) {
    case PrinterControl::kPause:
      break;
    case PrinterControl::kResume:
      op = IPP_OP_RESUME_PRINTER;
      break;
    case PrinterControl::kDisable:
      op = IPP_OP_CUPS_REJECT_JOBS;
      break;
    case PrinterControl::kEnable:
      op = IPP_OP_CUPS_ACCEPT_JOBS;
      break;
  }
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               server.PrinterUri(printer).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               IppServer::User().c_str());
  IppAnswer answer;
  // CUPS takes administrative operations under /admin/. The answer's objects are not needed; the
  // error word tells the outcome.
  return server.Send(request, "/admin/", &answer);
}

}  // namespace vesk::printsvc::ipp

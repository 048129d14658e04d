/*
 * Carries out the printer commands of the tool: pause, resume, print, configure, default, setup
 * and delete. Each checks its words, finds the printer's row in the window's viewer by label,
 * calls the library through the viewer or the printer control, and reports on the run's output.
 * Most then read the state back, so success is claimed from what the list shows rather than from
 * the return code alone. Where the library opens a dialog or asks a question, the answer is
 * registered with a driver before the call. Failures leave as exceptions, and the functions do not
 * save the world themselves.
 */
#include "PrinterOpsCommands.h"

#include <strings.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "CommandLine.h"
#include "AdminCommands.h"
#include "PrintersWindow.h"
#include "admin/NClub.h"
#include "core/ErrorRecord.h"
#include "owl/Dialog.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "owl/UiScript.h"
#include "printsvc/CvDPIpp.h"
#include "viewer/NViewer.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPPsm.h"
#include "runtime/NotificationDispatcher.h"
#include "viewer/ItemInfo.h"
#include "viewer/PrintFile.h"
#include "win/WinTypes.h"
#include "world/LiveQueues.h"

#include <chrono>
#include <thread>

namespace vesk::printers {

namespace {

using admin::kExitFailed;
using admin::kExitOk;
using admin::UsageError;

constexpr int kProfilesTemplate = 607;

// Column 1 holds the name shown for the printer; row lookups and read-back checks all compare
// against this text.
std::string Label(NViewer& viewer, int row) { return viewer.GetTable()->GetCellText(row, 1); }

// The row of the printer named `name` (without regard to case); throws NotFoundError.
int RowOf(PrinterOpRun& run, const std::string& name) {
  NViewer& viewer = run.window.Printers();
  // The first row that matches wins. The index holds only until the next refresh, so callers look
  // the name up again afterwards.
  for (int row = 0; row < viewer.GetCount(); ++row) {
    if (strcasecmp(Label(viewer, row).c_str(), name.c_str()) == 0) return row;
  }
  throw admin::NotFoundError("no printer " + name + " among " +
                             (viewer.GetItemType() == NVAgents      ? "the printer agents"
                              : viewer.GetItemType() == NVDirectory ? "the directory's printers"
                                                                    : "your printers (--agents lists the others)"));
}

void NeedWords(const PrinterOpRun& run, size_t count, const char* usage) {
  // The words do not include the command itself: pause PRINTER has a count of 1.
  if (run.words.size() != count) throw UsageError(std::string("usage: ") + usage);
}

// The job ids on the printer the window's job viewer shows.
std::set<unsigned long> JobIds(PrintersWindow& window) {
  std::set<unsigned long> ids;
  NViewer* jobs = window.Jobs();
  // Without a job viewer the set is empty, the same as for a printer with no jobs.
  if (jobs == nullptr) return ids;
  // Refreshing first matters because two of these sets are compared to find a new job.
  jobs->RefreshJobs(1);
  for (int row = 0; row < jobs->GetCount(); ++row) {
    unsigned long id = 0;
    if (jobs->GetJobID(&id, row) == kNVOk) ids.insert(id);
  }
  return ids;
}

// Runs the queues while a command changes them, so that a job submitted to an idle printer
// starts printing at once and every program reading the state sees it doing so.
// A print server runs its own queues.
struct QueuesRunning {
  QueuesRunning() {
    if (!CvDPIppInUse()) LiveQueues::Start();
  }
  ~QueuesRunning() { LiveQueues::Stop(); }
};

// Pauses or resumes the named printer through the library's printer control, then waits
// for the viewer's row to follow by the printer's state event, as a window would show it.
int ControlPrinterRow(PrinterOpRun& run, bool pause) {
  const char* usage = pause ? "pause PRINTER" : "resume PRINTER";
  NeedWords(run, 1, usage);
  const std::string& name = run.words[0];
  NViewer& printers = run.window.Printers();
  const int row = RowOf(run, name);
  void* printer = nullptr;
  if (printers.GetPrinterRef(&printer, row) != kNVOk) {
    admin::ThrowCallFailure(run.accessor, "reaching " + name, kNVRefused);
  }
  ItemInfo* item = printers.GetItemInfoPtr(row);
  if (item == nullptr) throw admin::NotFoundError("no printer " + name);
  // The state is noted before the control call, since the wait below ends when the row's state
  // differs from it.
  const int before = item->printer.state;
  const CvDPOid* control =
      CvDPAttrTableOid(run.accessor, pause ? kCvDPAttrControlPause : kCvDPAttrControlResume);
  // Any status other than zero is a failure and is reported with the call's details.
  if (CvDPStatus status = CvDPPrtControl(run.accessor, static_cast<CvDPRef_T>(printer), control)) {
    admin::ThrowCallFailure(run.accessor, std::string(pause ? "pausing " : "resuming ") + name, status);
  }
  // A print server's event brings the row its state; a printer already in that state
  // sends none. (The world's event comes when the command's change is saved, at its end.)
  const int wanted = pause ? 2 : 1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Waits only for a print server, for at most two seconds and in steps of 5 ms. Pausing a printer
  // already in state 2 skips the loop, because before equals wanted and no event would come.
  // Running out of time is not an error here; the status read below decides.
  while (CvDPIppInUse() && before != wanted && item->printer.state == before &&
         std::chrono::steady_clock::now() < until) {
    // Both calls are needed on each turn: one delivers notifications, the other handles the window
    // messages waiting on this thread.
    TheNotificationDispatcher().Drain();
    owl::PumpWaitingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Read back: the printer's status as the service reports it now, drawn into the row.
  if (printers.GetConnectStatus(row) != 0) {
    admin::ThrowCallFailure(run.accessor, "reading the status of " + name, kNVRefused);
  }
  printers.Refresh(0);
  // The refresh may have moved the printer to another row, so the old index is not used again.
  const int now = RowOf(run, name);
  const ItemInfo* listed = printers.GetItemInfoPtr(now);
  // Only a pause is held to an exact state. After a resume the status shown is simply reported,
  // whatever it is.
  if (pause && (listed == nullptr || listed->printer.state != 2)) {
    throw std::runtime_error(name + " was paused, but its status does not show it");
  }
  run.out << (pause ? "Paused " : "Resumed ") << name << "; its status: "
          << printers.GetTable()->GetCellText(now, 2) << "\n";
  return kExitOk;
}

}  // namespace

int RunPausePrinterCommand(PrinterOpRun& run) { return ControlPrinterRow(run, true); }
int RunResumePrinterCommand(PrinterOpRun& run) { return ControlPrinterRow(run, false); }

int RunPrintCommand(PrinterOpRun& run) {
  NeedWords(run, 2, "print PRINTER FILE");
  const std::string& name = run.words[0];
  const std::string& file = run.words[1];
  // The last byte of the buffer is kept for the terminating null, so a path exactly as long as the
  // buffer is refused.
  if (file.size() >= PrintFile::kPathBufferBytes) {
    throw UsageError("the file's path is " + std::to_string(file.size()) + " bytes long; at most " +
                     std::to_string(PrintFile::kPathBufferBytes - 1) + " can be printed");
  }
  const int row = RowOf(run, name);
  NViewer& printers = run.window.Printers();
  // The job viewer must show this printer before the first set of job ids is taken, or the two
  // sets would belong to another printer's queue.
  if (!run.window.SelectPrinter(Label(printers, row))) throw std::runtime_error("no jobs of " + name + " can be shown");
  // Taken before the file is sent, so that the new job can be told from those already waiting.
  const std::set<unsigned long> before = JobIds(run.window);
  // The queues run until this function returns, also when it leaves by an exception.
  QueuesRunning queues;
  if (int rc = printers.FilePrint(file.c_str(), row)) {
    // A refusal has an underlying call failure to report; other results are viewer codes and are
    // shown as numbers.
    if (rc == kNVRefused) admin::ThrowCallFailure(run.accessor, "printing " + file + " on " + name, rc);
    throw std::runtime_error("printing " + file + " on " + name + " failed: viewer result " + std::to_string(rc));
  }
  // Read back: the job must be in the printer's queue now (or have printed already).
  const std::set<unsigned long> after = JobIds(run.window);
  std::string job;
  // With 3 and 5 before and 3, 5 and 6 after, the text becomes " as job 6". The ids come in
  // ascending order, so the highest new one is named. If the job has already printed there is no
  // new id and the text stays empty.
  for (unsigned long id : after) {
    if (!before.contains(id)) job = " as job " + std::to_string(id);
  }
  std::error_code ec;
  // The error code form does not throw: the file is already submitted, so an unreadable size only
  // drops the byte count from the message.
  const auto bytes = std::filesystem::file_size(file, ec);
  run.out << "Printed " << file << " on " << name << job;
  if (!ec) run.out << " (" << bytes << " bytes)";
  run.out << "\n";
  return kExitOk;
}

int RunConfigureCommand(PrinterOpRun& run) {
  NeedWords(run, 1, "configure PRINTER [--script FILE | --png FILE]");
  const std::string& name = run.words[0];
  const int row = RowOf(run, name);
  NViewer& printers = run.window.Printers();
  // A printer without a configProc leads to the profiles dialog, which must be answered or drawn.
  // With one, neither option is required.
  if (printers.GetItemInfoPtr(row)->configProc == nullptr && run.script.empty() && run.png.empty()) {
    throw UsageError("configure opens the profiles dialog: give --script FILE to answer it or --png FILE to draw it");
  }
  std::unique_ptr<owl::UiScript> script;
  if (!run.script.empty()) script = std::make_unique<owl::UiScript>(owl::UiScript::Load(run.script));
  owl::UiDriver driver;
  // A box the script does not answer (one the dialog shows as it opens) returns as closed,
  // as a real box does, and fails the command once the library is done with it.
  driver.CloseUnansweredBoxes();
  // These carry the handler's outcome out of the library call; shown also tells later which of the
  // two ways the configuration took.
  bool shown = false;
  int ended = IDCANCEL;
  std::string drawError;
  driver.OnDialog(kProfilesTemplate, [&](owl::UiDriver& d, TDialog& dialog) {
    shown = true;
    if (script) {
      script->RunIn(d, dialog);
      ended = dialog.GetReturnValue();
      return;
    }
    // The failure is noted rather than thrown, so that the dialog is still closed and the library
    // call returns before the command fails.
    if (!owl::RenderToPng(dialog, run.png)) drawError = "could not write " + run.png;
    dialog.Destroy(IDCANCEL);
  });
  const int rc = printers.DisplayProperties(row);
  // If the profiles dialog did not appear, its handler is still waiting and is taken back.
  if (!shown && driver.PendingAnswers() > 0) driver.DropLastAnswer();
  // Script failures come before unanswered boxes, drawing errors and the viewer's result, so the
  // most specific cause is the one reported.
  if (script) script->ThrowIfFailed();
  driver.ThrowIfBoxesClosed();
  if (!drawError.empty()) throw std::runtime_error(drawError);
  if (rc == kNVNoDialog) throw std::runtime_error("the profiles dialog cannot show " + name);
  if (rc != kNVOk) throw std::runtime_error("the configuration of " + name + " cannot be shown (viewer result " + std::to_string(rc) + ")");
  // The call succeeded without opening the profiles dialog, so the printer's own configProc
  // handled it.
  if (!shown) {
    run.out << "The configuration of " << name << " was shown by its maker's extension\n";
  } else if (!run.png.empty()) {
    run.out << "The profiles dialog on " << name << " written to " << run.png << "\n";
  } else if (ended == IDOK) {
    run.out << "The profiles dialog on " << name << ": saved\n";
  } else {
    run.out << "The profiles dialog on " << name << ": cancelled, nothing was written\n";
  }
  return kExitOk;
}

int RunDefaultCommand(PrinterOpRun& run) {
  NeedWords(run, 1, "default PRINTER");
  const std::string& name = run.words[0];
  NViewer& printers = run.window.Printers();
  if (printers.GetItemType() != NVInstalled) throw UsageError("default takes one of your printers, not --agents or --directory");
  const int row = RowOf(run, name);
  if (int rc = printers.SetDefaultPrinter(row)) {
    if (rc == kNVRefused) admin::ThrowCallFailure(run.accessor, "making " + name + " your default printer", rc);
    throw std::runtime_error(name + " cannot be your default printer (viewer result " + std::to_string(rc) + ")");
  }
  // Read back: the list again, with its default row.
  printers.Refresh(1);
  // A negative row means the list shows no default. The label is compared as well, so a default
  // that stayed on another printer fails the command.
  const int now = printers.GetDefaultRow();
  if (now < 0 || strcasecmp(Label(printers, now).c_str(), name.c_str()) != 0) {
    throw std::runtime_error(name + " was made the default printer, but the list does not show it so");
  }
  run.out << Label(printers, now) << " is now your default printer\n";
  return kExitOk;
}

int RunSetupCommand(PrinterOpRun& run) {
  NeedWords(run, 1, "setup PRINTER");
  const std::string& name = run.words[0];
  NViewer& printers = run.window.Printers();
  if (printers.GetItemType() != NVInstalled) throw UsageError("setup takes one of your printers, not --agents or --directory");
  const int rc = printers.PrinterDriverSetup(RowOf(run, name));
  // A missing driver library gets its own message because the user can act on it; a refusal and
  // the remaining codes are handled after it.
  if (rc == kNVNoDriver) {
    throw std::runtime_error("the driver of " + name +
                             " offers no set-up here: its library (the driver's name and .DRV, beside this "
                             "program or on the library path) is missing or has no set-up entry");
  }
  if (rc == kNVRefused) admin::ThrowCallFailure(run.accessor, "reading the driver of " + name, rc);
  if (rc != kNVOk) throw std::runtime_error("the driver set-up of " + name + " failed (viewer result " + std::to_string(rc) + ")");
  run.out << "Ran the driver set-up of " << name << "\n";
  return kExitOk;
}

int RunDeleteCommand(PrinterOpRun& run) {
  if (run.words.empty()) throw UsageError("usage: delete PRINTER... [--yes | --script FILE]");
  // Both sides are equal when both answers are given or neither is: --yes with a script compares
  // true with true, and no option at all compares false with false. Exactly one must be given.
  if (run.yes == !run.script.empty()) {
    throw UsageError("delete asks before it removes a printer: answer with --yes or with --script FILE");
  }
  NViewer& printers = run.window.Printers();
  if (printers.GetItemType() != NVInstalled) throw UsageError("delete takes your printers, not --agents or --directory");
  std::set<int> rows;
  // All names are looked up before anything is selected, so one unknown name stops the command
  // with nothing removed. The set folds a repeated name into one row.
  for (const std::string& name : run.words) rows.insert(RowOf(run, name));
  // Rows selected earlier must be cleared, or they would be deleted along with the named ones.
  printers.DeselectAll();
  for (int row : rows) printers.GetTable()->SelectRow(row);
  const int before = printers.GetCount();

  owl::UiDriver driver;
  std::unique_ptr<owl::UiScript> script;
  if (run.yes) {
    // The answer is queued before the deletion starts, since the question is asked inside that
    // call.
    driver.AnswerMessageBox(IDOK);
  } else {
    script = std::make_unique<owl::UiScript>(owl::UiScript::Load(run.script));
    // The script's answer lines wait for the confirmation; it has no dialog to open.
    script->Run(driver, [](const std::vector<std::string>&) {
      throw std::runtime_error("delete opens no dialog; the script answers its question with an answer line");
    });
  }
  // The -1 names no single row; the selection made above says which printers go.
  const int rc = printers.PrinterDelete(-1, 1);
  // An answer left over means the question did not use it, so this is reported before the viewer's
  // result is looked at.
  if (driver.PendingAnswers() > 0) {
    throw std::runtime_error("the script's answer lines did not answer the question; nothing was removed");
  }
  if (rc == kNVRefused) {
    // A failure can come part of the way through: with 5 rows before and 3 now, the message says 2
    // were removed.
    const int removed = before - printers.GetCount();
    admin::ThrowCallFailure(run.accessor, "removing the printers (" + std::to_string(removed) + " removed before the failure, nothing saved)", rc);
  }
  if (rc != kNVOk) throw std::runtime_error("the printers cannot be removed (viewer result " + std::to_string(rc) + ")");
  // Read back: the list again; the named printers must be gone.
  printers.Refresh(1);
  int gone = 0;
  for (const std::string& name : run.words) {
    bool listed = false;
    for (int row = 0; row < printers.GetCount(); ++row) {
      listed = listed || strcasecmp(Label(printers, row).c_str(), name.c_str()) == 0;
    }
    if (!listed) ++gone;
  }
  // The call can succeed with all printers still listed, as when the script declines the question.
  // That counts as success, not as a failure.
  if (gone == 0) {
    run.out << "Nothing was removed\n";
    return kExitOk;
  }
  if (gone != static_cast<int>(run.words.size())) throw std::runtime_error("only some of the printers were removed");
  run.out << "Removed " << gone << (gone == 1 ? " printer" : " printers") << " from this workstation";
  // Read after the refresh, because the deleted printers may have included the default; a negative
  // row is reported as "none".
  const int defaultRow = printers.GetDefaultRow();
  run.out << "; your default printer is " << (defaultRow >= 0 ? Label(printers, defaultRow) : std::string("none")) << "\n";
  return kExitOk;
}

}  // namespace vesk::printers

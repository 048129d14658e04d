/*
 * Runs the commands that work through the library's own dialogs: printer information, and moving,
 * copying or reordering a job. The entry point picks a row of the command table, opens the world
 * with that row's access, starts the session and library, and calls the row's function. That
 * function builds a viewer in an unshown window, finds the row by printer name or job number, and
 * lets the viewer make or open the dialog. The dialog is then printed, drawn to a file or answered
 * by a script. A job dialog ended with OK sets the save flag, which the entry point checks before
 * it commits.
 */
#include "InfoCommands.h"

#include <strings.h>

#include <cstdlib>
#include <memory>

#include "AdminSession.h"
#include "IppServerScope.h"
#include "AdminText.h"
#include "CommandLine.h"
#include "ConfigOptions.h"
#include "DialogRun.h"
#include "JobCommands.h"
#include "owl/Dialog.h"
#include "owl/ListBox.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "owl/UiScript.h"
#include "viewer/NLocalPrinterInfo.h"
#include "viewer/NMoveCopyDialog.h"
#include "viewer/ReorderDlg.h"
#include "viewer/PrinterInfoDialog.h"
#include "world/WorldTransaction.h"

namespace vesk::printers {

namespace {

using admin::UsageError;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

// One viewer in a window of its own that is never shown.
struct HiddenViewer {
  HiddenViewer(AccessorRef_T accessor, NVItemType kind, CvDPRef_T printer) : frame(nullptr, "Printers") {
    frame.Attr.W = 960;
    frame.Attr.H = 400;
    // The viewer is made as a child of the frame, and the destructor destroys only the frame;
    // nothing here deletes the viewer itself.
    viewer = new NViewer(accessor, &frame, 102, 0, 0, 960, 400, kNViewerSingleSel, kind, printer, nullptr);
    if (!viewer->IsSetUp() || !frame.Create()) throw std::runtime_error("the printer list could not be set up");
    viewer->SetHelpFileType(2);
    // Callers search the rows right after construction, so the list is loaded here.
    viewer->Refresh(1);
  }
  ~HiddenViewer() { frame.Destroy(); }
  TWindow frame;
  NViewer* viewer;
};

const char* ListName(NVItemType kind) {
  return kind == NVAgents ? "the printer agents" : kind == NVDirectory ? "the directory's printers" : "your printers";
}

// Compares without regard to case and returns the first match, or -1. Rows whose name cannot be
// read are passed over.
int RowOfLabel(NViewer& v, const std::string& label) {
  for (int row = 0; row < v.GetCount(); ++row) {
    char text[600] = {};
    if (v.GetName(text, sizeof text, row) == kNVOk && strcasecmp(text, label.c_str()) == 0) return row;
  }
  return -1;
}

std::string TextOf(TDialog& dialog, int id) {
  TWindow* control = dialog.ChildWithId(id);
  // A missing control reads as an empty text, so callers cannot tell it from a blank one.
  return control != nullptr ? control->GetText() : std::string();
}

// The dialog's texts as its user reads them, a caption before each.
void PrintPrinterInfo(PrinterInfoDialog& dialog, bool local, std::ostream& out) {
  std::vector<std::vector<std::string>> rows;
  const auto add = [&](const char* caption, int id) { rows.push_back({caption, TextOf(dialog, id)}); };
  if (local) {
    add("Registered name:", NLocalPrinterInfo::kRegisteredNameId);
    // The row is added only when the dialog has something to say about the default; the text
    // speaks for itself, hence the empty caption.
    if (const std::string isDefault = TextOf(dialog, NLocalPrinterInfo::kDefaultId); !isDefault.empty()) {
      rows.push_back({"", isDefault});
    }
  }
  add("Printer:", PrinterInfoDialog::kNameId);
  add("Description:", PrinterInfoDialog::kDescriptionId);
  add("", PrinterInfoDialog::kLocationId);
  add("Directory name:", PrinterInfoDialog::kDirectoryNameId);
  add("Status:", PrinterInfoDialog::kStatusId);
  add("Jobs:", PrinterInfoDialog::kJobCountId);
  const struct {
    int id;
    const char* word;
  } pictures[] = {{PrinterInfoDialog::kReadyImageId, "ready"},
                  {PrinterInfoDialog::kWarningImageId, "warning"},
                  {PrinterInfoDialog::kErrorImageId, "error"},
                  {PrinterInfoDialog::kUnknownImageId, "unknown"}};
  for (const auto& p : pictures) {
    TWindow* picture = dialog.ChildWithId(p.id);
    // The dialog is not on screen: its own style tells which picture it shows.
    if (picture != nullptr && (picture->GetStyle() & WS_VISIBLE) != 0) rows.push_back({"State:", p.word});
  }
  // The cast gives null both for a missing control and for one that is not a list box; either way
  // the count is 0 and "(none)" is printed.
  auto* reasons = dynamic_cast<TListBox*>(dialog.ChildWithId(PrinterInfoDialog::kReasonsId));
  const int count = reasons != nullptr ? reasons->GetCount() : 0;
  for (int i = 0; i < count; ++i) rows.push_back({i == 0 ? "Reasons:" : "", reasons->GetStringAt(i)});
  if (count == 0) rows.push_back({"Reasons:", "(none)"});
  out << admin::Columns(rows, 2);
}

// The save pointer has no name because this command only reads and never asks for a commit.
int RunInfo(const InfoCommandLine& line, AccessorRef_T accessor, std::ostream& out, std::ostream& err, bool*) {
  if (!line.script.empty()) throw UsageError("info takes --png FILE, not --script");
  const std::string& name = line.words[1];
  HiddenViewer list(accessor, line.printers, nullptr);
  const int row = RowOfLabel(*list.viewer, name);
  if (row < 0) {
    err << "vesk-printers: no printer " << name << " among " << ListName(line.printers) << "\n";
    return kExitFailed;
  }
  void* printer = nullptr;
  if (list.viewer->GetPrinterRef(&printer, row) != kNVOk) throw std::runtime_error("no reference to " + name);
  // The dialog is declared after the list, so it is destroyed first, while the viewer that made it
  // and the printer reference it was given still exist.
  std::unique_ptr<PrinterInfoDialog> dialog = list.viewer->NewPrinterInfo(printer);
  if (dialog == nullptr) throw std::runtime_error("the information dialog could not be made");
  if (!line.png.empty()) {
    // Drawing takes the dialog before it is created; only the printing path below calls Create and
    // Destroy itself.
    admin::RenderDialog(*dialog, {}, line.png);
    out << "Information on " << line.words[1] << ": drawn to " << line.png << "\n";
    return kExitOk;
  }
  if (!dialog->Create()) throw std::runtime_error("the information dialog could not be made");
  char label[600] = {};
  list.viewer->GetName(label, sizeof label, row);
  out << "Information on " << label << "\n";
  PrintPrinterInfo(*dialog, line.printers == NVInstalled, out);
  dialog->Destroy(IDCANCEL);
  return kExitOk;
}

// The move, copy or reorder dialog of the job, as the job viewer opens it: answered by the
// script or drawn; *save when the job was moved, copied or given a new place in its queue.
int RunJobDialog(const InfoCommandLine& line, AccessorRef_T accessor, std::ostream& out, std::ostream& err,
                bool* save) {
  const std::string& op = line.words[0];
  // The two tests are equal when both options are given or neither is, so this demands exactly one
  // of them.
  if (line.script.empty() == line.png.empty()) {
    throw UsageError(op + " PRINTER JOB without a target takes --script FILE or --png FILE");
  }
  std::string error;
  const bool reorder = op == "reorder";
  std::vector<std::string> request = line.words;
  // The shared parser expects a target or place as the last word, so a filler completes the
  // request: move P 12 is parsed as move P 12 -, and reorder P 12 as reorder P 12 1. Only the
  // printer and job number of the result are used here; the real choice is made in the dialog.
  request.push_back(reorder ? "1" : "-");  // the place or target the dialog chooses
  std::optional<admin::JobRequest> job = admin::ParseJobRequest(request, error);
  if (!job) throw UsageError(error);
  admin::PrinterHandle printer(accessor, job->printer);
  HiddenViewer jobs(accessor, NVJobs, printer.get());
  NViewer& v = *jobs.viewer;
  int row = -1;
  for (int r = 0; r < v.GetCount() && row < 0; ++r) {
    unsigned long id = 0;
    if (v.GetJobID(&id, r) == kNVOk && id == job->jobId) row = r;
  }
  if (row < 0) {
    err << "vesk-printers: no job " << job->jobId << " on " << job->printer << "\n";
    return kExitFailed;
  }
  std::optional<owl::UiScript> script;
  if (!line.script.empty()) {
    // The script is loaded and checked before a dialog opens, so a wrong one is refused without
    // touching the job.
    script = owl::UiScript::Load(line.script);
    if (script->HasOpen()) throw UsageError(line.script + ": open: this command opens its dialog itself");
  }
  owl::UiDriver driver;
  // A box the script does not answer returns as closed, as a real box does, and fails the
  // command once the library is done with it.
  driver.CloseUnansweredBoxes();
  const TResId dialogId = reorder          ? TResId(ReorderDlg::kTemplateId)
                          : op == "copy" ? TResId(NMoveCopyDialog::kCopyTemplate)
                                         : TResId(NMoveCopyDialog::kMoveTemplate);
  const int targetId = reorder ? ReorderDlg::kPositionId : NMoveCopyDialog::kTargetId;
  int result = IDCANCEL;
  std::string target;
  bool drawn = false;
  // The handler must be registered before the viewer call below, because it runs inside that call.
  // It leaves its outcome in result, target and drawn, which are read once the call has returned.
  driver.OnDialog(dialogId, [&](owl::UiDriver& d, TDialog& dialog) {
    if (!line.png.empty()) {
      drawn = owl::RenderToPng(dialog, line.png);
      d.Click(IDCANCEL);
      return;
    }
    target = TextOf(dialog, targetId);
    script->RunIn(d, dialog);
    // Unless the script has brought the dialog to its end, result stays IDCANCEL and the command
    // reports a cancellation.
    if (dialog.IsEnding()) result = dialog.GetReturnValue();
    target = TextOf(dialog, targetId);
  });
  const int rc = reorder ? v.ReOrderJob(row) : op == "copy" ? v.CopyJob(row) : v.MoveJob(row);
  // An answer still pending means the dialog never opened and the handler did not run.
  if (driver.PendingAnswers() > 0) driver.DropLastAnswer();
  // The order decides which error the user sees: a script failure first, then an unanswered box,
  // and only then the general message for the viewer's result.
  if (script) script->ThrowIfFailed();
  driver.ThrowIfBoxesClosed();
  if (rc != kNVOk) throw std::runtime_error("the " + op + " dialog could not be opened");
  if (!line.png.empty()) {
    if (!drawn) throw std::runtime_error("could not write " + line.png);
    out << "The " << op << " dialog of job " << job->jobId << ": drawn to " << line.png << "\n";
    return kExitOk;
  }
  if (result != IDOK) {
    out << "The " << op << " of job " << job->jobId << " was cancelled; nothing changed\n";
    return kExitOk;
  }
  if (reorder) {
    // The place the queue now gives the job, as the job list shows it.
    v.Refresh(1);
    // Rows count from 0 and places from 1, so a job found in row 2 is at position 3. If the job is
    // no longer listed, target keeps the text read from the dialog.
    for (int r = 0; r < v.GetCount(); ++r) {
      unsigned long id = 0;
      if (v.GetJobID(&id, r) == kNVOk && id == job->jobId) target = std::to_string(r + 1);
    }
    out << "Moved job " << job->jobId << " on " << job->printer << " to position " << target << "\n";
  } else {
    out << (op == "copy" ? "Copied" : "Moved") << " job " << job->jobId << " on " << job->printer << " to "
        << target << "\n";
  }
  *save = true;
  return kExitOk;
}

// One row per command. The access decides how the world is opened and also how strictly the word
// count is matched when the row is chosen.
struct InfoCommand {
  const char* word;
  size_t words;  // with the command word
  StateAccess access;
  // Returns the exit status; sets *save when the world changed.
  int (*run)(const InfoCommandLine&, AccessorRef_T, std::ostream&, std::ostream&, bool* save);
};

constexpr InfoCommand kInfoCommands[] = {
    {"info", 2, StateAccess::kRead, RunInfo},
    {"move", 3, StateAccess::kWrite, RunJobDialog},
    {"copy", 3, StateAccess::kWrite, RunJobDialog},
    {"reorder", 3, StateAccess::kWrite, RunJobDialog},
};

}  // namespace

std::optional<int> RunInfoCommand(const InfoCommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.words.empty()) return std::nullopt;
  const InfoCommand* command = nullptr;
  for (const InfoCommand& c : kInfoCommands) {
    // A read command matches by its word alone, so a wrong count reaches the usage error below.
    // The write commands need the exact count: move P 12 is taken here, while move P 12 Q has four
    // words and yields nullopt, leaving the line to the caller.
    if (line.words[0] == c.word && (line.words.size() == c.words || c.access == StateAccess::kRead)) command = &c;
  }
  if (command == nullptr) return std::nullopt;
  if (line.words.size() != command->words) throw UsageError("usage: info PRINTER [--png FILE]");
  WorldTransaction transaction(false);
  // The world is opened before the session and library start, and the print server is taken last
  // because its queues go into that world. Destruction runs the other way, so the server is let go
  // first.
  transaction.Open(line.world, line.state, command->access);
  for (const std::string& note : transaction.Notes()) err << "vesk-printers: note: " << note << "\n";
  admin::AdminSession session;
  admin::StartedLibrary library;
  admin::IppServerScope ipp("vesk-printers");
  if (!ipp.Use(line.ipp, err)) return kExitFailed;
  bool save = false;
  const int status = command->run(line, session.Accessor(), out, err, &save);
  // Three things must hold for a commit: the command succeeded, it changed something, and no print
  // server is in use. An exception skips this line as well.
  if (status == kExitOk && save && !ipp.Used()) transaction.Commit();
  return status;
}

}  // namespace vesk::printers

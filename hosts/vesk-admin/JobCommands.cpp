/*
 * Shows a printer's jobs and carries out operations on them through the library's job viewer,
 * placed in a window that is never shown. RunJobCommand parses the request, opens the world for
 * reading or writing and starts a session, then calls ShowJobs or RunJobOperation. Both start the
 * library if needed, open the printer and build a JobView, whose rows are what the viewer's
 * methods work on. A job number must therefore first be turned into a row. The viewer's questions
 * are answered by GivenPosition instead of a dialog.
 */
#include "JobCommands.h"

#include <cstdlib>
#include <memory>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ConfigOptions.h"
#include "ViewerTable.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/NViewer.h"
#include "win/MessageBox.h"

namespace vesk::admin {

const char* const kJobOperations =
    "pause|resume|cancel|reprint|promote|interrupt PRINTER JOB, reorder PRINTER JOB POSITION, "
    "move|copy PRINTER JOB TARGET";

namespace {

// The reorder "dialog" of a command line: it answers with the position it was given.
class GivenPosition : public NViewerJobDialogs {
 public:
  explicit GivenPosition(int position) : position_(position) {}
  // Called by the viewer during ReOrderJob, which is the moment the permitted range becomes known.
  // With position 9 and a range of 1 to 4 it sets refused_, leaves *newPosition alone and returns
  // false; the caller then reads the limits for its message.
  bool Reorder(NViewer&, const char*, int, int lowest, int highest, int* newPosition) override {
    lowest_ = lowest;
    highest_ = highest;
    // Outside what the dialog would let the user choose: as if Cancel was pressed.
    refused_ = position_ < lowest || position_ > highest;
    if (refused_) return false;
    *newPosition = position_;
    return true;
  }
  int MoveOrCopy(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char*, const char*,
                 int) override {
    return kNVNoDialog;
  }
  bool JobDetails(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char*, const char*,
                  const std::tm&, uint32_t) override {
    return false;
  }
  bool JobProperties(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, uint32_t,
                     const char*) override {
    return false;
  }
  int lowest_ = 0;
  int highest_ = 0;
  // Tells a position out of range from other reasons for which ReOrderJob may fail.
  bool refused_ = false;

 private:
  int position_;
};

// A job viewer of one printer in a window of its own that is never shown.
struct JobView {
  // The frame gets its size before Create, and the filter is set before Refresh so that the rows
  // read are already the filtered ones. If the set-up fails the constructor throws, and the
  // destructor below does not run.
  JobView(AccessorRef_T accessor, CvDPRef_T printer, uint32_t filter) : frame(nullptr, "Jobs") {
    frame.Attr.W = 960;
    frame.Attr.H = 400;
    viewer = new NViewer(accessor, &frame, 102, 0, 0, 960, 400, kNViewerSingleSel, NVJobs,
                         printer, nullptr);
    if (!viewer->IsSetUp() || !frame.Create()) {
      throw std::runtime_error("the job viewer could not be set up");
    }
    viewer->SetJobFilter(filter);
    viewer->Refresh(1);
  }
  ~JobView() { frame.Destroy(); }
  // Returns the row that shows the job, or -1 when the filter or the queue does not have it. Rows
  // whose number cannot be read are passed over. A row is a position in the current list, so look
  // it up again after a refresh.
  int RowOf(unsigned long id) {
    for (int row = 0; row < viewer->GetCount(); ++row) {
      unsigned long rowId = 0;
      if (viewer->GetJobID(&rowId, row) == kNVOk && rowId == id) return row;
    }
    return -1;
  }
  TWindow frame;
  // Made as a child of the frame and not deleted here.
  NViewer* viewer;
};

std::string Why(AccessorRef_T accessor) {
  char* text = nullptr;
  CreateErrorStringFromLibError(accessor, &text);
  // The text is copied before the library's buffer is freed. An empty or absent text falls back to
  // a general sentence, so the message never ends in nothing.
  std::string why = text != nullptr && text[0] != '\0' ? text : "the print service refused";
  MyFree(text);
  return why;
}

const char* PastTense(const std::string& op) {
  if (op == "pause") return "Paused";
  if (op == "resume") return "Resumed";
  if (op == "cancel") return "Cancelled";
  if (op == "reprint") return "Printing again";
  if (op == "promote") return "Promoted";
  if (op == "interrupt") return "Printing next, interrupting the current job:";
  if (op == "reorder") return "Moved in the queue";
  if (op == "move") return "Moved";
  // Reached by "copy", but also by any operation without a line above, so a new one needs its own
  // text.
  return "Copied";
}

}  // namespace

StartedLibrary::StartedLibrary() {
  // The responder can only be exchanged, not asked for: the console one is put in, and if another
  // was there before, that one goes back. The console responder thus stays only where none was
  // set.
  MessageBoxResponder previous = SetMessageBoxResponder(ConsoleMessageBoxResponder);
  if (previous) SetMessageBoxResponder(std::move(previous));
  if (TheModuleState().started) return;
  if (VeskModuleStartUp(nullptr) == 0) throw std::runtime_error("the library could not be started");
  // Set only when this object did the starting, so a library that was already running is left
  // running by the destructor.
  started_ = true;
}

StartedLibrary::~StartedLibrary() {
  if (started_) VeskModuleShutDown();
}

// Turns "reorder LP 12 3" into operation reorder, printer LP, job 12 and argument "3". On failure
// `error` holds the message and nothing is returned; on success `error` is left as it was.
std::optional<JobRequest> ParseJobRequest(const std::vector<std::string>& words,
                                          std::string& error) {
  static const std::vector<std::string> simple{"pause",   "resume",  "cancel",
                                               "reprint", "promote", "interrupt"};
  static const std::vector<std::string> withArgument{"reorder", "move", "copy"};
  if (words.empty()) {
    error = std::string("a job operation is needed: ") + kJobOperations;
    return std::nullopt;
  }
  JobRequest request;
  request.operation = words[0];
  bool takesArgument = false;
  bool known = false;
  for (const std::string& s : simple) known = known || s == request.operation;
  for (const std::string& s : withArgument) {
    if (s == request.operation) known = takesArgument = true;
  }
  if (!known) {
    error = "unknown job operation " + request.operation + " (" + kJobOperations + ")";
    return std::nullopt;
  }
  // The count includes the operation: 3 words for the simple ones, 4 for those with a position or
  // target.
  if (words.size() != (takesArgument ? 4u : 3u)) {
    error = "usage: " + request.operation + " PRINTER JOB" +
            (request.operation == "reorder" ? " POSITION" : takesArgument ? " TARGET" : "");
    return std::nullopt;
  }
  request.printer = words[1];
  char* end = nullptr;
  request.jobId = std::strtoul(words[2].c_str(), &end, 10);
  if (words[2].empty() || *end != '\0') {
    error = "a job is named by its number, not " + words[2];
    return std::nullopt;
  }
  if (takesArgument) request.argument = words[3];
  if (request.operation == "reorder") {
    const long position = std::strtol(request.argument.c_str(), &end, 10);
    // Only the lower limit can be checked here; the upper one depends on the queue and is checked
    // in GivenPosition::Reorder.
    if (request.argument.empty() || *end != '\0' || position < 1) {
      error = "a position is a number from 1, not " + request.argument;
      return std::nullopt;
    }
  }
  return request;
}

int RunJobOperation(AccessorRef_T accessor, const JobRequest& request, std::ostream& out,
                    std::ostream& err) {
  // The order of these locals matters: the view is destroyed before the printer handle it uses,
  // and the library shuts down last.
  StartedLibrary library;
  PrinterHandle printer(accessor, request.printer);
  JobView view(accessor, printer.get(), kJobFilterAll);
  NViewer& v = *view.viewer;
  const int row = view.RowOf(request.jobId);
  if (row < 0) {
    err << "no job " << request.jobId << " on " << request.printer << "\n";
    return kExitFailed;
  }
  const std::string& op = request.operation;
  int rc = kNVOk;
  if (op == "pause") {
    rc = v.PauseJob(row);
  } else if (op == "resume") {
    rc = v.ResumeJob(row);
  } else if (op == "cancel") {
    rc = v.CancelJob(row, 0);
  } else if (op == "reprint") {
    rc = v.ReprintJob(row);
  } else if (op == "promote") {
    rc = v.PromoteJob(row);
  } else if (op == "interrupt") {
    rc = v.InteruptJob(row);
  } else if (op == "reorder") {
    GivenPosition dialog(std::atoi(request.argument.c_str()));
    v.SetJobDialogs(&dialog);
    rc = v.ReOrderJob(row);
    // The dialog object ends with this branch, so the viewer must let go of it first.
    v.SetJobDialogs(nullptr);
    // Asked before the result code, so the user sees the permitted range instead of a bare viewer
    // result.
    if (dialog.refused_) {
      err << "job " << request.jobId << " can go to positions " << dialog.lowest_ << " to "
          << dialog.highest_ << " only\n";
      return kExitFailed;
    }
  } else {
    PrinterHandle target(accessor, request.argument);
    void* job = nullptr;
    if (op == "move") {
      rc = v.MoveJob(target.get(), &job, row);
    } else {
      void* copy = nullptr;
      rc = v.CopyJob(&copy, target.get(), row);
      // A reference to the new job is released whenever one came back, whether or not the copy
      // succeeded.
      if (copy != nullptr) {
        CvDPRef_T ref = static_cast<CvDPRef_T>(copy);
        CvDPJobReleaseRef(accessor, &ref);
      }
    }
  }
  if (rc != kNVOk) {
    // Only a refusal by the print service leaves an error in the accessor that Why can put into
    // words; other codes are shown as numbers.
    err << op << " of job " << request.jobId << " on " << request.printer << " failed: "
        << (rc == kNVRefused ? Why(accessor) : "viewer result " + std::to_string(rc)) << "\n";
    return kExitFailed;
  }
  out << PastTense(op) << " job " << request.jobId << " on " << request.printer;
  if (op == "move" || op == "copy") out << " to " << request.argument;
  if (op == "reorder") out << ", now at position " << request.argument;
  out << "\n";
  return kExitOk;
}

int ShowJobs(AccessorRef_T accessor, const std::string& printer, bool mine, std::ostream& out,
             std::ostream&) {
  StartedLibrary library;
  PrinterHandle held(accessor, printer);
  JobView view(accessor, held.get(), mine ? kJobFilterMine : kJobFilterAll);
  ViewerTable table = ReadViewerTable(*view.viewer);
  Report report(out);
  report.Value("printer", printer, "Jobs on " + printer + " (" + std::to_string(table.rows.size()) + ")");
  // The title row always goes into the data, so an empty queue still yields the column names,
  // while the readable table is left out.
  std::vector<std::vector<std::string>> rows{table.titles};
  rows.insert(rows.end(), table.rows.begin(), table.rows.end());
  if (!table.rows.empty()) report.Line(FormatViewerTable(table).substr(0, FormatViewerTable(table).size() - 1));
  report.Data("jobs", rows);
  report.End();
  return kExitOk;
}

std::optional<int> RunJobCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err) {
  const std::string& command = line.words[0];
  return RunReportingErrors(command, err, [&]() -> int {
    const bool mine = line.Has("--mine");
    // Without the command word, the first word is the printer for "jobs" and the operation for
    // "job".
    std::vector<std::string> words(line.words.begin() + 1, line.words.end());
    std::string error;
    std::optional<JobRequest> request;
    if (command != "jobs") {
      // Parsed before the world is opened, so a malformed request ends as a usage error with
      // nothing loaded for writing.
      request = ParseJobRequest(words, error);
      if (!request) throw UsageError(error);
    }
    OpenAdminWorld(line.world, line.state,
                   command == "jobs" ? StateAccess::kRead : StateAccess::kWrite);
    AdminSession session;
    if (command == "jobs") return ShowJobs(session.Accessor(), words[0], mine, out, err);
    return RunJobOperation(session.Accessor(), *request, out, err);
  });
}

// The three "job" entries follow the word counts of ParseJobRequest. A new operation has to be
// added here, to its lists, to kJobOperations, to PastTense and to the chain in RunJobOperation,
// where an unknown one would be run as a copy.
std::vector<CommandVerb> JobCommandVerbs() {
  return {{"jobs", {}, "PRINTER", "a printer's jobs as the job viewer shows them", {"--mine"}},
          {"job", {"pause", "resume", "cancel", "reprint", "promote", "interrupt"}, "PRINTER JOB",
           "a job operation, as the job viewer's buttons do it"},
          {"job", {"reorder"}, "PRINTER JOB POSITION", "moves the job to POSITION (from 1) in the queue"},
          {"job", {"move", "copy"}, "PRINTER JOB TARGET", "moves or copies the job to printer TARGET"}};
}

}  // namespace vesk::admin

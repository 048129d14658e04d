/*
 * Runs the printer tool's command line: parses it, picks one kind of command, and turns the
 * outcome into an exit status. RunPrinters sends install off first, then Parse fills an Options
 * that Run tries in a fixed order: printer operations, the info and dialog commands, job
 * operations, and last the window itself. Changing commands hold a write transaction on the state
 * file and commit only after the handler succeeds. The window path gives its transaction up at
 * once, then draws a PNG, prints a table, or enters Watch, which compares successive snapshots of
 * the viewers until a shared stop flag is set or the window goes.
 */
#include "PrintersCommands.h"

#include <strings.h>

#include <algorithm>

#include <cstring>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "world/WorldTransaction.h"
#include "CommandLine.h"
#include "InfoCommands.h"
#include "InstallCommand.h"
#include "IppServerScope.h"
#include "JobCommands.h"
#include "PrinterOpsCommands.h"
#include "PrintersWindow.h"
#include "ViewerTable.h"
#include "module/ExtensionModule.h"
#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"
#include "owl/UiScript.h"
#include "owl/XPresenter.h"
#include "printsvc/CvDPIpp.h"
#include "win/MessageBox.h"
#include "world/LiveQueues.h"
#include "world/StateFileWatcher.h"
#include "world/WorldRegistry.h"

namespace vesk::printers {

namespace {

using admin::kExitFailed;
using admin::kExitOk;
using admin::kExitUsage;

// Options are spelled out here by hand, so a new one needs a line here and a branch in Parse. The
// table's operations are appended by Usage.
constexpr const char* kUsage =
    "Usage: vesk-printers [--world FILE] [--state FILE] [--agents|--directory]\n"
    "                     [--view icons|table] [--png FILE] [--watch]\n"
    "       vesk-printers [OPTIONS] jobs PRINTER [--mine]\n"
    "       vesk-printers [--world FILE] [--state FILE] OPERATION PRINTER JOB [ARGUMENT]\n"
    "       vesk-printers [--world FILE] [--state FILE] install [--script FILE | --png FILE [--expanded]]\n"
    "       vesk-printers [OPTIONS] info PRINTER [--png FILE]\n"
    "       vesk-printers [OPTIONS] move|copy|reorder PRINTER JOB --script FILE|--png FILE\n\n"
    "Shows your printers and the documents waiting on them.\n\n"
    "  (no command)       the printers' table\n"
    "  jobs PRINTER       the documents waiting on PRINTER (--mine: only yours)\n"
    "  OPERATION          pause, resume, cancel, reprint, promote, interrupt PRINTER JOB;\n"
    "                     reorder PRINTER JOB POSITION; move, copy PRINTER JOB TARGET\n"
    "  install            the printer selection: install, remove, configure printers and\n"
    "                     choose the default (--script runs a UI script in it)\n"
    "  info PRINTER       what the printer's information dialog shows (--png: the dialog)\n"
    "  move|copy|reorder PRINTER JOB\n"
    "                     without a target or position: the move, copy or reorder dialog,\n"
    "                     answered by --script FILE (a UI script; OK does it) or drawn to --png\n\n"
    "  --agents           the printer agents on the network instead of your printers\n"
    "  --directory        the printers published in the directory\n"
    "  --view icons|table the view shown in --png and --watch (default table)\n"
    "  --png FILE         render the window to FILE\n"
    "  --watch            keep the window live, print each change, end with Ctrl-C\n"
    "  --headless         never open the window on the display ($DISPLAY)\n"
    "  --ipp URI          the printers and jobs of the print server at URI (ipp://HOST:PORT/);\n"
    "                     nothing is saved then: the server keeps its own\n"
    "  --world FILE       read the world from FILE instead of the saved or shipped one\n"
    "  --state FILE       where changes are saved (default: $XDG_STATE_HOME/vesk/world.json)\n";

// The printer operations, one line each; the usage text lists them from here.
const std::vector<PrinterCommand>& PrinterCommands() {
  // Built once and never changed, which lets FindPrinterCommand hand out pointers into it that
  // stay valid for the whole run. The number in each row counts the command word itself: 2 for
  // pause means "pause PRINTER" and nothing longer.
  static const std::vector<PrinterCommand> table{
      {"configure", "configure PRINTER [--script FILE|--png FILE]", "the printer's configuration", false, false, 0, RunConfigureCommand},
      {"default", "default PRINTER", "make PRINTER your default printer", false, false, 0, RunDefaultCommand},
      {"setup", "setup PRINTER", "the set-up of PRINTER's driver", false, false, 0, RunSetupCommand},
      {"delete", "delete PRINTER... --yes|--script FILE", "remove printers from this workstation", true, false, 0, RunDeleteCommand},
      {"print", "print PRINTER FILE", "print FILE on PRINTER as a new job", false, true, 0, RunPrintCommand},
      {"pause", "pause PRINTER", "stop PRINTER printing (its jobs wait)", false, true, 2, RunPausePrinterCommand},
      {"resume", "resume PRINTER", "let PRINTER print again", false, true, 2, RunResumePrinterCommand},
  };
  return table;
}

// Gives null when the words are not a printer operation, and Run then goes on to the other kinds.
// For example, "pause lp1" has 2 words and matches, while "pause lp1 12" has 3, matches no row and
// ends up with ParseJobRequest.
const PrinterCommand* FindPrinterCommand(const std::vector<std::string>& words) {
  if (words.empty()) return nullptr;
  for (const PrinterCommand& c : PrinterCommands()) {
    // pause and resume with a job are the job operations.
    if (words[0] == c.word && (c.words == 0 || words.size() == c.words)) return &c;
  }
  return nullptr;
}

std::string Usage() {
  std::string text = kUsage;
  text += "\nPrinter operations:\n";
  for (const PrinterCommand& c : PrinterCommands()) {
    std::string usage = std::string("  ") + c.usage;
    // Summaries line up at column 50, with at least two spaces before them. "  default PRINTER" is
    // 17 characters and is padded to 50; a usage of 49 or more pushes its own summary to the right
    // instead.
    usage.resize(std::max<size_t>(usage.size() + 2, 50), ' ');
    text += usage + c.summary + "\n";
  }
  return text;
}

// An empty string means that the option was not given. Parse keeps to this by refusing empty
// values, and Run tests the strings for emptiness to choose its path.
struct Options {
  std::string world;
  std::string state;
  WindowOptions window;
  std::string png;
  std::string script;
  std::string ipp;
  bool watch = false;
  bool headless = false;
  bool help = false;
  bool yes = false;
  std::vector<std::string> words;
};

// Reads the arguments from left to right, then checks which options go together once the command
// words are known, so options may stand before or after them. On failure it returns nothing and
// leaves the reason in error. A repeated option replaces the earlier value, and of --agents and
// --directory the last one wins.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // "--world=FILE" and "--state=FILE", as the administrator host takes them.
    for (const char* flag : {"--world=", "--state="}) {
      // Something must follow the equals sign: a bare "--world=" is not taken here and ends as an
      // unknown option. The third character tells the two flags apart, 'w' for the world and 's'
      // for the state.
      if (a.starts_with(flag) && a.size() > std::strlen(flag)) {
        (flag[2] == 'w' ? o.world : o.state) = a.substr(std::strlen(flag));
        // An emptied argument marks it as used up; the check after this loop then skips it.
        a.clear();
      }
    }
    if (a.empty()) continue;
    // Takes the argument after the option and moves i past it, so that the loop does not read the
    // value again as a command word. A last option with nothing after it, or with an empty value,
    // is an error.
    auto value = [&](std::string& slot) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      slot = args[++i];
      return true;
    };
    if (a == "--world" || a == "--state" || a == "--png" || a == "--script" || a == "--ipp") {
      if (!value(a == "--world"   ? o.world
                 : a == "--state" ? o.state
                 : a == "--png"   ? o.png
                 : a == "--ipp"   ? o.ipp
                                  : o.script)) {
        return std::nullopt;
      }
    } else if (a == "--yes") {
      o.yes = true;
    } else if (a == "--view") {
      std::string view;
      if (!value(view)) return std::nullopt;
      if (view != "icons" && view != "table") {
        error = "--view takes icons or table, not " + view;
        return std::nullopt;
      }
      o.window.view = view == "icons" ? NVIconView : NVTableView;
    } else if (a == "--agents") {
      o.window.printers = NVAgents;
    } else if (a == "--directory") {
      o.window.printers = NVDirectory;
    } else if (a == "--mine") {
      o.window.jobFilter = kJobFilterMine;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a.starts_with("--")) {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      o.words.push_back(a);
    }
  }
  if (!o.words.empty() && o.words[0] == "jobs") {
    if (o.words.size() != 2) {
      error = "usage: jobs PRINTER [--mine]";
      return std::nullopt;
    }
    // This name is what later marks the jobs command: Run checks selectPrinter, not the word, when
    // it looks for the printer and chooses what to print.
    o.window.selectPrinter = o.words[1];
  } else if (o.window.jobFilter != kJobFilterAll) {
    error = "--mine goes with jobs PRINTER";
    return std::nullopt;
  }
  // Null here covers the plain window and jobs as well as the job operations, so the checks below
  // refuse --yes for all of these.
  const PrinterCommand* command = FindPrinterCommand(o.words);
  // These words may carry a --script although they are not in the command table. Whether the
  // script is really used is settled later, by RunInfoCommand and the check after it in Run.
  const bool dialogCommand =
      !o.words.empty() && (o.words[0] == "move" || o.words[0] == "copy" || o.words[0] == "reorder" || o.words[0] == "info");
  if (o.yes && command == nullptr) {
    error = "--yes goes with the printer operations";
    return std::nullopt;
  }
  if (!o.script.empty() && command == nullptr && !dialogCommand) {
    error = "--script goes with the printer operations and with move, copy or reorder PRINTER JOB";
    return std::nullopt;
  }
  if (command != nullptr && o.watch) {
    error = "--watch goes with the window and jobs PRINTER";
    return std::nullopt;
  }
  return o;
}

void ReportExtensionProblems(std::ostream& err) {
  for (const std::string& problem : VeskExtensionProblems()) {
    err << "vesk-printers: extension " << problem << "\n";
  }
  // Clearing after printing keeps a problem from being reported twice.
  VeskClearExtensionProblems();
}

// What the window shows, for telling changes apart.
struct Look {
  admin::ViewerTable printers;
  admin::ViewerTable jobs;
  std::string jobsPrinter;
};

// Takes one snapshot of the window. A window without a jobs viewer gives an empty jobs table,
// which compares and prints like a queue with no rows.
Look LookAt(PrintersWindow& window) {
  Look look;
  look.printers = admin::ReadViewerTable(window.Printers());
  if (window.Jobs() != nullptr) look.jobs = admin::ReadViewerTable(*window.Jobs());
  look.jobsPrinter = window.JobsPrinter();
  return look;
}

void PrintLook(const Look& look, bool withJobs, std::ostream& out) {
  out << "Printers (" << look.printers.rows.size() << ")\n";
  if (!look.printers.rows.empty()) out << admin::FormatViewerTable(look.printers);
  if (!withJobs) return;
  out << "\nJobs on " << (look.jobsPrinter.empty() ? "(no printer)" : look.jobsPrinter) << " ("
      << look.jobs.rows.size() << ")\n";
  if (!look.jobs.rows.empty()) out << admin::FormatViewerTable(look.jobs);
}

// Sets the flag and does nothing else, because very little is allowed inside a signal handler. The
// loop in Watch notices the flag and does the printing and the stopping.
extern "C" void StopWatching(int) { WatchStopRequested().store(true); }

// Prints the window's state once, then loops: handle messages, take in outside changes, and report
// what differs from the previous look. A null display means watching without a window on screen.
// An empty statePath means that there is no file to follow, as with a print server.
int Watch(PrintersWindow& window, const std::filesystem::path& statePath, std::ostream& out,
          std::ostream& err, owl::TXPresenter* display) {
  owl::TMessageQueue& queue = owl::TMessageQueue::Current();
  StateFileWatcher watcher(statePath);
  // Passing an error code keeps create_directories from throwing; a folder that cannot be made
  // does not end the watch.
  std::error_code ec;
  // The state file may not exist yet: its folder is watched for it.
  if (!statePath.empty()) std::filesystem::create_directories(statePath.parent_path(), ec);
  if (!statePath.empty() && !watcher.Start([] {})) {
    err << "vesk-printers: changes saved by other programs will not show: " << watcher.LastError()
        << "\n";
  }
  if (!CvDPIppInUse()) LiveQueues::Start();  // a print server moves its own queues
  // The earlier handlers are kept and put back after the loop, so Ctrl-C gets its former effect
  // again once watching ends.
  auto previousInt = std::signal(SIGINT, StopWatching);
  auto previousTerm = std::signal(SIGTERM, StopWatching);
  // This first look is the baseline. The loop reports only what changes after it.
  Look before = LookAt(window);
  PrintLook(before, true, out);
  out << (display != nullptr ? "\nShowing the window; closing it or Ctrl-C ends.\n" : "\nWatching; Ctrl-C ends.\n")
      << std::flush;
  auto lastCatchUp = std::chrono::steady_clock::now();
  while (!WatchStopRequested().load()) {
    MSG msg;
    // The wait is short so that a quiet queue still lets the loop come round to the stop flag, the
    // state file and the queues.
    if (queue.Wait(msg, 50)) queue.Dispatch(msg);
    queue.PumpWaiting();
    // The person closed the window, or the display went away: the saved state is whatever
    // the operations saved, so there is nothing to lose here.
    if (!window.IsWindow()) break;
    // Both ways out come before the viewers are read below, since a closed window has no tables to
    // look at.
    if (display != nullptr && display->DisplayLost()) {
      err << "vesk-printers: the display went away; stopping\n";
      break;
    }
    // The callback given to Start does nothing, so saved changes are taken in here, on the loop's
    // own thread and between messages, not in the middle of one.
    watcher.ApplyPending();
    const auto now = std::chrono::steady_clock::now();
    // The loop may turn much faster than this when messages arrive; the queues are still caught up
    // at most four times a second. The steady clock keeps the interval right when the system time
    // is changed.
    if (now - lastCatchUp >= std::chrono::milliseconds(250)) {
      LiveQueues::CatchUp();
      lastCatchUp = now;
    }
    // Handles whatever the two steps above left in the queue, so that the look below shows their
    // result in this round.
    queue.PumpWaiting();
    window.UpdateJobButtons();
    Look after = LookAt(window);
    // When another printer was selected, the two job tables belong to different queues, and
    // comparing them would report one queue's jobs as gone and the other's as new. One line is
    // printed instead, and the next round compares like with like.
    if (after.jobsPrinter != before.jobsPrinter) {
      out << "jobs: now showing " << after.jobsPrinter << "\n";
    } else {
      for (const std::string& line : admin::TableChanges(before.jobs, after.jobs)) {
        out << "jobs on " << after.jobsPrinter << ": " << line << "\n";
      }
    }
    for (const std::string& line : admin::TableChanges(before.printers, after.printers)) {
      out << "printers: " << line << "\n";
    }
    out << std::flush;
    // The new look becomes the baseline, so each change is printed once.
    before = std::move(after);
  }
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  LiveQueues::Stop();
  watcher.Stop();
  out << "Stopped watching.\n";
  // A signal, a closed window and a lost display all count as a normal end.
  return kExitOk;
}

// The display the window goes on: $DISPLAY unless --headless. Without one the tool goes on
// headless and says so in one line.
std::unique_ptr<owl::TXPresenter> OpenDisplay(const Options& o, std::ostream& err) {
  // Null is not a failure for the caller: Run then watches without a window if --watch was given,
  // and otherwise prints the tables and ends.
  if (o.headless) return nullptr;
  std::string why;
  std::unique_ptr<owl::TXPresenter> display = owl::TXPresenter::Connect(nullptr, why);
  if (!display) err << "vesk-printers: " << why << "; running without a window\n";
  return display;
}

// A printer operation is one transaction on the state file: it runs on the window's printer
// rows and reports what it did only once the change is saved.
int RunPrinterCommand(const PrinterCommand& command, const Options& o, std::ostream& out,
                      std::ostream& err) {
  // Refused before the transaction is opened, so the state file is not touched. "delete" stops
  // here with --ipp, while "print" and "pause PRINTER" go on.
  if (!o.ipp.empty() && !command.onServer) {
    err << "vesk-printers: " << command.word
        << " is not supported on a print server (--ipp): " << command.summary
        << " is this workstation's, and the server keeps its queues itself\n";
    return kExitFailed;
  }
  WorldTransaction transaction(false);
  // Opened for writing before the window reads any rows. Leaving this function without Commit
  // leaves the change unsaved.
  transaction.Open(o.world, o.state, StateAccess::kWrite);
  for (const std::string& note : transaction.Notes()) err << "vesk-printers: note: " << note << "\n";
  admin::AdminSession session;
  admin::StartedLibrary library;
  admin::IppServerScope ipp("vesk-printers");
  if (!ipp.Use(o.ipp, err)) return kExitFailed;
  WindowOptions options = o.window;
  // Only delete takes several printers, so only its window lets several rows be selected.
  options.multiSelect = command.multipleRows;
  PrintersWindow window(session.Accessor(), options);
  if (!window.Create()) throw std::runtime_error("the window could not be made");
  // Destroys the window on every way out, including the early returns and exceptions below. It is
  // declared after the window, so it runs before the window's own destructor and while the session
  // still exists.
  struct Close {
    PrintersWindow& window;
    ~Close() { window.Destroy(); }
  } close{window};
  // Handlers write here instead of to out, so a success message cannot appear before the change is
  // saved.
  std::ostringstream report;
  // Drops the command word: "delete a b" passes on "a" and "b". There is always a first word to
  // skip, because the command was found by it.
  PrinterOpRun run{session.Accessor(), window, {o.words.begin() + 1, o.words.end()}, o.script, o.png,
                   o.yes, report, err};
  int status = kExitFailed;
  try {
    status = command.run(run);
  } catch (const owl::UiScriptError& e) {
    // Rethrown as a standard exception, so RunPrinters prints the script's message and ends with
    // kExitFailed.
    throw std::runtime_error(e.what());
  } catch (const admin::NotFoundError& e) {
    err << "vesk-printers: " << e.what() << "\n";
    return kExitFailed;
  }
  // A failed handler leaves before Commit: nothing is saved and its report is dropped, while
  // anything it wrote to err has already been shown.
  if (status != kExitOk) return status;
  // Commit comes before the report is printed; if it throws, the report is never shown. With a
  // print server in use there is nothing of the world to save.
  if (!ipp.Used()) transaction.Commit();
  out << report.str();
  return kExitOk;
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
  // Must come before the job operations, which share the words pause and resume.
  if (const PrinterCommand* command = FindPrinterCommand(o.words)) {
    return RunPrinterCommand(*command, o, out, err);
  }
  // An empty result means that the words were not for it, and the search for a command goes on.
  if (auto status = RunInfoCommand({o.words, o.world, o.state, o.png, o.script, o.window.printers, o.ipp}, out, err)) return *status;
  if (!o.script.empty()) throw admin::UsageError("--script goes with move, copy or reorder PRINTER JOB");
  const bool operation = !o.words.empty() && o.words[0] != "jobs";
  std::optional<admin::JobRequest> request;
  if (operation) {
    std::string error;
    // Parsed before the transaction is opened, so a mistyped operation ends with a usage error
    // without locking the state file.
    request = admin::ParseJobRequest(o.words, error);
    if (!request) throw admin::UsageError(error);
  }
  // A job operation is one transaction on the state file: locked, changed, saved once. The
  // window only reads, and lets go of the file at once, so that other programs may save
  // while it watches.
  auto transaction = std::make_unique<WorldTransaction>(false);
  transaction->Open(o.world, o.state, operation ? StateAccess::kWrite : StateAccess::kRead);
  // Kept now because the window path drops the transaction below, yet the window and Watch still
  // need the path.
  const std::filesystem::path statePath = transaction->StatePath();
  for (const std::string& note : transaction->Notes()) err << "vesk-printers: note: " << note << "\n";
  admin::AdminSession session;
  admin::StartedLibrary library;
  // With a print server, its printers and jobs are served instead of the world's, and
  // nothing of them is saved: the server keeps its own.
  admin::IppServerScope ipp("vesk-printers");
  if (!ipp.Use(o.ipp, err)) return kExitFailed;
  if (operation) {
    const int status = admin::RunJobOperation(session.Accessor(), *request, out, err);
    // A job operation that fails returns its status with nothing committed.
    if (status == kExitOk && o.ipp.empty()) transaction->Commit();
    return status;
  }
  transaction.reset();
  WindowOptions windowOptions = o.window;
  windowOptions.statePath = statePath;
  PrintersWindow window(session.Accessor(), windowOptions);
  if (!window.Create()) throw std::runtime_error("the window could not be made");
  int status = kExitOk;
  // The window tells which printer's jobs it really shows; a name other than the one asked for
  // means that there is no such printer in this view. Case does not matter, so "LP1" finds "lp1".
  if (!o.window.selectPrinter.empty() &&
      strcasecmp(window.JobsPrinter().c_str(), o.window.selectPrinter.c_str()) != 0) {
    err << "vesk-printers: no printer " << o.window.selectPrinter << " among "
        << (o.window.printers == NVAgents      ? "the printer agents"
            : o.window.printers == NVDirectory ? "the directory's printers"
                                               : "your printers (--agents lists the others)")
        << "\n";
    // Only the status is set, so the clean-up at the end still runs.
    status = kExitFailed;
  } else if (!o.png.empty()) {
    if (!owl::RenderToPng(window, o.png)) {
      err << "vesk-printers: could not write " << o.png << "\n";
      status = kExitFailed;
    } else {
      out << "wrote " << o.png << "\n";
    }
  } else if (std::unique_ptr<owl::TXPresenter> display = OpenDisplay(o, err); display || o.watch) {
    // The display can still be null here, when --watch was given with --headless or no display
    // could be reached.
    if (display) {
      // A person answers the message boxes, however long that takes.
      owl::TMessageQueue::Current().SetWatchdogMs(24LL * 3600 * 1000);
      display->Show(window);
    }
    // With a print server the path is left empty, so Watch does not follow the state file, which
    // has no part in what is shown.
    status = Watch(window, o.ipp.empty() ? statePath : std::filesystem::path(), out, err,
                   display.get());
  } else {
    Look look = LookAt(window);
    // Without a jobs command only the printers are listed, followed by the extensions' menu
    // commands if there are any.
    if (o.window.selectPrinter.empty()) {
      PrintLook(look, false, out);
      if (!window.ExtensionMenus().empty()) {
        out << "\nCommands from printer makers' extensions\n";
        std::vector<std::vector<std::string>> rows;
        for (const PrintersWindow::ExtensionMenu& m : window.ExtensionMenus()) {
          rows.push_back({m.printer, m.text});
        }
        out << admin::Columns(rows, 2);
      }
    } else {
      out << "Jobs on " << look.jobsPrinter << " (" << look.jobs.rows.size() << ")\n";
      if (!look.jobs.rows.empty()) out << admin::FormatViewerTable(look.jobs);
    }
  }
  ReportExtensionProblems(err);
  window.Destroy();
  return status;
}

}  // namespace

// Lies outside the unnamed namespace, so other code can end a watch without sending a signal. If
// the flag is set before Watch begins its loop, Watch prints its first look and then stops.
std::atomic<bool>& WatchStopRequested() {
  static std::atomic<bool> stop{false};
  return stop;
}

int RunPrinters(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Tested on the raw arguments before Parse, because install has options of its own, such as
  // --expanded, that Parse would refuse as unknown.
  if (IsInstallCommand(args)) {
    if (std::find(args.begin(), args.end(), "--ipp") != args.end()) {
      // Printers are installed on a server by its administrator, with the server's tools.
      err << "vesk-printers: install is not supported on a print server (--ipp): its queues "
             "are all shown as your printers already\n";
      return kExitFailed;
    }
    return RunInstall(args, out, err);
  }
  std::string error;
  std::optional<Options> options = Parse(args, error);
  if (!options) {
    // A command line that Parse refuses gets the full usage text; a UsageError thrown later, from
    // Run, prints only its message. Both end with kExitUsage.
    err << "vesk-printers: " << error << "\n" << Usage();
    return kExitUsage;
  }
  if (options->help) {
    out << Usage();
    return kExitOk;
  }
  try {
    // Run reports trouble partly by status and partly by exception, such as the runtime_error for
    // a window that could not be made. The handlers below turn the exceptions into a message on
    // err and an exit status.
    return Run(*options, out, err);
  } catch (const admin::UsageError& e) {
    err << "vesk-printers: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "vesk-printers: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace vesk::printers

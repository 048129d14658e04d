/*
 * Opens the profiles dialog on a queued job, a printer's defaults or a named configuration, then
 * renders it to a PNG, runs a UI script in it or shows it on a display. RunConfigure settles the
 * output mode first, then starts the library, opens the world and a session, and passes the
 * printer and target options on as plain words. WithProfilesDialog parses those words with
 * TakeTarget, takes the references it needs, builds the dialog and lends it to a callback. The
 * references outlive the dialog, and the library outlives the session.
 */
#include "ConfigureCommand.h"

#include <memory>
#include <ostream>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ConfigOptions.h"
#include "DialogRun.h"
#include "LibraryRun.h"
#include "config_dialogs/TProfilesDialog.h"
#include "owl/MessageQueue.h"
#include "owl/UiScript.h"
#include "owl/XPresenter.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "win/WinMessages.h"

namespace vesk::admin {

namespace {

constexpr const char* kUsage =
    "usage: configure PRINTER [--config NAME | --defaults | --job ID] [--tab N] [--png FILE | --script FILE | --headless]";

// The administrator may change everything the dialog offers.
constexpr uint16_t kAllRights = 0xFFFF;

// TakeTarget sets at most one of these. With none set, config stays empty and WithProfilesDialog
// falls back to the printer's first configuration.
struct Target {
  std::string config;
  bool defaults = false;
  std::optional<uint32_t> job;
};

// Takes the target options out of args and leaves the other words there in their order. An unknown
// option is left behind too, for WithProfilesDialog to reject.
Target TakeTarget(std::vector<std::string>& args) {
  Target t;
  std::vector<std::string> rest;
  int chosen = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--defaults") {
      t.defaults = true;
      ++chosen;
    } else if (a == "--config" || a == "--job") {
      // The next word is the value even when it starts with dashes. An empty one is refused, so an
      // empty config later can only mean that no name was given.
      if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(a + " needs a value");
      const std::string& v = args[++i];
      ++chosen;
      if (a == "--config") {
        t.config = v;
      } else {
        // Nine digits at most keep the number within uint32_t: 999999999 passes, while the ten
        // digits of 4294967296 are refused. The digit check also rules out signs and spaces, which
        // std::stoul would accept.
        if (v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) {
          throw UsageError("--job takes a job number, not " + v);
        }
        t.job = static_cast<uint32_t>(std::stoul(v));
      }
    } else {
      rest.push_back(a);
    }
  }
  // Occurrences are counted, not kinds, so --job 3 --job 4 is refused just like --job 3
  // --defaults.
  if (chosen > 1) throw UsageError("give one of --config, --defaults and --job");
  args = rest;
  return t;
}

// The configuration to open when none is named: the printer's first.
std::string FirstConfiguration(AccessorRef_T accessor, CvDPRef_T printer) {
  PrinterConfigList list(accessor, printer, nullptr);
  // A failed read, an empty list and a null first name all give an empty string, which
  // WithProfilesDialog reports as a usage error. The name is copied into the returned string
  // before the list is destroyed.
  if (list.GetList() != 0 || list.GetConfigCount() == 0 || list.GetName(0) == nullptr) return {};
  return list.GetName(0);
}

int RunConfigure(const CommandLineWords& line, std::ostream& out) {
  const DialogRunOptions run = DialogRunOptionsOf(line);
  // The dialog's own options go to WithProfilesDialog, as an open line of a script gives them.
  std::vector<std::string> choice;
  // --defaults is a flag, so its value is not copied; a stray word there would be taken for a
  // second printer name. Conflicting options are passed on as they are, since TakeTarget does the
  // one-of check.
  for (const auto& [name, value] : line.options) {
    if (name != "--defaults" && name != "--config" && name != "--job") continue;
    choice.push_back(name);
    if (name != "--defaults") choice.push_back(value);
  }
  const bool headless = line.Has("--headless");
  if (!run.script.empty() && !run.png.empty()) throw UsageError(kUsage);
  // Neither a PNG nor a script: the dialog goes on the display for a person to use.
  std::unique_ptr<owl::TXPresenter> display;
  if (run.script.empty() && run.png.empty()) {
    // --headless forbids the display, so it needs --png or --script beside it; with either of
    // those it changes nothing.
    if (headless) throw UsageError(kUsage);
    display = OpenDialogDisplay();
  }
  // Usage errors about the output mode are thrown before this point, so they leave the library
  // unstarted and the world unopened. The session is declared after the library and is therefore
  // destroyed before it.
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  OpenAdminWorld(line.world, line.state);
  AdminSession session;
  std::vector<std::string> target = {line.words[1]};
  target.insert(target.end(), choice.begin(), choice.end());
  return WithProfilesDialog(session.Accessor(), target, [&](TPropertyDialog& dialog, const std::string& what) {
    if (!run.png.empty()) {
      // Rendering does not run the dialog, so no OK is pressed and the profiles are not saved on
      // this path.
      RenderDialog(dialog, run.tab, run.png);
      out << "The profiles dialog on " << what << " written to " << run.png << "\n";
    } else if ((display ? RunDialogOnDisplay(dialog, run.tab) : RunDialogScript(dialog, run.tab, run.script)) == IDOK) {
      out << "The profiles dialog on " << what << ": saved\n";
    } else {
      out << "The profiles dialog on " << what << ": cancelled, nothing was written\n";
    }
    // Cancelling is a normal outcome and gives the same exit status as saving.
    return kExitOk;
  });
}

}  // namespace

int WithProfilesDialog(AccessorRef_T accessor, std::vector<std::string> args, const DialogUse& use) {
  Target target = TakeTarget(args);
  for (const std::string& a : args) {
    if (a.starts_with("--")) throw UsageError("unknown option " + a);
  }
  if (args.size() != 1) throw UsageError(kUsage);
  const std::string& printerName = args[0];
  PrinterHandle printer(accessor, printerName);
  CvDPRef_T job = nullptr;
  // Holds job by reference because the job is only looked up further down, and releases it on
  // every way out, exceptions included. Declared after printer and before dialog, so the dialog
  // goes first, then the job, then the printer reference.
  struct ReleaseJob {
    AccessorRef_T accessor;
    CvDPRef_T& job;
    ~ReleaseJob() {
      if (job != nullptr) CvDPJobReleaseRef(accessor, &job);
    }
  } releaseJob{accessor, job};
  std::string what;
  std::unique_ptr<TProfilesDialog> dialog;
  if (target.job) {
    if (int32_t rc = CvDPJobCreateRefBasedOnJobId(accessor, printer.get(), *target.job, &job)) {
      // Only a missing job is the user's mistake and becomes a UsageError; any other refusal is
      // reported as a failed call with its return code.
      if (accessor->errorWord == kCvDPErrNoSuchObject) {
        throw UsageError(printerName + " holds no job " + std::to_string(*target.job));
      }
      ThrowCallFailure(accessor, "CvDPJobCreateRefBasedOnJobId", rc);
    }
    what = "job " + std::to_string(*target.job) + " on " + printerName;
    const std::string caption = std::to_string(*target.job);
    dialog = std::make_unique<TProfilesDialog>(nullptr, accessor, printer.get(), job, kAllRights, caption.c_str(), 0);
  } else if (target.defaults) {
    what = "the defaults of " + printerName;
    dialog = std::make_unique<TProfilesDialog>(nullptr, accessor, printer.get(), kAllRights, nullptr, 0);
  } else {
    if (target.config.empty()) target.config = FirstConfiguration(accessor, printer.get());
    if (target.config.empty()) {
      throw UsageError(printerName + " has no configuration: name one with --config, or use --defaults");
    }
    what = "configuration " + target.config + " of " + printerName;
    dialog = std::make_unique<TProfilesDialog>(nullptr, accessor, printer.get(), kAllRights,
                                               target.config.c_str(), nullptr, 0, 0);
  }
  if (!dialog->IsValid()) throw std::runtime_error("the profiles dialog cannot show " + what);
  // The dialog lives only for this call, so the callback must not keep a pointer or reference to
  // it.
  return use(*dialog, what);
}

// A script error is rethrown as std::runtime_error with its text kept, the type that other
// failures of this command already use when they reach RunReportingErrors.
std::optional<int> RunConfigureCommand(const CommandLineWords& line, std::ostream& out,
                                       std::ostream& err) {
  return RunReportingErrors("configure", err, [&]() -> int {
    try {
      return RunConfigure(line, out);
    } catch (const owl::UiScriptError& e) {
      throw std::runtime_error(e.what());
    }
  });
}

// A new target option listed here must also be copied by RunConfigure into its choice list and
// understood by TakeTarget.
std::vector<CommandVerb> ConfigureCommandVerbs() {
  return {{"configure", {}, "PRINTER",
           "the profiles dialog, populated: render it, or run a UI script in it (OK saves)",
           {"--config", "--defaults", "--job", "--tab", "--png", "--script", "--headless"}, {},
           "[--config NAME|--defaults|--job ID] [--tab N] --png FILE|--script FILE"}};
}

}  // namespace vesk::admin

#include "ConfigureCommand.h"

#include <memory>
#include <ostream>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "DialogRun.h"
#include "LibraryRun.h"
#include "config_dialogs/TProfilesDialog.h"
#include "owl/UiScript.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "win/WinMessages.h"

namespace vesk::admin {

namespace {

constexpr const char* kUsage =
    "usage: configure PRINTER [--config NAME | --defaults | --job ID] [--tab N] (--png FILE | --script FILE)";

// The administrator may change everything the dialog offers.
constexpr uint16_t kAllRights = 0xFFFF;

struct Target {
  std::string config;
  bool defaults = false;
  std::optional<uint32_t> job;
};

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
      if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(a + " needs a value");
      const std::string& v = args[++i];
      ++chosen;
      if (a == "--config") {
        t.config = v;
      } else {
        if (v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) {
          throw UsageError("--job takes a job number, not " + v);
        }
        t.job = static_cast<uint32_t>(std::stoul(v));
      }
    } else {
      rest.push_back(a);
    }
  }
  if (chosen > 1) throw UsageError("give one of --config, --defaults and --job");
  args = rest;
  return t;
}

// The configuration to open when none is named: the printer's first.
std::string FirstConfiguration(AccessorRef_T accessor, CvDPRef_T printer) {
  PrinterConfigList list(accessor, printer, nullptr);
  if (list.GetList() != 0 || list.GetConfigCount() == 0 || list.GetName(0) == nullptr) return {};
  return list.GetName(0);
}

int RunConfigure(std::vector<std::string> args, std::ostream& out) {
  const DialogRunOptions run = TakeDialogRunOptions(args);
  Target target = TakeTarget(args);
  const CommandLineWords line = SplitWorldOptions(args);
  const std::vector<std::string>& w = line.words;
  if (w.size() != 2 || run.script.empty() == run.png.empty()) throw UsageError(kUsage);
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  OpenAdminWorld(line.world, line.state);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  std::u16string name = ToUtf16(w[1]);
  CvDPFullName full{0, name.data(), nullptr};
  CvDPRef_T printer = nullptr;
  if (int32_t rc = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &printer)) {
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw UsageError("no printer " + w[1]);
    ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", rc);
  }
  CvDPRef_T job = nullptr;
  struct Release {
    AccessorRef_T accessor;
    CvDPRef_T& printer;
    CvDPRef_T& job;
    ~Release() {
      if (job != nullptr) CvDPJobReleaseRef(accessor, &job);
      CvDPPrtReleaseRef(accessor, &printer);
    }
  } release{accessor, printer, job};
  std::string what;
  std::unique_ptr<TProfilesDialog> dialog;
  if (target.job) {
    if (int32_t rc = CvDPJobCreateRefBasedOnJobId(accessor, printer, *target.job, &job)) {
      if (accessor->errorWord == kCvDPErrNoSuchObject) {
        throw UsageError(w[1] + " holds no job " + std::to_string(*target.job));
      }
      ThrowCallFailure(accessor, "CvDPJobCreateRefBasedOnJobId", rc);
    }
    what = "job " + std::to_string(*target.job) + " on " + w[1];
    const std::string caption = std::to_string(*target.job);
    dialog = std::make_unique<TProfilesDialog>(nullptr, accessor, printer, job, kAllRights, caption.c_str(), 0);
  } else if (target.defaults) {
    what = "the defaults of " + w[1];
    dialog = std::make_unique<TProfilesDialog>(nullptr, accessor, printer, kAllRights, nullptr, 0);
  } else {
    if (target.config.empty()) target.config = FirstConfiguration(accessor, printer);
    if (target.config.empty()) throw UsageError(w[1] + " has no configuration: name one with --config, or use --defaults");
    what = "configuration " + target.config + " of " + w[1];
    dialog = std::make_unique<TProfilesDialog>(nullptr, accessor, printer, kAllRights, target.config.c_str(),
                                               nullptr, 0, 0);
  }
  if (!dialog->IsValid()) throw std::runtime_error("the profiles dialog cannot show " + what);
  if (!run.png.empty()) {
    RenderDialog(*dialog, run.tab, run.png);
    out << "The profiles dialog on " << what << " written to " << run.png << "\n";
    return kExitOk;
  }
  if (RunDialogScript(*dialog, run.tab, run.script) == IDOK) {
    out << "The profiles dialog on " << what << ": saved\n";
  } else {
    out << "The profiles dialog on " << what << ": cancelled, nothing was written\n";
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunConfigureCommand(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err) {
  if (CommandWord(args, {"--script", "--png", "--tab", "--config", "--job"}) != "configure") return std::nullopt;
  return RunReportingErrors("configure", err, [&]() -> int {
    try {
      return RunConfigure(args, out);
    } catch (const owl::UiScriptError& e) {
      throw std::runtime_error(e.what());
    }
  });
}

std::vector<std::vector<std::string>> ConfigureCommandRows() {
  return {{"configure PRINTER [--config NAME|--defaults|--job ID] [--tab N] --png FILE|--script FILE",
           "the profiles dialog, populated: render it, or run a UI script in it (OK saves)"}};
}

}  // namespace vesk::admin

#include "NotifyEditCommand.h"

#include <ostream>
#include <vector>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "DialogRun.h"
#include "LibraryRun.h"
#include "notify/TNotifyDialog.h"
#include "owl/UiScript.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrt.h"
#include "win/WinMessages.h"

namespace vesk::admin {

namespace {

constexpr const char* kUsage = "usage: notify edit USER PRINTER (--script FILE | --png FILE) [--tab N]";

int RunNotifyEdit(std::vector<std::string> args, std::ostream& out) {
  const DialogRunOptions run = TakeDialogRunOptions(args);
  const CommandLineWords line = SplitWorldOptions(args);
  const std::vector<std::string>& w = line.words;
  if (w.size() != 4 || (run.script.empty() == run.png.empty())) throw UsageError(kUsage);
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  OpenAdminWorld(line.world, line.state);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  std::u16string name = ToUtf16(w[3]);
  CvDPFullName full{0, name.data(), nullptr};
  CvDPRef_T printer = nullptr;
  if (int32_t rc = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &printer)) {
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw UsageError("no printer " + w[3]);
    ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", rc);
  }
  struct Release {
    AccessorRef_T accessor;
    CvDPRef_T ref;
    ~Release() { CvDPPrtReleaseRef(accessor, &ref); }
  } release{accessor, printer};
  std::vector<char> user(w[2].begin(), w[2].end());
  user.push_back('\0');
  // Boxes the dialog shows while it is made are the script's to answer; without one they
  // go to the console.
  TNotifyDialog dialog(nullptr, accessor, printer, user.data(), nullptr);
  if (dialog.IsFailed()) throw std::runtime_error(w[2] + " has no notification settings to edit on " + w[3]);
  if (!run.png.empty()) {
    RenderDialog(dialog, run.tab, run.png);
    out << "Notification settings of " << w[2] << " on " << w[3] << " written to " << run.png << "\n";
    return kExitOk;
  }
  const int result = RunDialogScript(dialog, run.tab, run.script);
  if (result == IDOK) {
    out << "Notification settings of " << w[2] << " on " << w[3] << ": saved\n";
  } else {
    out << "Notification settings of " << w[2] << " on " << w[3] << ": cancelled, nothing was written\n";
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunNotifyEditCommand(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) {
  if (CommandWord(args, {"--script", "--png", "--tab"}) != "notify") return std::nullopt;
  // Only "notify edit"; the other notify commands are NotifyCommands'.
  size_t at = 0;
  while (at < args.size() && args[at] != "notify") ++at;
  if (at + 1 >= args.size() || args[at + 1] != "edit") return std::nullopt;
  return RunReportingErrors("notify edit", err, [&]() -> int {
    try {
      return RunNotifyEdit(args, out);
    } catch (const owl::UiScriptError& e) {
      throw std::runtime_error(e.what());
    }
  });
}

std::vector<std::vector<std::string>> NotifyEditCommandRows() {
  return {{"notify edit USER PRINTER --script FILE|--png FILE [--tab N]",
           "the user's notification dialog: run a UI script in it (OK saves) or render it"}};
}

}  // namespace vesk::admin

/*
 * Runs a UI script whose open lines bring up dialogs over one shared session and world. The driver
 * hands the words of an open line to the callback, which picks the dialog by the first word, and
 * `execute` runs it and prints the outcome. Exceptions leave through RunScriptCommand, which
 * passes them to RunReportingErrors.
 */
#include "ScriptCommand.h"

#include <ostream>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ConfigureCommand.h"
#include "DialogRun.h"
#include "LibraryRun.h"
#include "NotifyEditCommand.h"
#include "admin/TPropertyDialog.h"
#include "owl/UiDriver.h"
#include "owl/UiScript.h"
#include "win/WinMessages.h"

namespace vesk::admin {

namespace {

int RunScript(const CommandLineWords& line, std::ostream& out) {
  // Loaded before the library starts or the world is opened. The locals below are destroyed in
  // reverse order, so the driver and session go before the library.
  owl::UiScript script = owl::UiScript::Load(line.words[1]);
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  OpenAdminWorld(line.world, line.state);
  AdminSession session;
  owl::UiDriver driver;
  // Each open line runs its dialog; the lines after it run inside.
  const DialogUse execute = [&](TPropertyDialog& dialog, const std::string& what) {
    const int result = dialog.Execute();
    // Any result other than IDOK counts as cancelled.
    out << what << (result == IDOK ? ": saved\n" : ": cancelled, nothing was written\n");
    return result;
  };
  script.Run(driver, [&](const std::vector<std::string>& words) {
    // A notify line with a wrong number of words falls through to the usage error below.
    if (words[0] == "notify" && words.size() == 3) {
      WithNotifyDialog(session.Accessor(), words[1], words[2], execute);
    } else if (words[0] == "configure") {
      WithProfilesDialog(session.Accessor(), std::vector<std::string>(words.begin() + 1, words.end()),
                         [&](TPropertyDialog& dialog, const std::string& what) {
                           return execute(dialog, "The profiles dialog on " + what);
                         });
    } else {
      throw UsageError("open takes notify USER PRINTER or configure PRINTER [--config NAME | --defaults | --job ID]");
    }
  });
  return kExitOk;
}

}  // namespace

std::optional<int> RunScriptCommand(const CommandLineWords& line, std::ostream& out,
                                    std::ostream& err) {
  return RunReportingErrors("script", err, [&]() -> int {
    try {
      return RunScript(line, out);
    } catch (const owl::UiScriptError& e) {
      // Keeps the message but not the type, giving the same kind of exception as the library
      // failure above.
      throw std::runtime_error(e.what());
    }
  });
}

std::vector<CommandVerb> ScriptCommandVerbs() {
  return {{"script", {}, "FILE",
           "a UI script: its open lines open the notification and profiles dialogs (OK saves)"}};
}

}  // namespace vesk::admin

/*
 * Lets a person at the display, a UI script or a PNG renderer work on one user's notification
 * dialog for one printer. RunNotifyEdit checks the options, starts the library, opens the world
 * and a session, then passes a callback to WithNotifyDialog. That function makes the dialog, stops
 * with an exception if it failed, and runs the callback while dialog and printer handle are both
 * alive.
 */
#include "NotifyEditCommand.h"

#include <ostream>
#include <vector>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ConfigOptions.h"
#include "DialogRun.h"
#include "LibraryRun.h"
#include "notify/TNotifyDialog.h"
#include "owl/UiScript.h"
#include "owl/XPresenter.h"
#include "win/WinMessages.h"

namespace vesk::admin {

namespace {

constexpr const char* kUsage = "usage: notify edit USER PRINTER [--script FILE | --png FILE] [--tab N]";

int RunNotifyEdit(const CommandLineWords& line, std::ostream& out) {
  const DialogRunOptions run = DialogRunOptionsOf(line);
  const std::vector<std::string>& w = line.words;
  if (!run.script.empty() && !run.png.empty()) throw UsageError(kUsage);
  // Neither a PNG nor a script: the dialog goes on the display for a person to use.
  std::unique_ptr<owl::TXPresenter> display = run.script.empty() && run.png.empty() ? OpenDialogDisplay() : nullptr;
  // Declared after the display and before the session, so on return or exception the session ends
  // first, then the library, then the display.
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  OpenAdminWorld(line.world, line.state);
  AdminSession session;
  return WithNotifyDialog(session.Accessor(), w[2], w[3], [&](TPropertyDialog& dialog, const std::string& what) {
    if (!run.png.empty()) {
      RenderDialog(dialog, run.tab, run.png);
      out << what << " written to " << run.png << "\n";
    } else if ((display ? RunDialogOnDisplay(dialog, run.tab) : RunDialogScript(dialog, run.tab, run.script)) == IDOK) {
      out << what << ": saved\n";
    } else {
      out << what << ": cancelled, nothing was written\n";
    }
    // Cancelling is a normal outcome: it changes the printed message but not the exit status.
    return kExitOk;
  });
}

}  // namespace

int WithNotifyDialog(AccessorRef_T accessor, const std::string& user, const std::string& printer,
                     const DialogUse& use) {
  PrinterHandle ref(accessor, printer);
  // A writable, zero-terminated copy of the user name; it is declared before the dialog and so
  // outlives it.
  std::vector<char> name(user.begin(), user.end());
  name.push_back('\0');
  // Boxes the dialog shows while it is made go to the console unless a script answers them.
  TNotifyDialog dialog(nullptr, accessor, ref.get(), name.data(), nullptr);
  if (dialog.IsFailed()) throw std::runtime_error(user + " has no notification settings to edit on " + printer);
  return use(dialog, "Notification settings of " + user + " on " + printer);
}

std::optional<int> RunNotifyEditCommand(const CommandLineWords& line, std::ostream& out,
                                        std::ostream& err) {
  return RunReportingErrors("notify edit", err, [&]() -> int {
    // Script errors are rethrown with their text as std::runtime_error, the type the other
    // failures here use.
    try {
      return RunNotifyEdit(line, out);
    } catch (const owl::UiScriptError& e) {
      throw std::runtime_error(e.what());
    }
  });
}

std::vector<CommandVerb> NotifyEditCommandVerbs() {
  return {{"notify", {"edit"}, "USER PRINTER",
           "the user's notification dialog: on the display, with a UI script in it (OK saves) or rendered",
           {"--script", "--png", "--tab"}, {}, "[--script FILE|--png FILE] [--tab N]"}};
}

}  // namespace vesk::admin

/*
 * Runs the printer selection dialog in one of three ways: on the display, answered by a script, or
 * drawn to a file. The arguments are parsed first, then the display is connected if it is needed,
 * and only then is the world opened and the dialog built. After a display or script run the
 * transaction is committed and the installed printers are listed; drawing returns before that.
 * Errors travel as exceptions up to the outermost function, which turns them into messages and
 * exit statuses.
 */
#include "InstallCommand.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "CommandLine.h"
#include "DialogRun.h"
#include "JobCommands.h"
#include "install/PrintSelDlg.h"
#include "owl/MessageQueue.h"
#include "owl/UiScript.h"
#include "owl/XPresenter.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/ViewerText.h"
#include "world/WorldTransaction.h"

namespace vesk::printers {

namespace {

using admin::kExitFailed;
using admin::kExitOk;
using admin::kExitUsage;

constexpr const char* kUsage =
    "usage: vesk-printers install [--world FILE] [--state FILE] [--script FILE | --png FILE [--expanded]]";

struct InstallOptions {
  std::string world;
  std::string state;
  std::string script;
  std::string png;
  bool expanded = false;
  bool headless = false;
};

InstallOptions Parse(const std::vector<std::string>& args) {
  InstallOptions o;
  // Remembers that the command word was met, so that a second "install" is refused as unexpected.
  bool command = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and moves i past it. An option at the very end, or one
    // followed by an empty argument, is refused.
    auto value = [&](std::string& slot) {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw admin::UsageError(a + " needs a value");
      slot = args[++i];
    };
    if (a == "--world") {
      value(o.world);
    } else if (a == "--state") {
      value(o.state);
    } else if (a == "--script") {
      value(o.script);
    } else if (a == "--png") {
      value(o.png);
    } else if (a == "--expanded") {
      o.expanded = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "install" && !command) {
      command = true;
    } else {
      throw admin::UsageError(a.starts_with("--") ? "unknown option " + a : "unexpected " + a);
    }
  }
  if (!o.script.empty() && !o.png.empty()) throw admin::UsageError("give --script or --png, not both");
  if (o.expanded && o.png.empty()) throw admin::UsageError("--expanded goes with --png");
  return o;
}

// The installed printers as the client library lists them now: "name on port", "*" marking
// the default.
std::vector<std::string> InstalledPrinters(AccessorRef_T accessor) {
  std::vector<std::string> rows;
  auto add = [](AccessorRef_T a, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
    // A call without an item, or with the index equal to the count, carries no printer and is
    // skipped. Returning 0 is the answer in every case.
    if (item == nullptr || index == count) return 0;
    auto* entry = static_cast<CvDPPrtInstalledListItem2*>(item);
    OwnedText name = ToLocal(a, entry->registeredName.text);
    // Either text may come back null, and the row then shows "?" in its place.
    OwnedText port = ToLocal(a, entry->port.text);
    static_cast<std::vector<std::string>*>(context)->push_back(
        std::string(entry->isDefault ? "* " : "  ") + (name ? name.get() : "?") + " on " +
        (port ? port.get() : "?"));
    return 0;
  };
  CvDPPrtListInstalledPrinters2(accessor, add, &rows);
  return rows;
}

int Run(const InstallOptions& o, std::ostream& out, std::ostream& err) {
  std::unique_ptr<owl::TXPresenter> display;
  if (o.script.empty() && o.png.empty()) {
    // The headless option matters only here: it forbids the display, so a script or a drawing must
    // have been asked for.
    if (o.headless) throw admin::UsageError(kUsage);
    std::string why;
    display = owl::TXPresenter::Connect(nullptr, why);
    if (!display) throw admin::UsageError(why + "; give --png FILE or --script FILE to run without a window");
    // A person may leave the dialog open for hours, so the limit is set to a day: 24 * 3600 * 1000
    // = 86,400,000 ms.
    owl::TMessageQueue::Current().SetWatchdogMs(24LL * 3600 * 1000);
  }
  // One transaction: the dialog's installs, removals and default are saved together, and
  // only when the script ran to its end.
  WorldTransaction transaction(false);
  // Drawing returns before the commit, so read access is enough for it.
  transaction.Open(o.world, o.state, o.png.empty() ? StateAccess::kWrite : StateAccess::kRead);
  for (const std::string& note : transaction.Notes()) err << "vesk-printers: note: " << note << "\n";
  admin::AdminSession session;
  admin::StartedLibrary library;
  // Declared after the session and the library, the dialog is destroyed before them.
  PrintSelDlg dialog(session.Accessor(), nullptr, TResId("PRINT_SEL_DIALOG"));
  dialog.SetHelpFileType(2);
  if (!o.png.empty()) {
    admin::RenderDialog(dialog, [&] { if (o.expanded) dialog.IdbMore(); }, o.png);
    out << "The printer selection written to " << o.png << "\n";
    return kExitOk;
  }
  if (display) {
    dialog.Execute();
  } else {
    admin::RunDialogScript(dialog, {}, o.script);
  }
  // An exception from the script leaves the function before this line, so nothing is committed
  // then. On the display the dialog's result is not consulted: closing it in whatever way leads
  // here.
  transaction.Commit();
  const std::vector<std::string> rows = InstalledPrinters(session.Accessor());
  out << "Installed printers (" << rows.size() << ")\n";
  for (const std::string& row : rows) out << row << "\n";
  return kExitOk;
}

}  // namespace

bool IsInstallCommand(const std::vector<std::string>& args) {
  // The first word that is not an option decides. Options that take a value must be listed here so
  // that the value is skipped: in --world w install, w would otherwise be taken for the command.
  // An option with a value that is added to the tool belongs in this list too.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--world" || a == "--state" || a == "--png" || a == "--script" || a == "--view" ||
        a == "--ipp") {
      ++i;
    } else if (!a.starts_with("--")) {
      return a == "install";
    }
  }
  return false;
}

int RunInstall(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Parsing is inside the try block, so a wrong command line gets the usage text and its own exit
  // status.
  try {
    return Run(Parse(args), out, err);
  } catch (const admin::UsageError& e) {
    err << "vesk-printers: " << e.what() << "\n" << kUsage << "\n";
    return kExitUsage;
  } catch (const owl::UiScriptError& e) {
    err << "vesk-printers: " << e.what() << "\nnothing was saved\n";
    return kExitFailed;
  } catch (const std::exception& e) {
    err << "vesk-printers: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace vesk::printers

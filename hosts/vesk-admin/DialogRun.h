// Running one of the library's dialogs from the command line: rendered to a PNG (with the
// asked tab shown), or driven by a UI script whose lines run inside it. Shared by the
// commands that open dialogs (configure, notify edit).
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "printsvc/CvDPTypes.h"

class TDialog;
class TPropertyDialog;

namespace vesk::admin {

struct CommandLineWords;

struct DialogRunOptions {
  std::string script;      // --script FILE
  std::string png;         // --png FILE
  std::optional<int> tab;  // --tab N (from 0)
};

// The --script FILE, --png FILE and --tab N (0 to 63, as the grammar checks) of `line`.
DialogRunOptions DialogRunOptionsOf(const CommandLineWords& line);

// Renders `dialog` (its window made here and ended again) with `tab` shown, to `png`.
// Throws std::runtime_error when the window or the file cannot be made.
void RenderDialog(TPropertyDialog& dialog, std::optional<int> tab, const std::string& png);
// Any dialog: `prepare` (may be empty) runs once its window is shown, before the picture.
void RenderDialog(TDialog& dialog, const std::function<void()>& prepare, const std::string& png);

// Runs `dialog` modally with the script's lines inside it; the script may not open
// dialogs of its own. Returns the dialog's end code (IDOK when its OK was accepted).
// Throws owl::UiScriptError for a script that cannot be read or fails; the dialog was then
// cancelled.
int RunDialogScript(TPropertyDialog& dialog, std::optional<int> tab, const std::string& script);
// Any dialog: `prepare` (may be empty) runs as the dialog starts; a text it returns ends the
// dialog and is thrown as std::runtime_error.
int RunDialogScript(TDialog& dialog, const std::function<std::string()>& prepare,
                    const std::string& script);

// Runs `dialog` modally for a person on the display the thread's presenter shows windows
// on, with `tab` shown first. Returns the dialog's end code.
int RunDialogOnDisplay(TPropertyDialog& dialog, std::optional<int> tab);
// What a command does with the dialog it opened: renders it, runs a script in it, or runs
// it for a script that opened it. `what` says what the dialog shows. Returns the exit status.
using DialogUse = std::function<int(TPropertyDialog& dialog, const std::string& what)>;

}  // namespace vesk::admin

// Running one of the library's dialogs from the command line: rendered to a PNG (with the
// asked tab shown), or driven by a UI script whose lines run inside it. Shared by the
// commands that open dialogs (configure, notify edit).
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class TDialog;
class TPropertyDialog;

namespace vesk::admin {

struct DialogRunOptions {
  std::string script;      // --script FILE
  std::string png;         // --png FILE
  std::optional<int> tab;  // --tab N (from 0)
};

// Takes --script FILE, --png FILE and --tab N out of `args` (the other words stay, in
// order). Throws UsageError for a missing value or a tab that is not a number from 0 to 63.
DialogRunOptions TakeDialogRunOptions(std::vector<std::string>& args);

// Renders `dialog` (its window made here and ended again) with `tab` shown, to `png`.
// Throws std::runtime_error when the window or the file cannot be made.
void RenderDialog(TPropertyDialog& dialog, std::optional<int> tab, const std::string& png);

// Runs `dialog` modally with the script's lines inside it; the script may not open
// dialogs of its own. Returns the dialog's end code (IDOK when its OK was accepted).
// Throws owl::UiScriptError for a script that cannot be read or fails; the dialog was then
// cancelled.
int RunDialogScript(TPropertyDialog& dialog, std::optional<int> tab, const std::string& script);

}  // namespace vesk::admin

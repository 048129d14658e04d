// UI scripts: what a person does in a dialog, one action per line, run on the UI driver.
// Hosts run them with `--script FILE`; tests run them from a string.
//
//   # lines starting with # and blank lines are skipped
//   open notify alice.Sales.Acme SalesLaser   the host opens a dialog; what follows runs in it
//   click 244 | click "Cancel"                a control by id or by its text
//   type "text" | type 239 "text"             at the focus | over the whole text of control 239
//   key Enter                                 Enter Escape Tab Shift+Tab Space Up Down Left Right
//                                             Home End Back Delete Add Subtract F1
//   select 2 | select 619 2 | select 619 "Mail"   a row of the focused list or of list 619
//   check 302 on|off                          a check box to the asked state
//   tab 2                                     tab 2 (from 0) of the dialog's tab strip
//   answer "Box title" OK                     the next message box whose title or text holds
//                                             "Box title" is answered OK, Cancel, Yes, No, ...
//   expect 239 "text"                         control 239 must show exactly this text
//   snap picture.png                          the dialog as it looks now, to a PNG file
//   ok | cancel                               the dialog's OK or Cancel button
//
// A click that opens another modal dialog runs the lines after it in that dialog, up to its
// own ok or cancel. Every failure names the line and shows the window tree of the dialog it
// ran in; the dialogs the script opened are cancelled, so a failed script changes nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "owl/Forward.h"

namespace owl {

class UiDriver;

// A script line that cannot be read or an action that failed.
class UiScriptError : public std::runtime_error {
 public:
  UiScriptError(std::string source, int line, const std::string& what, std::string windowTree = {});
  const std::string& Source() const { return source_; }
  int Line() const { return line_; }
  // The windows of the dialog the line ran in, one per line (empty for reading faults).
  const std::string& WindowTree() const { return tree_; }

 private:
  std::string source_;
  int line_;
  std::string tree_;
};

struct UiScriptStep {
  int line = 0;
  std::string action;              // "click", "type", ...
  std::vector<std::string> args;   // the words after it, quotes removed
};

// One line per window below `root` (indented by depth): class, id, "text", and
// hidden/disabled marks.
std::string DescribeWindowTree(TWindow& root);

class UiScript {
 public:
  // What an `open` line means is the host's: it gets the line's words and must run a
  // modal dialog (the script's next lines run inside it).
  using OpenHandler = std::function<void(const std::vector<std::string>& words)>;

  // Reads a script; `source` names it in messages. Throws UiScriptError at the first bad
  // line (unknown action, wrong number of words, unclosed quote, bad number).
  static UiScript Parse(const std::string& text, const std::string& source = "script");
  // Reads a file. Throws UiScriptError when it cannot be read or parsed.
  static UiScript Load(const std::filesystem::path& path);

  const std::vector<UiScriptStep>& Steps() const { return steps_; }
  bool HasOpen() const;

  // Runs the script from the start. Throws UiScriptError for the first failure, after the
  // dialogs it opened were cancelled.
  void Run(UiDriver& driver, const OpenHandler& open);
  // Runs every line inside `dialog`, a modal dialog that is running now (call it from a
  // UiDriver dialog action). On a failure the dialog is cancelled and the error is kept
  // for TakeError().
  void RunIn(UiDriver& driver, TDialog& dialog);
  // The failure RunIn kept, thrown; nothing when there was none.
  void ThrowIfFailed();
  bool Failed() const { return failed_; }

 private:
  // Runs lines in `dialog` until it ends; false after a failure.
  bool RunDialog(UiDriver& driver, TDialog& dialog);
  void Step(UiDriver& driver, TDialog& dialog, const UiScriptStep& step);
  [[noreturn]] void Fail(const UiScriptStep& step, const std::string& what, TWindow* window);

  std::string source_;
  std::vector<UiScriptStep> steps_;
  size_t next_ = 0;
  bool failed_ = false;
  std::string failure_;
  int failureLine_ = 0;
  std::string failureTree_;
};

}  // namespace owl

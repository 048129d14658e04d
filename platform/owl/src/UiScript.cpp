/*
 * Turns a text script with one action per line into steps and plays them on live dialogs through a
 * UiDriver. Parse checks word counts and argument forms up front, so playing can look up keys and
 * buttons without testing them again. Run queues a callback and calls the open handler; the dialog
 * that comes up plays the following lines in RunDialog until it ends, and nested dialogs do the
 * same. All levels share the cursor next_. A failure inside a dialog is stored in members instead
 * of leaving the callback, and ThrowIfFailed raises it later.
 */
#include "owl/UiScript.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "owl/CheckBox.h"
#include "owl/Dialog.h"
#include "owl/ListBox.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "owl/Window.h"
#include "win/MessageBox.h"
#include "win/WinMessages.h"

namespace owl {

namespace {

// Both counts are inclusive and leave out the action itself: {1, 2} for type takes `type "x"` as
// well as `type 5 "x"`. Outside them, usage becomes the error text.
struct Shape {
  size_t least;
  size_t most;
  const char* usage;
};

// Every action with the number of words it takes.
const std::map<std::string, Shape>& Actions() {
  static const std::map<std::string, Shape> actions = {
      {"open", {1, 16, "open WHAT ..."}},
      {"click", {1, 1, "click ID|\"Text\""}},
      {"type", {1, 2, "type [ID] \"text\""}},
      {"key", {1, 1, "key NAME"}},
      {"select", {1, 2, "select [ID] ROW|\"Text\""}},
      {"check", {2, 2, "check ID on|off"}},
      {"tab", {1, 1, "tab N"}},
      {"answer", {2, 2, "answer \"Box title\" BUTTON"}},
      {"expect", {2, 2, "expect ID \"text\""}},
      {"snap", {1, 1, "snap FILE.png"}},
      {"ok", {0, 0, "ok"}},
      {"cancel", {0, 0, "cancel"}},
  };
  return actions;
}

// Names are lower case because both lookups lower the script's word first. shift+tab is absent
// since it needs a modifier besides the key code; Parse and Step treat it apart.
const std::map<std::string, UINT>& Keys() {
  static const std::map<std::string, UINT> keys = {
      {"enter", VK_RETURN},   {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
      {"tab", VK_TAB},        {"space", VK_SPACE},   {"up", VK_UP},         {"down", VK_DOWN},
      {"left", VK_LEFT},      {"right", VK_RIGHT},   {"home", VK_HOME},     {"end", VK_END},
      {"back", VK_BACK},      {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"add", VK_ADD},
      {"subtract", VK_SUBTRACT}, {"f1", VK_F1},
  };
  return keys;
}

// Parse refuses a button name that is not in this map, which is why Run and Step can use at() on
// it.
const std::map<std::string, int>& Buttons() {
  static const std::map<std::string, int> buttons = {
      {"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO},
      {"retry", IDRETRY}, {"abort", IDABORT}, {"ignore", IDIGNORE},
  };
  return buttons;
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A control id: a whole decimal number from 0 to 65535.
bool ParseId(const std::string& word, int* id) {
  // Five digits at most keep the value below 100000, so strtol cannot overflow. 65536 still passes
  // here and falls to the range test below, while 000007 is refused for its length.
  if (word.empty() || word.size() > 5) return false;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  long v = std::strtol(word.c_str(), nullptr, 10);
  if (v > 0xFFFF) return false;
  *id = static_cast<int>(v);
  return true;
}

// Splits a line into words; "..." is one word with \" and \\ inside. Returns false (with
// `error`) for an unclosed quote or text glued to a closing quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted,
                std::string* error) {
  // words and quoted grow together, so quoted[k] tells whether words[k] stood in quotes. Callers
  // need that to tell the text "5" from the id 5.
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash escapes only a quote or another backslash. Before anything else it is kept,
        // so "C:\dir" comes through unchanged.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        *error = "unclosed quote";
        return false;
      }
      if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
        *error = "a space must follow a closing quote";
        return false;
      }
      words->push_back(word);
      quoted->push_back(true);
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
      // A quote inside a bare word is an ordinary character: ab"c d" splits into ab"c and d".
      words->push_back(word);
      quoted->push_back(false);
    }
  }
  return true;
}

// The descendant of `root` with control id `id` that the user can see, else any.
TWindow* FindControl(TWindow& root, int id, bool shownOnly) {
  // Searches depth first, so everything below an earlier child is tried before the next sibling.
  // With shownOnly, a hidden child is passed over together with all it contains. The root itself
  // is not compared.
  for (TWindow* c : root.GetChildren()) {
    if (shownOnly && !c->IsWindowVisible()) continue;
    if (c->GetId() == id) return c;
    if (TWindow* found = FindControl(*c, id, shownOnly)) return found;
  }
  return nullptr;
}

TWindow* FindText(TWindow& root, const std::string& text) {
  for (TWindow* c : root.GetChildren()) {
    if (!c->IsWindowVisible()) continue;
    std::string t = c->GetText();
    std::string plain;
    for (char ch : t) {
      // Mnemonic marks are dropped from the control's text, so "&Save" is found as Save. The
      // script's text is compared as written, case included, and one with an ampersand in it
      // cannot match.
      if (ch != '&') plain += ch;
    }
    if (plain == text) return c;
    if (TWindow* found = FindText(*c, text)) return found;
  }
  return nullptr;
}

TWindow* FindClass(TWindow& root, const char* cls) {
  for (TWindow* c : root.GetChildren()) {
    if (!c->IsWindowVisible()) continue;
    // The std::string makes this a comparison of characters, not of pointers.
    if (std::string(c->GetClassName()) == cls) return c;
    if (TWindow* found = FindClass(*c, cls)) return found;
  }
  return nullptr;
}

void Describe(TWindow& w, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << w.GetClassName() << " " << w.GetId();
  std::string text = w.GetText();
  if (!text.empty()) out << " \"" << text << "\"";
  if (!w.IsWindowVisible()) out << " (hidden)";
  if (!w.IsWindowEnabled()) out << " (disabled)";
  out << "\n";
  for (TWindow* c : w.GetChildren()) {
    // A child without a window is left out along with everything below it.
    if (c->IsWindow()) Describe(*c, depth + 1, out);
  }
}

}  // namespace

// The base is initialised before the members, so the message is put together while source and
// windowTree still hold their text; only then are they moved from.
UiScriptError::UiScriptError(std::string source, int line, const std::string& what, std::string windowTree)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + what +
                         (windowTree.empty() ? std::string() : "\nwindows:\n" + windowTree)),
      source_(std::move(source)),
      line_(line),
      tree_(std::move(windowTree)) {}

std::string DescribeWindowTree(TWindow& root) {
  std::ostringstream out;
  Describe(root, 0, out);
  return out.str();
}

// Throws at the first bad line, before any step is played. source only names the script in
// messages.
UiScript UiScript::Parse(const std::string& text, const std::string& source) {
  UiScript script;
  script.source_ = source;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Load reads in binary, so a file with CRLF line ends leaves a carriage return at the end of
    // each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    // Skipped lines have been counted already, so step.line agrees with the file. A # starts a
    // comment only as the first character after blanks.
    if (start == std::string::npos || line[start] == '#') continue;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string error;
    if (!SplitWords(line, &words, &quoted, &error)) throw UiScriptError(source, number, error);
    UiScriptStep step;
    step.line = number;
    step.action = Lower(words[0]);
    step.args.assign(words.begin() + 1, words.end());
    auto shape = Actions().find(step.action);
    // A quoted first word is refused even when it spells an action.
    if (quoted[0] || shape == Actions().end()) {
      throw UiScriptError(source, number, "unknown action \"" + words[0] + "\"");
    }
    if (step.args.size() < shape->second.least || step.args.size() > shape->second.most) {
      throw UiScriptError(source, number, std::string("usage: ") + shape->second.usage);
    }
    const auto& a = step.args;
    // Scratch space: the checks below only ask whether a word parses. Step converts the words
    // again when it plays them.
    int id = 0;
    const std::string& act = step.action;
    auto bad = [&](const std::string& what) { throw UiScriptError(source, number, what); };
    if (act == "click" && !quoted[1] && !ParseId(a[0], &id)) bad("click takes a control id or a \"text\"");
    // quoted also has an entry for the action, so args[i] goes with quoted[i + 1]. A quoted number
    // is not an id here: `check "5" on` is refused.
    auto idAt = [&](size_t i) { return !quoted[i + 1] && ParseId(a[i], &id); };
    if ((act == "check" || act == "expect") && !idAt(0)) bad(act + " takes a control id first");
    // With a single word there is no id to check: `type 12` types the characters 12 into the
    // focused window.
    if (act == "type" && a.size() == 2 && !idAt(0)) bad("type takes a control id before its text");
    if (act == "select" && a.size() == 2 && !idAt(0)) bad("select takes a list id before its row");
    if (act == "tab" && !idAt(0)) bad("tab takes a tab number from 0");
    if (act == "select") {
      // The action sits at index 0, so the last argument is at a.size(): for `select 5 "Row"` that
      // is quoted[2].
      const bool rowQuoted = quoted[a.size()];
      if (!rowQuoted && !ParseId(a.back(), &id)) bad("select takes a row number or a \"text\"");
    }
    // on and off must be in lower case, unlike key and button names.
    if (act == "check" && a[1] != "on" && a[1] != "off") bad("check takes on or off");
    if (act == "key" && Keys().count(Lower(a[0])) == 0 && Lower(a[0]) != "shift+tab") {
      bad("unknown key " + a[0]);
    }
    if (act == "answer" && Buttons().count(Lower(a[1])) == 0) bad("unknown button " + a[1]);
    if (act == "snap" && a[0].empty()) bad("snap needs a file name");
    // A quoted row keeps its quotes' meaning: rows by text are marked with a leading NUL.
    if (act == "select" && quoted[a.size()]) step.args.back().insert(0, 1, '\0');
    // The same mark lets Step tell `click "5"`, a control showing 5, from `click 5`, the control
    // with that id. The marks go in last because a refers to step.args, and the checks above would
    // see them.
    if (act == "click" && quoted[1]) step.args[0].insert(0, 1, '\0');
    // act and a refer into step, so nothing may read them after this move.
    script.steps_.push_back(std::move(step));
  }
  return script;
}

UiScript UiScript::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UiScriptError(path.string(), 0, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

// Helps to choose between the entry points: Run needs an open line before any step that acts on a
// dialog, while RunIn starts inside a dialog, where an open line is an error.
bool UiScript::HasOpen() const {
  for (const UiScriptStep& s : steps_) {
    if (s.action == "open") return true;
  }
  return false;
}

// Always throws, and callers lean on that: after `if (w == nullptr) Fail(...)` the pointer is used
// without a further test. The window tree is written out at once, while the dialog is still up.
void UiScript::Fail(const UiScriptStep& step, const std::string& what, TWindow* window) {
  throw UiScriptError(source_, step.line, what, window != nullptr ? DescribeWindowTree(*window) : "");
}

// Does not clear the failure, so a second call throws again until Run or RunIn starts afresh.
void UiScript::ThrowIfFailed() {
  if (failed_) throw UiScriptError(source_, failureLine_, failure_, failureTree_);
}

void UiScript::Run(UiDriver& driver, const OpenHandler& open) {
  next_ = 0;
  failed_ = false;
  driver.CloseUnansweredBoxes();
  while (next_ < steps_.size() && !failed_) {
    // The cursor moves on before the step is played, because an open step lets RunDialog consume
    // the lines after it. When open returns, next_ is past all of those.
    const UiScriptStep& step = steps_[next_++];
    if (step.action == "answer") {
      // An answer may come before any dialog is up, for a box that the next open handler raises.
      driver.AnswerMessageBox(Buttons().at(Lower(step.args[1])), step.args[0]);
      continue;
    }
    if (step.action != "open") Fail(step, step.action + ": no dialog is open (an open line comes first)", nullptr);
    // The callback refers to this local. If no dialog ran it, it has to be taken back from the
    // driver on every way out, or it would fire for a later dialog with ran already gone.
    bool ran = false;
    driver.OnDialogCaption("", [&](UiDriver& d, TDialog& dialog) {
      ran = true;
      RunDialog(d, dialog);
    });
    try {
      open(step.args);
    } catch (const UiScriptError&) {
      if (!ran) driver.DropLastAnswer();
      // This error already carries its source and line; the handler below would wrap it in a
      // second one. As it is a std::exception too, its handler has to come first.
      throw;
    } catch (const std::exception& e) {
      if (!ran) driver.DropLastAnswer();
      Fail(step, "open " + step.args[0] + ": " + e.what(), nullptr);
    }
    if (!ran) {
      driver.DropLastAnswer();
      if (!failed_) Fail(step, "open " + step.args[0] + " ran no dialog", nullptr);
    }
    // The closed boxes are collected even after a failure, but the earlier failure is the one
    // reported.
    if (std::vector<std::string> boxes = driver.TakeClosedBoxes(); !boxes.empty() && !failed_) {
      Fail(step, boxes.front() + " came up, and no answer line before this one answers it", nullptr);
    }
  }
  ThrowIfFailed();
}

// Plays the script in a dialog that is already up. A failing step does not throw from here;
// ThrowIfFailed reports it. Lines left over once the dialog has ended are not played.
void UiScript::RunIn(UiDriver& driver, TDialog& dialog) {
  next_ = 0;
  failed_ = false;
  driver.CloseUnansweredBoxes();
  RunDialog(driver, dialog);
}

// Returns true once a step has ended this dialog, with next_ at the first line for whoever opened
// it. False means a failure was stored, here or in a nested dialog.
bool UiScript::RunDialog(UiDriver& driver, TDialog& dialog) {
  try {
    while (next_ < steps_.size()) {
      const UiScriptStep& step = steps_[next_++];
      if (step.action == "open") Fail(step, "open: a dialog is open already", &dialog);
      Step(driver, dialog, step);
      // A nested dialog failed during this step. Leaving without a new error keeps the line and
      // window tree stored there.
      if (failed_) break;
      // A box no answer line was for was closed as its user would close it; the script
      // fails there, as it would had it stopped at the box.
      if (std::vector<std::string> boxes = driver.TakeClosedBoxes(); !boxes.empty()) {
        Fail(step, boxes.front() + " came up, and no answer line before this one answers it", &dialog);
      }
      // The dialog object has to outlive its window, since it is asked here after a step may have
      // closed it.
      if (dialog.IsEnding() || !dialog.IsWindow()) return true;
    }
    if (!failed_) {
      // The lines ran out with the dialog still open, so the error is laid to the last step's
      // line, or to 0 for an empty script.
      UiScriptStep end{steps_.empty() ? 0 : steps_.back().line, "", {}};
      Fail(end, "the script ends while \"" + dialog.GetText() + "\" is open (end it with ok or cancel)",
           &dialog);
    }
  } catch (const UiScriptError& e) {
    failed_ = true;
    failure_ = e.what();
    // Keep the plain message: the source and line are put back by ThrowIfFailed.
    const std::string prefix = source_ + ":" + std::to_string(e.Line()) + ": ";
    if (failure_.starts_with(prefix)) failure_.erase(0, prefix.size());
    // what() joins position, message and tree, and ThrowIfFailed will join them again. So
    // "a.txt:7: no tabs" with a tree behind it is cut down to "no tabs".
    if (size_t cut = failure_.find("\nwindows:\n"); cut != std::string::npos) failure_.resize(cut);
    failureLine_ = e.Line();
    failureTree_ = e.WindowTree();
  } catch (const std::exception& e) {
    failed_ = true;
    failure_ = e.what();
    // next_ is already past the step being played: with next_ at 3, the line is that of steps_[2].
    failureLine_ = next_ > 0 ? steps_[next_ - 1].line : 0;
    failureTree_ = DescribeWindowTree(dialog);
  }
  // A failed script leaves nothing behind: its dialog ends as if cancelled.
  if (dialog.IsWindow() && !dialog.IsEnding()) dialog.Destroy(IDCANCEL);
  // Each outer level finds failed_ set and ends its own dialog in the same way, so one failure
  // closes the whole stack.
  return false;
}

void UiScript::Step(UiDriver& d, TDialog& dialog, const UiScriptStep& step) {
  const std::string& act = step.action;
  const std::vector<std::string>& a = step.args;
  auto control = [&](const std::string& word) -> TWindow& {
    int id = 0;
    ParseId(word, &id);
    // Controls on different pages may share an id, so a shown one is preferred. The second search
    // accepts a hidden one, which lets click and type report it as hidden and lets expect read it.
    TWindow* w = FindControl(dialog, id, true);
    if (w == nullptr) w = FindControl(dialog, id, false);
    if (w == nullptr) Fail(step, "no control " + word + " in \"" + dialog.GetText() + "\"", &dialog);
    return *w;
  };
  // Runs an input that may open a modal dialog: the lines after it run in that one.
  auto mayOpen = [&](const std::function<bool()>& input, const std::string& what) {
    bool ran = false;
    // Queued before the input, which may not return until the nested dialog has ended. As in Run,
    // it is withdrawn if no dialog came, because it refers to ran.
    d.OnDialogCaption("", [&](UiDriver& inner, TDialog& nested) {
      ran = true;
      RunDialog(inner, nested);
    });
    bool taken = false;
    try {
      taken = input();
    } catch (...) {
      if (!ran) d.DropLastAnswer();
      throw;
    }
    if (!ran) d.DropLastAnswer();
    // A failure in the nested dialog is already stored and must not be replaced by the one below.
    if (failed_) return;
    if (!taken) Fail(step, what + ": nothing took the input (hidden or disabled?)", &dialog);
  };

  if (act == "click") {
    TWindow* w = nullptr;
    if (!a[0].empty() && a[0][0] == '\0') {
      w = FindText(dialog, a[0].substr(1));
      if (w == nullptr) Fail(step, "no control shows \"" + a[0].substr(1) + "\"", &dialog);
    } else {
      w = &control(a[0]);
    }
    // A control found by its text is visible already; one found by id may come from the search
    // that includes hidden ones.
    if (!w->IsWindowVisible() || !w->IsWindowEnabled()) {
      Fail(step, "click: control " + std::to_string(w->GetId()) + " is hidden or disabled", &dialog);
    }
    mayOpen([&] { return d.Click(*w); }, "click");
  } else if (act == "type") {
    if (a.size() == 2) {
      TWindow& w = control(a[0]);
      if (!w.IsWindowEnabled() || !w.IsWindowVisible()) {
        Fail(step, "type: control " + a[0] + " is hidden or disabled", &dialog);
      }
      d.ReplaceText(w, a[1]);
    } else {
      // GetFocus forgets a window that is gone, so null here covers that case as well as no focus
      // at all.
      TWindow* focus = TWindow::GetWindowPtr(TWindow::GetFocus());
      if (focus == nullptr) Fail(step, "type: nothing has the focus", &dialog);
      d.Type(*focus, a[0]);
    }
  } else if (act == "key") {
    const std::string name = Lower(a[0]);
    mayOpen(
        [&] {
          if (name == "shift+tab") {
            d.PressKey(VK_TAB, MK_SHIFT);
          } else {
            d.PressKey(Keys().at(name));
          }
          // A key press counts as taken whatever happens, so a key that nothing handles is no
          // failure.
          return true;
        },
        "key");
  } else if (act == "select") {
    TWindow* list = a.size() == 2 ? &control(a[0]) : TWindow::GetWindowPtr(TWindow::GetFocus());
    if (list == nullptr) Fail(step, "select: no list has the focus", &dialog);
    const std::string& row = a.back();
    int index = 0;
    if (!row.empty() && row[0] == '\0') {
      index = d.FindRow(*list, row.substr(1));
      if (index < 0) Fail(step, "select: no row \"" + row.substr(1) + "\"", &dialog);
    } else {
      ParseId(row, &index);
    }
    mayOpen([&] { return d.SelectRow(*list, index); }, "select row " + row);
  } else if (act == "check") {
    TWindow& box = control(a[0]);
    const bool want = a[1] == "on";
    auto isChecked = [&] { return box.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED; };
    // Clicks only when the state differs, so `check 5 on` leaves a ticked box alone. An
    // indeterminate box counts as not checked. The state is read again afterwards because a click
    // need not lead to the wanted one.
    if (isChecked() != want) mayOpen([&] { return d.Click(box); }, "check");
    if (!failed_ && isChecked() != want) Fail(step, "check: control " + a[0] + " did not change", &dialog);
  } else if (act == "tab") {
    // Only the first visible tab strip in search order can be reached.
    TWindow* strip = FindClass(dialog, "VeskTabControl");
    if (strip == nullptr) Fail(step, "tab: the dialog has no tabs", &dialog);
    int n = 0;
    ParseId(a[0], &n);
    const LRESULT count = strip->SendMessage(TCM_GETITEMCOUNT, 0, 0);
    if (n >= count) {
      Fail(step, "tab " + a[0] + ": the dialog has " + std::to_string(count) + " tabs (from 0)", &dialog);
    }
    // As the user would: the first tab, then the right arrow.
    if (!d.Click(*strip, TPoint(4, 4))) Fail(step, "tab: the tab strip took no click", &dialog);
    // For `tab 2` the click shows tab 0 and two arrows lead to 2. The query after the loop catches
    // an arrow that was not followed.
    for (int i = 0; i < n; ++i) d.PressKey(VK_RIGHT);
    if (strip->SendMessage(TCM_GETCURSEL, 0, 0) != n) Fail(step, "tab " + a[0] + " could not be shown", &dialog);
  } else if (act == "answer") {
    d.AnswerMessageBox(Buttons().at(Lower(a[1])), a[0]);
  } else if (act == "expect") {
    TWindow& w = control(a[0]);
    std::string shown = w.GetText();
    // For a list the selected row is compared instead of the window text. With nothing selected
    // that is empty, so `expect 5 ""` then passes.
    if (auto* list = dynamic_cast<TListBox*>(&w)) {
      const int sel = list->GetSelIndex();
      shown = sel >= 0 ? list->GetStringAt(sel) : "";
    }
    if (shown != a[1]) Fail(step, "expect " + a[0] + ": shows \"" + shown + "\", not \"" + a[1] + "\"", &dialog);
  } else if (act == "snap") {
    d.Pump();
    if (!RenderToPng(dialog, a[0])) Fail(step, "snap: could not write " + a[0], &dialog);
  } else if (act == "ok" || act == "cancel") {
    const int id = act == "ok" ? IDOK : IDCANCEL;
    // There is no second search for a hidden button here. The dialog is left through a real click,
    // so its own handlers can refuse; it then stays open and the next line plays in it.
    TWindow* button = FindControl(dialog, id, true);
    if (button == nullptr) Fail(step, act + ": the dialog has no " + act + " button", &dialog);
    if (!button->IsWindowEnabled()) Fail(step, act + ": the button is disabled (nothing changed?)", &dialog);
    mayOpen([&] { return d.Click(*button); }, act);
  }
}

}  // namespace owl

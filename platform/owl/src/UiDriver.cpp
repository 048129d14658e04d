/*
 * Plays the part of a user for a running UI: it posts mouse and key messages to windows and
 * answers modal windows from a script. Answers wait in one queue shared by message boxes, file
 * dialogs and dialogs, and are taken strictly from the front. While a driver exists, its
 * responders and idle hook get the calls, so a box or dialog raised during a pump is answered
 * inside that pump. Input methods post a message and then pump the queue, so handlers have run by
 * the time they return, and a window may be gone. That is why windows are looked up again by
 * handle between steps.
 */
#include "owl/UiDriver.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "DialogKeys.h"
#include "Dispatch.h"
#include "WindowRegistry.h"
#include "owl/ComboBox.h"
#include "owl/Dialog.h"
#include "owl/Edit.h"
#include "owl/ListBox.h"
#include "owl/MessageQueue.h"
#include "owl/RowList.h"
#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "runtime/Clock.h"

namespace owl {

namespace {
// Drops the mnemonic marker from a caption: "&Open" gives "Open". Of a doubled marker the first is
// kept and the second dropped, so "R&&D" gives "R&D".
std::string Plain(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    out += s[i];
  }
  return out;
}

// Climbs only while the window is a child, so it stops at the enclosing popup or top-level window
// and does not go on to that window's owner.
TWindow* Root(TWindow& w) {
  TWindow* r = &w;
  while (detail::IsChild(*r)) r = r->GetParentO();
  return r;
}

// Depth-first search below `w`; `w` itself is not tested. The first match wins, so with duplicate
// ids or captions the earlier branch is found.
TWindow* FindIn(TWindow& w, const std::function<bool(TWindow&)>& pred) {
  for (TWindow* c : w.GetChildren()) {
    if (!c->IsWindow()) continue;
    if (pred(*c)) return c;
    // A window that is not a child, such as an owned popup, can match itself, but its contents are
    // not searched.
    if (detail::IsChild(*c)) {
      if (TWindow* d = FindIn(*c, pred)) return d;
    }
  }
  return nullptr;
}

// The virtual key that types `c`, as far as a plain keyboard has one.
UINT KeyOf(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return static_cast<UINT>(std::toupper(u));
  if (std::isdigit(u)) return u;
  switch (c) {
    case ' ': return VK_SPACE;
    case '\r':
    case '\n': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    // Zero tells Type that no key stands for the character, and it then sends only the WM_CHAR.
    default: return 0;
  }
}

constexpr LPARAM kKeyDownFlags = 1;
// The two top bits mark a key that was down and is now being released; the low 1 is the repeat
// count, as in a key down.
constexpr LPARAM kKeyUpFlags = static_cast<LPARAM>(0xC0000001u);
}  // namespace

// The callbacks capture `this`, so the driver must stay at one address while they are installed.
// What was there before is saved for the destructor.
UiDriver::UiDriver(int64_t watchdogMs) {
  previousBox_ = SetMessageBoxResponder([this](const MessageBoxCall& c) { return OnMessageBox(c); });
  previousFile_ = SetFileDialogResponder([this](const TFileDialogRequest& r) { return OnFileDialog(r); });
  TMessageQueue& q = TMessageQueue::Current();
  idleHook_ = q.AddIdleHook([this](TWindow* w) { return OnIdle(w); });
  previousWatchdog_ = q.GetWatchdogMs();
  q.SetWatchdogMs(watchdogMs);
}

// Puts back what the constructor found. Nested drivers must therefore end in reverse order, and
// Current() must give the same queue as at construction, since the hook was registered there.
UiDriver::~UiDriver() {
  SetMessageBoxResponder(previousBox_);
  SetFileDialogResponder(previousFile_);
  TMessageQueue& q = TMessageQueue::Current();
  q.RemoveIdleHook(idleHook_);
  q.SetWatchdogMs(previousWatchdog_);
}

// ---- the script ----

std::string UiDriver::Answer::Describe() const {
  switch (kind) {
    case Kind::MessageBox:
      return "message box answer " + std::to_string(result) + (text.empty() ? "" : " for \"" + text + "\"");
    case Kind::FileDialog:
      return ok ? "file dialog answer \"" + text + "\"" : "file dialog cancel";
    case Kind::Dialog:
      return dialogId ? "dialog action for template " + dialogId->ToString()
                      : "dialog action for caption \"" + text + "\"";
  }
  return "answer";
}

// With an empty `textContains` the answer fits whichever message box comes next; otherwise the
// box's text or caption must contain it.
UiDriver& UiDriver::AnswerMessageBox(int answer, const std::string& textContains) {
  Answer a{Answer::Kind::MessageBox};
  a.result = answer;
  a.text = textContains;
  script_.push_back(std::move(a));
  return *this;
}

UiDriver& UiDriver::AnswerFileDialog(const std::string& path) {
  Answer a{Answer::Kind::FileDialog};
  a.text = path;
  script_.push_back(std::move(a));
  return *this;
}

UiDriver& UiDriver::CancelFileDialog() {
  Answer a{Answer::Kind::FileDialog};
  a.ok = false;
  script_.push_back(std::move(a));
  return *this;
}

// A set `dialogId` makes OnIdle match by template; without one, as in OnDialogCaption, it matches
// by part of the caption.
UiDriver& UiDriver::OnDialog(const TResId& id, DialogAction action) {
  Answer a{Answer::Kind::Dialog};
  a.dialogId = id;
  a.action = std::move(action);
  script_.push_back(std::move(a));
  return *this;
}

UiDriver& UiDriver::OnDialogCaption(const std::string& captionPart, DialogAction action) {
  Answer a{Answer::Kind::Dialog};
  a.text = captionPart;
  a.action = std::move(action);
  script_.push_back(std::move(a));
  return *this;
}

// Standing actions are not used up and do not count as unanswered. If an id is registered twice,
// the earlier action runs, and a scripted answer that fits the dialog goes first.
UiDriver& UiDriver::WheneverDialog(const TResId& id, DialogAction action) {
  standing_.emplace_back(id, std::move(action));
  return *this;
}

// Removes the answer queued last, not the one due next; false means the script was already empty.
bool UiDriver::DropLastAnswer() {
  if (script_.empty()) return false;
  script_.pop_back();
  return true;
}

// The destructor does not make this check, so a script that must be used up needs an explicit call
// at its end.
void UiDriver::ExpectAllAnswered() const {
  if (script_.empty()) return;
  std::string left;
  for (const Answer& a : script_) left += "\n  " + a.Describe();
  throw std::logic_error("scripted answers nobody asked for:" + left);
}

// Looks only at the front of the script and never skips ahead. When it throws, the script is
// unchanged; matching the text is left to the caller.
UiDriver::Answer UiDriver::Take(Answer::Kind kind, const std::string& what) {
  if (script_.empty()) throw TModalHang(what + " is waiting for an answer and the script has none left");
  if (script_.front().kind != kind) {
    throw TModalHang(what + " is waiting, but the next scripted answer is a " + script_.front().Describe());
  }
  Answer a = std::move(script_.front());
  script_.pop_front();
  return a;
}

UiDriver& UiDriver::CloseUnansweredBoxes() {
  closeUnanswered_ = true;
  return *this;
}

// Hands over the list and leaves it empty, so a closed box is reported once.
std::vector<std::string> UiDriver::TakeClosedBoxes() { return std::exchange(closedBoxes_, {}); }

// The list is emptied before the throw, and the message names only the first box; a caller that
// needs them all should use TakeClosedBoxes instead.
void UiDriver::ThrowIfBoxesClosed() {
  std::vector<std::string> boxes = TakeClosedBoxes();
  if (!boxes.empty()) throw MessageBoxUnanswered(boxes.front() + " came up, and the script has no answer for it");
}

namespace {

// What a person closing the box gets: its Cancel, else No, else Abort, else its one button.
int ClosingAnswer(uint32_t flags) {
  // The order of this list is the preference: a Yes/No/Cancel box gives IDCANCEL, a Yes/No box
  // gives IDNO.
  for (int answer : {IDCANCEL, IDNO, IDABORT}) {
    if (MessageBoxOffers(flags, answer)) return answer;
  }
  return MessageBoxButtons(flags).front();
}

}  // namespace

// Runs while the code that raised the box waits, and the value returned is the button that code
// sees.
int UiDriver::OnMessageBox(const MessageBoxCall& call) {
  std::string what = "message box \"" + call.caption + "\": \"" + call.text + "\"";
  if (closeUnanswered_) {
    // Only the next answer is considered. If it is for a file dialog, say, the box is closed and
    // that answer stays next in the script.
    const bool fits = !script_.empty() && script_.front().kind == Answer::Kind::MessageBox &&
                      (script_.front().text.empty() || call.text.find(script_.front().text) != std::string::npos ||
                       call.caption.find(script_.front().text) != std::string::npos);
    if (!fits) {
      const int answer = ClosingAnswer(call.flags);
      closedBoxes_.push_back(what);
      transcript_.push_back(what + " -> " + std::to_string(answer) + " (closed: no answer was for it)");
      return answer;
    }
  }
  Answer a;
  try {
    a = Take(Answer::Kind::MessageBox, what);
  } catch (const TModalHang& e) {
    // Turns the general hang into the error type for message boxes, the same one a text mismatch
    // raises below, so callers can catch both alike.
    throw MessageBoxUnanswered(e.what());
  }
  // The answer has already left the script here and is not put back when the text does not fit.
  if (!a.text.empty() && call.text.find(a.text) == std::string::npos && call.caption.find(a.text) == std::string::npos) {
    throw MessageBoxUnanswered(what + " does not contain \"" + a.text + "\" that the script expected");
  }
  transcript_.push_back(what + " -> " + std::to_string(a.result));
  return a.result;
}

// The title is recorded but not compared, so the next file answer serves any file dialog.
// CloseUnansweredBoxes has no effect here: a missing answer throws.
TFileDialogAnswer UiDriver::OnFileDialog(const TFileDialogRequest& request) {
  Answer a = Take(Answer::Kind::FileDialog, "file dialog \"" + request.title + "\"");
  transcript_.push_back("file dialog \"" + request.title + "\" -> " + (a.ok ? a.text : std::string("cancel")));
  return TFileDialogAnswer{a.ok, a.text};
}

// Idle means the modal loop has nothing left to process, so a dialog seen here is waiting for the
// user. Returns true when an action was run, false when the modal window is not a TDialog, and
// throws when nothing fits.
bool UiDriver::OnIdle(TWindow* modalWindow) {
  auto* dialog = dynamic_cast<TDialog*>(modalWindow);
  if (dialog == nullptr) return false;
  std::string what = "modal dialog \"" + dialog->GetText() + "\" (template " + dialog->GetResId().ToString() + ")";
  // Worked out before the standing actions are tried, so a fitting scripted answer wins. When the
  // next answer is for something else, a standing action may still handle this dialog and the
  // script is left alone.
  const bool scripted = !script_.empty() && script_.front().kind == Answer::Kind::Dialog &&
                        (script_.front().dialogId ? *script_.front().dialogId == dialog->GetResId()
                                                  : dialog->GetText().find(script_.front().text) != std::string::npos);
  if (!scripted) {
    for (const auto& [id, action] : standing_) {
      if (id != dialog->GetResId()) continue;
      transcript_.push_back(what + " -> standing action");
      const DialogAction run = action;  // the action may add responders
      run(*this, *dialog);
      // Leaves the loop at once: the action may have added to standing_, after which the iteration
      // could not go on.
      return true;
    }
  }
  if (script_.empty() || script_.front().kind != Answer::Kind::Dialog) {
    throw TModalHang(what + " is waiting for input and the script has " +
                     (script_.empty() ? std::string("no answer left") : "next a " + script_.front().Describe()));
  }
  const Answer& next = script_.front();
  bool matches = next.dialogId ? *next.dialogId == dialog->GetResId()
                               : dialog->GetText().find(next.text) != std::string::npos;
  if (!matches) throw TModalHang(what + " is waiting, but the next scripted answer is a " + next.Describe());
  // Taken off the script before the action runs. With answers for templates 10 and 20 queued, the
  // action for 10 may open 20, whose own idle turn must find the second answer at the front.
  Answer a = std::move(script_.front());
  script_.pop_front();
  transcript_.push_back(what + " -> action");
  // A dialog opened by the action runs its own loop; its idle turns take the next answers.
  a.action(*this, *dialog);
  return true;
}

// ---- finding ----

TWindow* UiDriver::ActiveWindow() const {
  // The innermost modal window comes first, since it is the one holding the input; entries whose
  // window no longer exists are passed over.
  const auto& modal = TMessageQueue::Current().ModalStack();
  for (auto it = modal.rbegin(); it != modal.rend(); ++it) {
    if ((*it)->IsWindow()) return *it;
  }
  std::vector<HWND> tops = detail::WindowRegistry::Instance().TopLevel();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    TWindow* w = TWindow::GetWindowPtr(*it);
    if (w != nullptr && w->IsWindowVisible()) return w;
  }
  // Popup dialogs with an owner are not top level; the newest visible one of those.
  return nullptr;
}

// Searches below `within`, or below the active window when it is null, and returns null when
// nothing is found. Get does the same but throws.
TWindow* UiDriver::Find(int id, TWindow* within) const {
  TWindow* root = within != nullptr ? within : ActiveWindow();
  if (root == nullptr) return nullptr;
  return FindIn(*root, [id](TWindow& w) { return w.GetId() == id; });
}

// The caption is compared whole, after its marker is removed, so pass "Open..." for a button
// labelled "&Open...".
TWindow* UiDriver::FindByText(const std::string& text, TWindow* within) const {
  TWindow* root = within != nullptr ? within : ActiveWindow();
  if (root == nullptr) return nullptr;
  return FindIn(*root, [&](TWindow& w) { return Plain(w.GetText()) == text; });
}

TWindow& UiDriver::Get(int id, TWindow* within) const {
  // The root is settled first so that the search and the error message speak of the same window.
  TWindow* root = within != nullptr ? within : ActiveWindow();
  if (root == nullptr) throw std::runtime_error("no window is active to find control " + std::to_string(id) + " in");
  TWindow* w = Find(id, root);
  if (w == nullptr) {
    throw std::runtime_error("no control " + std::to_string(id) + " in \"" + root->GetText() + "\"");
  }
  return *w;
}

// ---- mouse ----

bool UiDriver::SendMouse(UINT msg, TWindow& window, TPoint clientPoint, UINT modKeys) {
  // Returns true once the message has been posted and pumped, which does not say that a handler
  // acted on it.
  if (!window.IsWindow()) return false;
  TPoint screen = window.ClientToScreen(clientPoint);
  // A window that has captured the mouse gets the message wherever the point lies, so a drag keeps
  // working outside it. The hit test and the input check apply only without a capture.
  TWindow* target = TWindow::GetWindowPtr(TWindow::GetCapture());
  if (target == nullptr) {
    TWindow* root = Root(window);
    // The point decides, not `window`: if the root reports another child there, that child gets
    // the message.
    target = root->ChildWindowFromPoint(root->ScreenToClient(screen));
    // A point outside every child but inside `window` still belongs to `window`.
    if (target == root && &window != root) target = &window;
    if (!detail::AcceptsInput(*target)) return false;
  }
  // Set before the message is pumped so that handlers asking for the key state see the same
  // modifiers as the message carries. A modifier missing from `modKeys` is marked as up.
  detail::SetKeyDown(VK_SHIFT, (modKeys & MK_SHIFT) != 0);
  detail::SetKeyDown(VK_CONTROL, (modKeys & MK_CONTROL) != 0);
  // The point goes through screen coordinates because the target may have another origin than
  // `window`.
  TPoint local = target->ScreenToClient(screen);
  HWND h = target->GetHandle();
  ::SetCursorPos(screen.x, screen.y);
  ::PostMessage(h, msg, modKeys, MAKEPOINTLPARAM(local.x, local.y));
  Pump();
  return true;
}

bool UiDriver::MouseDown(TWindow& window, TPoint at, UINT modKeys) {
  return SendMouse(WM_LBUTTONDOWN, window, at, modKeys | MK_LBUTTON);
}

bool UiDriver::MouseUp(TWindow& window, TPoint at, UINT modKeys) {
  return SendMouse(WM_LBUTTONUP, window, at, modKeys & ~MK_LBUTTON);
}

// Buttons are passed on as given: a drag needs MK_LBUTTON here, between MouseDown and MouseUp.
bool UiDriver::MoveMouse(TWindow& window, TPoint at, UINT buttons) {
  return SendMouse(WM_MOUSEMOVE, window, at, buttons);
}

bool UiDriver::Click(TWindow& window, std::optional<TPoint> at, UINT modKeys) {
  TPoint p = at.value_or(window.GetClientRect().Center());
  // The window may go away with the down (a button that closes its dialog on press).
  HWND h = window.GetHandle();
  if (!MouseDown(window, p, modKeys)) return false;
  TWindow* still = TWindow::GetWindowPtr(h);
  // A window closed by the press counts as clicked; there is nothing left to release the button
  // on.
  if (still == nullptr) return true;
  return MouseUp(*still, p, modKeys);
}

// Sends down, up, double-click, up, the order in which Windows reports a double click. Returns
// false if the first click already closed the window.
bool UiDriver::DoubleClick(TWindow& window, std::optional<TPoint> at, UINT modKeys) {
  TPoint p = at.value_or(window.GetClientRect().Center());
  HWND h = window.GetHandle();
  if (!Click(window, p, modKeys)) return false;
  TWindow* w = TWindow::GetWindowPtr(h);
  if (w == nullptr || !SendMouse(WM_LBUTTONDBLCLK, *w, p, modKeys | MK_LBUTTON)) return false;
  w = TWindow::GetWindowPtr(h);
  if (w != nullptr) SendMouse(WM_LBUTTONUP, *w, p, modKeys);
  return true;
}

bool UiDriver::RightClick(TWindow& window, std::optional<TPoint> at, UINT modKeys) {
  TPoint p = at.value_or(window.GetClientRect().Center());
  HWND h = window.GetHandle();
  if (!SendMouse(WM_RBUTTONDOWN, window, p, modKeys | MK_RBUTTON)) return false;
  TWindow* w = TWindow::GetWindowPtr(h);
  if (w != nullptr) SendMouse(WM_RBUTTONUP, *w, p, modKeys & ~MK_RBUTTON);
  return true;
}

// ---- keyboard ----

TWindow* UiDriver::KeyTarget() const {
  TWindow* w = TWindow::GetWindowPtr(TWindow::GetFocus());
  return w != nullptr ? w : ActiveWindow();
}

// The target is looked up for each message. If a key down moves the focus, the WM_CHAR and key up
// that follow go to the newly focused window. Without a target that accepts input the key is
// dropped silently.
void UiDriver::SendKey(UINT msg, UINT vk, LPARAM flags) {
  TWindow* target = KeyTarget();
  if (target == nullptr || !detail::AcceptsInput(*target)) return;
  ::PostMessage(target->GetHandle(), msg, vk, flags);
  Pump();
}

// Modifiers go down first and come up last, around the key. Only the five keys in the switch also
// send a WM_CHAR; for letters and digits that should enter text, use Type.
void UiDriver::PressKey(UINT vk, UINT modKeys) {
  if ((modKeys & MK_SHIFT) != 0) SendKey(WM_KEYDOWN, VK_SHIFT, kKeyDownFlags);
  if ((modKeys & MK_CONTROL) != 0) SendKey(WM_KEYDOWN, VK_CONTROL, kKeyDownFlags);
  SendKey(WM_KEYDOWN, vk, kKeyDownFlags);
  int ch = 0;
  switch (vk) {
    case VK_RETURN: ch = '\r'; break;
    case VK_ESCAPE: ch = 0x1B; break;
    case VK_TAB: ch = '\t'; break;
    case VK_BACK: ch = '\b'; break;
    case VK_SPACE: ch = ' '; break;
    default: break;
  }
  // With Ctrl held no character is sent, so the key acts as a shortcut and not as typed text.
  if (ch != 0 && (modKeys & MK_CONTROL) == 0) SendKey(WM_CHAR, static_cast<UINT>(ch), kKeyDownFlags);
  SendKey(WM_KEYUP, vk, kKeyUpFlags);
  if ((modKeys & MK_CONTROL) != 0) SendKey(WM_KEYUP, VK_CONTROL, kKeyUpFlags);
  if ((modKeys & MK_SHIFT) != 0) SendKey(WM_KEYUP, VK_SHIFT, kKeyUpFlags);
}

void UiDriver::PressAltKey(char letter) {
  const auto vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(letter)));
  SendKey(WM_SYSKEYDOWN, VK_MENU, kKeyDownFlags);
  SendKey(WM_SYSKEYDOWN, vk, kKeyDownFlags);
  SendKey(WM_SYSCHAR, static_cast<unsigned char>(letter), kKeyDownFlags);
  SendKey(WM_SYSKEYUP, vk, kKeyUpFlags);
  // Alt itself comes up as a plain WM_KEYUP, because by then no Alt is held.
  SendKey(WM_KEYUP, VK_MENU, kKeyUpFlags);
}

void UiDriver::Type(TWindow& window, const std::string& text) {
  // A window that already has the focus is not clicked, so the text goes in at its present caret
  // or over its selection.
  if (!window.HasFocus()) {
    // Clicking at the far end of an edit puts the caret after its text.
    TRect r = window.GetClientRect();
    bool edit = std::strcmp(window.GetClassName(), "EDIT") == 0;
    Click(window, edit ? TPoint(r.right - 2, r.Height() / 2) : r.Center());
    // The click may have closed the window. If not, an empty selection at the end puts the caret
    // there wherever the click left it.
    if (edit && window.IsWindow()) {
      size_t end = window.GetText().size();
      window.SendMessage(EM_SETSEL, end, static_cast<LPARAM>(end));
    }
  }
  // Goes byte by byte: 'A' is sent as Shift down, key down, WM_CHAR, key up, Shift up, while '!'
  // is a WM_CHAR alone. A UTF-8 character of several bytes arrives as several WM_CHARs.
  for (char c : text) {
    UINT vk = KeyOf(c);
    bool shift = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (shift) SendKey(WM_KEYDOWN, VK_SHIFT, kKeyDownFlags);
    if (vk != 0) SendKey(WM_KEYDOWN, vk, kKeyDownFlags);
    // Enter types a carriage return, so a newline in the text is sent as one.
    SendKey(WM_CHAR, static_cast<UINT>(static_cast<unsigned char>(c == '\n' ? '\r' : c)), kKeyDownFlags);
    if (vk != 0) SendKey(WM_KEYUP, vk, kKeyUpFlags);
    if (shift) SendKey(WM_KEYUP, VK_SHIFT, kKeyUpFlags);
  }
}

void UiDriver::ReplaceText(TWindow& window, const std::string& text) {
  HWND h = window.GetHandle();
  if (!window.HasFocus()) Click(window);
  // Where the click left the focus: the window itself or an edit inside it.
  TWindow* field = TWindow::GetWindowPtr(TWindow::GetFocus());
  bool inside = false;
  // Climbs from the focused window; meeting `h` on the way means the focus is in the window or in
  // something inside it. Otherwise the window itself is used, if it still exists.
  for (TWindow* w = field; w != nullptr && !inside; w = w->GetParent()) inside = w->GetHandle() == h;
  if (!inside) field = TWindow::GetWindowPtr(h);
  if (field == nullptr) return;
  HWND target = field->GetHandle();
  if (std::strcmp(field->GetClassName(), "COMBOBOX") == 0) {
    // Start 0 and an end word of 0xFFFF, which reads as -1, select the whole text of the combo's
    // edit field; EM_SETSEL with 0 and -1 does so for an edit.
    field->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
  } else {
    field->SendMessage(EM_SETSEL, 0, -1);
  }
  // Deleting is a step of its own so that an empty `text` still clears the field.
  PressKey(VK_DELETE);
  if (TWindow* still = TWindow::GetWindowPtr(target)) Type(*still, text);
}

// ---- lists ----

namespace {
bool IsRowControl(TWindow& w) { return dynamic_cast<TListBox*>(&w) != nullptr || dynamic_cast<RowList*>(&w) != nullptr; }

// A window that holds its list (a viewer showing a table or icons) stands for the list it
// shows.
TWindow& ShownList(TWindow& window) {
  if (IsRowControl(window)) return window;
  for (TWindow* c : window.GetChildren()) {
    if (c->IsWindowVisible() && IsRowControl(*c)) return *c;
  }
  // Only direct children are tried. With no list among them the window comes back unchanged, and
  // the callers' casts decide whether it can be used.
  return window;
}
}  // namespace

bool UiDriver::SelectRow(TWindow& shown, int index, UINT modKeys) {
  TWindow& list = ShownList(shown);
  if (auto* rows = dynamic_cast<RowList*>(&list)) {
    if (index < 0 || index >= rows->ListRowCount()) return false;
    const TRect r = rows->ListRowClickRect(index);
    // An empty rectangle means the row offers no place to click, so this fails without sending
    // anything.
    return !r.IsEmpty() && Click(list, r.Center(), modKeys);
  }
  if (auto* combo = dynamic_cast<TComboBox*>(&list)) {
    if (index < 0 || index >= combo->GetCount()) return false;
    // The low two bits of the style hold the combo's kind. A simple combo shows its list all the
    // time; the others are opened by a click near the right edge, at the height of the field.
    if (!combo->GetDroppedState() && (combo->GetStyle() & 3) != CBS_SIMPLE) {
      if (!Click(*combo, TPoint(combo->Attr.W - 4, combo->GetFieldHeight() / 2))) return false;
    }
    // Leaves up to three rows above the wanted one: row 10 puts row 7 on top, row 2 puts row 0
    // there. The rectangle is read afterwards because scrolling moves it.
    combo->SetTopIndex(std::max(0, index - 3));
    TRect r = combo->GetItemRect(index);
    return Click(*combo, r.Center(), modKeys);
  }
  auto* lb = dynamic_cast<TListBox*>(&list);
  if (lb == nullptr || index < 0 || index >= lb->GetCount()) return false;
  TRect r = lb->GetItemRect(index);
  TRect area = lb->GetClientRect().InflatedBy(-2, -2);
  // A row that is even partly outside the area is scrolled to the top, and its rectangle is read
  // again, since the old one no longer applies.
  if (r.top < area.top || r.bottom > area.bottom) {
    lb->SetTopIndex(index);
    r = lb->GetItemRect(index);
  }
  return Click(*lb, r.Center(), modKeys);
}

bool UiDriver::DoubleClickRow(TWindow& shown, int index) {
  TWindow& list = ShownList(shown);
  if (auto* rows = dynamic_cast<RowList*>(&list)) {
    if (!SelectRow(list, index)) return false;
    // The rectangle is read after SelectRow, which may have scrolled the list.
    return DoubleClick(list, rows->ListRowClickRect(index).Center());
  }
  auto* lb = dynamic_cast<TListBox*>(&list);
  if (lb == nullptr || !SelectRow(list, index)) return false;
  return DoubleClick(list, lb->GetItemRect(index).Center());
}

// Gives the first matching row, or -1 if there is none or the window is no list. A RowList decides
// for itself whether a row shows the text; a list box needs an exact match, case included.
int UiDriver::FindRow(TWindow& shown, const std::string& text) const {
  TWindow& list = ShownList(shown);
  if (auto* rows = dynamic_cast<RowList*>(&list)) {
    for (int i = 0; i < rows->ListRowCount(); ++i) {
      if (rows->ListRowShows(i, text)) return i;
    }
    return -1;
  }
  auto* lb = dynamic_cast<TListBox*>(&list);
  if (lb == nullptr) return -1;
  for (int i = 0; i < lb->GetCount(); ++i) {
    if (lb->GetStringAt(i) == text) return i;
  }
  return -1;
}

// ---- reading ----

std::string UiDriver::Text(int id) const { return Get(id).GetText(); }
// A third, indeterminate state is not BST_CHECKED and so reads as false.
bool UiDriver::IsChecked(int id) const { return Get(id).SendMessage(BM_GETCHECK) == BST_CHECKED; }
bool UiDriver::IsEnabled(int id) const { return Get(id).IsWindowEnabled(); }
bool UiDriver::IsVisible(int id) const { return Get(id).IsWindowVisible(); }
int UiDriver::SelIndex(int id) const { return Get<TListBox>(id).GetSelIndex(); }
std::vector<int> UiDriver::SelIndexes(int id) const { return Get<TListBox>(id).GetSelIndexes(); }
std::vector<std::string> UiDriver::Rows(int id) const {
  TListBox& lb = Get<TListBox>(id);
  std::vector<std::string> out;
  for (int i = 0; i < lb.GetCount(); ++i) out.push_back(lb.GetStringAt(i));
  return out;
}

// ---- running ----

int UiDriver::Pump() { return TMessageQueue::Current().PumpWaiting(); }

// Moves virtual time on and then pumps, so that messages waiting at the new time are handled
// before this returns. A real clock cannot be moved, hence the throw.
void UiDriver::Advance(uint64_t ms) {
  auto* clock = dynamic_cast<vesk::VirtualClock*>(&vesk::PlatformClock());
  if (clock == nullptr) throw std::logic_error("UiDriver::Advance needs a virtual platform clock");
  clock->Advance(ms);
  Pump();
}

}  // namespace owl

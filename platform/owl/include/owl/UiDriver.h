// The UI driver: what a person would do, done from code. Tests and scripted hosts use it
// to find windows and controls, click, type, press keys, move the mouse and select rows,
// and to answer message boxes, file dialogs and modal dialogs from a script.
//
// Input is real: mouse messages with MK_ flags and client coordinates go to the window under
// the point (or the one that captured the mouse), keys go to the focused window through the
// dialog keys. Disabled or hidden windows, and windows behind a modal dialog, get nothing.
//
// Scripted answers are consumed in order. A modal dialog that runs while a driver is
// installed takes the next answer when its loop falls idle; a dialog that no answer is for,
// a message box the next answer does not fit, or a file dialog with no answer left fails
// loudly (TModalHang or MessageBoxUnanswered) instead of hanging; a host may have such a
// message box closed and kept instead (CloseUnansweredBoxes).
//
//   owl::UiDriver ui;
//   ui.OnDialog(225, [](owl::UiDriver& d, TDialog&) {
//     d.Type(226, "draft");
//     d.Click(IDOK);
//   });
//   ui.AnswerMessageBox(IDYES, "Replace");
//   int result = dialog.Execute();
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "owl/Forward.h"
#include "owl/Geometry.h"
#include "owl/ModalScript.h"
#include "owl/ResId.h"
#include "win/MessageBox.h"

namespace owl {

class UiDriver {
 public:
  using DialogAction = std::function<void(UiDriver&, TDialog&)>;

  // Installs the driver's responders on this thread's queue and the message box and file
  // dialog hooks (the ones installed before come back when the driver goes). `watchdogMs`
  // bounds how long a modal loop may wait with nothing to do.
  explicit UiDriver(int64_t watchdogMs = 2000);
  ~UiDriver();
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  // ---- the script ----
  // The next message box is answered with `answer`; when `textContains` is not empty the
  // box's text (or caption) must contain it.
  UiDriver& AnswerMessageBox(int answer, const std::string& textContains = {});
  // The next file dialog picks `path`, or is cancelled.
  UiDriver& AnswerFileDialog(const std::string& path);
  UiDriver& CancelFileDialog();
  // The next modal dialog, which must have template `id`, runs `action` inside its loop.
  UiDriver& OnDialog(const TResId& id, DialogAction action);
  // As OnDialog, matching a dialog whose caption contains `captionPart`.
  UiDriver& OnDialogCaption(const std::string& captionPart, DialogAction action);
  // Every modal dialog with template `id` that falls idle while the next scripted answer is
  // not for it runs `action`, for as long as the driver lives: for a dialog that a step may
  // or may not open (a failure before it, or a retry that no longer needs it), so the
  // script's order around it need not be known in advance.
  UiDriver& WheneverDialog(const TResId& id, DialogAction action);
  // From now on a message box that no scripted answer fits is closed as a person closes it
  // (Cancel, else No, else Abort, else its one button) and kept, instead of throwing
  // MessageBoxUnanswered: for hosts that run the library's code under a UI script. A real
  // box always returns, so that code was never written to be unwound from inside one: an
  // exception there would skip its clean-up and leak what it held.
  UiDriver& CloseUnansweredBoxes();
  // The boxes closed so, oldest first ("message box \"caption\": \"text\""), taken.
  std::vector<std::string> TakeClosedBoxes();
  // Throws MessageBoxUnanswered for the first box closed so, once the code that showed it
  // has returned; nothing when there was none.
  void ThrowIfBoxesClosed();
  size_t PendingAnswers() const { return script_.size(); }
  // Takes back the answer queued last (one nobody asked for yet). False when none is left.
  bool DropLastAnswer();
  // Throws std::logic_error naming the answers nobody asked for.
  void ExpectAllAnswered() const;
  // What the script answered so far, for messages: "message box 'x' -> 1", ...
  const std::vector<std::string>& Transcript() const { return transcript_; }

  // ---- finding ----
  // The innermost running modal dialog, else the newest visible top-level window.
  TWindow* ActiveWindow() const;
  // The descendant with control id `id` of `within` (default: the active window), or null.
  TWindow* Find(int id, TWindow* within = nullptr) const;
  // The descendant whose text, without "&" markers, equals `text`, or null.
  TWindow* FindByText(const std::string& text, TWindow* within = nullptr) const;
  // As Find, throwing std::runtime_error naming what is missing.
  TWindow& Get(int id, TWindow* within = nullptr) const;
  template <typename T>
  T& Get(int id, TWindow* within = nullptr) const {
    T* t = dynamic_cast<T*>(&Get(id, within));
    if (t == nullptr) throw std::runtime_error("control " + std::to_string(id) + " is not of the asked kind");
    return *t;
  }

  // ---- mouse (points in the window's client coordinates; default its centre) ----
  // Each returns false when the input reached no window that accepts it.
  bool Click(TWindow& window, std::optional<TPoint> at = {}, UINT modKeys = 0);
  bool Click(int id) { return Click(Get(id)); }
  bool DoubleClick(TWindow& window, std::optional<TPoint> at = {}, UINT modKeys = 0);
  bool DoubleClick(int id) { return DoubleClick(Get(id)); }
  bool RightClick(TWindow& window, std::optional<TPoint> at = {}, UINT modKeys = 0);
  bool MouseDown(TWindow& window, TPoint at, UINT modKeys = 0);
  bool MouseUp(TWindow& window, TPoint at, UINT modKeys = 0);
  // Moves the mouse to the point; `buttons` says which are held (MK_LBUTTON, ...).
  bool MoveMouse(TWindow& window, TPoint at, UINT buttons = 0);

  // ---- keyboard (to the focused window) ----
  // Focuses `window` (by clicking its end for edits) and types each character:
  // WM_KEYDOWN, WM_CHAR, WM_KEYUP.
  void Type(TWindow& window, const std::string& text);
  void Type(int id, const std::string& text) { Type(Get(id), text); }
  // As a person replaces a field: focuses it, selects all of its text, deletes it and types
  // `text`. A control that hands its focus to an edit of its own (a numeric entry) has
  // that edit's text replaced; an editable combo box its field's.
  void ReplaceText(TWindow& window, const std::string& text);
  void ReplaceText(int id, const std::string& text) { ReplaceText(Get(id), text); }
  // One key, with MK_SHIFT / MK_CONTROL held when asked (keys that make characters also
  // send WM_CHAR: return, escape, tab, backspace, space).
  void PressKey(UINT vk, UINT modKeys = 0);
  // Alt with a letter or digit (a mnemonic): WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP.
  void PressAltKey(char letter);

  // ---- lists, combo boxes and tables (owl::RowList) ----
  // Clicks the row (scrolling it into view first). False for a row that does not exist.
  // A window that is not a list stands for the visible list among its children.
  bool SelectRow(TWindow& list, int index, UINT modKeys = 0);
  bool SelectRow(int id, int index, UINT modKeys = 0) { return SelectRow(Get(id), index, modKeys); }
  bool DoubleClickRow(TWindow& list, int index);
  // The row whose text equals `text` (list boxes and combo boxes; for tables, the text of
  // one of its cells), or -1.
  int FindRow(TWindow& list, const std::string& text) const;
  bool DoubleClickRow(int id, int index) { return DoubleClickRow(Get(id), index); }

  // ---- reading ----
  std::string Text(int id) const;
  bool IsChecked(int id) const;
  bool IsEnabled(int id) const;
  bool IsVisible(int id) const;
  int SelIndex(int id) const;
  std::vector<int> SelIndexes(int id) const;
  std::vector<std::string> Rows(int id) const;

  // ---- running ----
  // Dispatches what is waiting (also timers due and paints).
  int Pump();
  // Moves the platform's virtual clock (throws when the platform clock is real) and pumps.
  void Advance(uint64_t ms);

 private:
  struct Answer {
    enum class Kind { MessageBox, FileDialog, Dialog } kind;
    int result = 0;
    std::string text;  // message box text part, file path, or dialog caption part
    bool ok = true;
    std::optional<TResId> dialogId;
    DialogAction action;
    std::string Describe() const;
  };
  Answer Take(Answer::Kind kind, const std::string& what);
  int OnMessageBox(const MessageBoxCall& call);
  TFileDialogAnswer OnFileDialog(const TFileDialogRequest& request);
  bool OnIdle(TWindow* modalWindow);
  // Delivers one mouse message at a screen point; false when nothing accepts it.
  bool SendMouse(UINT msg, TWindow& window, TPoint clientPoint, UINT modKeys);
  void SendKey(UINT msg, UINT vk, LPARAM flags);
  TWindow* KeyTarget() const;

  std::deque<Answer> script_;
  std::vector<std::pair<TResId, DialogAction>> standing_;
  std::vector<std::string> transcript_;
  bool closeUnanswered_ = false;
  std::vector<std::string> closedBoxes_;
  MessageBoxResponder previousBox_;
  TFileDialogResponder previousFile_;
  int idleHook_ = 0;
  int64_t previousWatchdog_ = 0;
};

}  // namespace owl

/*
 * Implements the base window: an object tree in which parents delete their children, and each
 * window has a handle only between creation and Destroy. With a handle, text and font changes
 * travel through SendMessage; without one they go straight to the fields. SendMessage records the
 * current event, WindowProc looks for a response table entry, and DefWindowProc takes what is
 * left. Focus, capture, timers and pending paints are kept in the message queue under the handle,
 * so Destroy clears them before the handle goes. Walks for position and visibility stop at the
 * first window that is not a child.
 */
#include "owl/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Dispatch.h"
#include "WindowRegistry.h"
#include "owl/CheckBox.h"
#include "owl/ComboBox.h"
#include "owl/DC.h"
#include "owl/Dialog.h"
#include "owl/GdiObject.h"
#include "owl/MessageQueue.h"

using owl::TMessageQueue;
using owl::detail::WindowRegistry;

namespace owl::detail {

FrameInsets FrameOf(const TWindow& window) {
  FrameInsets f;
  if (owl::detail::IsChild(window)) return f;  // child windows draw their own borders
  DWORD style = window.GetStyle();
  if ((style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0 ||
      (style & DS_MODALFRAME) != 0) {
    f.left = f.right = f.bottom = f.top = kFrameWidth;
  }
  // WS_CAPTION consists of WS_BORDER and WS_DLGFRAME, so both bits must be there. A test for
  // non-zero would give a caption to a window that has only a border.
  if ((style & WS_CAPTION) == WS_CAPTION) f.top += kCaptionHeight;
  return f;
}

// Both conditions are needed: a dialog may have a parent as its owner and still be placed in
// screen coordinates.
bool IsChild(const TWindow& window) {
  return window.GetParentO() != nullptr && (window.GetStyle() & WS_CHILD) != 0;
}

// One disabled or hidden ancestor blocks everything below it. The walk ends at a popup, so a
// dialog still takes input while its owner is disabled.
bool AcceptsInput(const TWindow& window) {
  for (const TWindow* w = &window; w != nullptr; w = IsChild(*w) ? w->GetParentO() : nullptr) {
    if (!w->IsWindow() || !w->IsWindowEnabled() || (w->GetStyle() & WS_VISIBLE) == 0) return false;
  }
  return true;
}

}  // namespace owl::detail

// These entries come before the default cases for the same messages. For WM_CLOSE that means
// CanClose is asked first, where DefWindowProc would destroy the window at once.
DEFINE_RESPONSE_TABLE(TWindow)
  EV_WM_CLOSE,
  EV_WM_PAINT,
  EV_WM_SETFONT,
END_RESPONSE_TABLE;

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : parent_(parent), module_(module), text_(title != nullptr ? title : "") {
  Attr.Style = parent != nullptr ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
  // The parent will delete this object in its destructor, so a child that outlives its parent must
  // come from new. Being last in the list also puts it above its earlier siblings in hit tests.
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

TWindow::~TWindow() {
  // Derived parts are gone by now, so Destroy reaches this class's own CleanupWindow. A derived
  // class that needs its override to run has to destroy the window earlier.
  Destroy();
  *alive_ = false;
  while (!children_.empty()) delete children_.back();
  // This is how a deleted child leaves its parent's list. The loop above depends on it: otherwise
  // children_.back() would stay the same dead pointer.
  if (parent_ != nullptr) parent_->DetachChild(this);
}

// Removes the pointer without deleting the object; a window that is not in the list is ignored.
void TWindow::DetachChild(TWindow* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

TWindow* TWindow::GetWindowPtr(HWND hWnd) { return WindowRegistry::Instance().Find(hWnd); }

// The nearest module wins, starting with the window's own. Unlike the position walks, this one
// goes on from a popup to its owner.
TModule* TWindow::GetModule() const {
  for (const TWindow* w = this; w != nullptr; w = w->parent_) {
    if (w->module_ != nullptr) return w->module_;
  }
  return nullptr;
}

HWND TWindow::GetParentH() const { return parent_ != nullptr ? parent_->handle_ : nullptr; }

// Moves the window between the two child lists, and with it the duty to delete it. Handle, style
// and position stay as they are, and no message is sent. With a null parent, no window owns it any
// more.
void TWindow::SetParent(TWindow* newParent) {
  if (newParent == parent_ || newParent == this) return;
  if (parent_ != nullptr) parent_->DetachChild(this);
  parent_ = newParent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

// Looks at direct children only; if two share an id, the one earlier in the list is returned.
TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* c : children_) {
    if (c->Attr.Id == id) return c;
  }
  return nullptr;
}

HWND TWindow::GetDlgItem(int id) const {
  TWindow* c = ChildWithId(id);
  return c != nullptr ? c->handle_ : nullptr;
}

TDialog* TWindow::GetDialogAncestor() {
  for (TWindow* w = this; w != nullptr; w = w->parent_) {
    if (auto* d = dynamic_cast<TDialog*>(w)) return d;
  }
  return nullptr;
}

// ---- lifetime ----

bool TWindow::CreateHandle() {
  if (handle_ != nullptr) return false;
  // A child needs its parent's window; a popup (a dialog) only borrows its owner.
  if (parent_ != nullptr && parent_->handle_ == nullptr && (Attr.Style & WS_CHILD) != 0) return false;
  // The registry keeps the queue alive for posters on other threads.
  handle_ = WindowRegistry::Instance().Add(this, TMessageQueue::CurrentShared());
  // The handle is registered first because SendMessage does nothing without one. A handler that
  // returns -1 refuses the creation, and the registration is undone.
  if (SendMessage(WM_CREATE) == -1) {
    WindowRegistry::Instance().Remove(handle_);
    handle_ = nullptr;
    return false;
  }
  return true;
}

void TWindow::CreateChildren() {
  // Copy: creating a child may add further children.
  std::vector<TWindow*> kids = children_;
  for (TWindow* c : kids) {
    // A child that already has a handle is passed over. One that fails to be created does not stop
    // the others, as the result is not looked at.
    if (c->handle_ == nullptr) c->Create();
  }
}

bool TWindow::Create() {
  if (!CreateHandle()) return false;
  // Runs after the handle exists, since child windows cannot be created before their parent has
  // one. setupDone_ is set only when SetupWindow has returned.
  SetupWindow();
  setupDone_ = true;
  return true;
}

// An override has to call this if the children are to be created along with the window.
void TWindow::SetupWindow() { CreateChildren(); }

void TWindow::CleanupWindow() {}

void TWindow::Destroy(int /*retVal*/) {
  // destroying_ stops a second entry, such as a cleanup or WM_DESTROY handler that closes the same
  // window again.
  if (handle_ == nullptr || destroying_) return;
  destroying_ = true;
  CleanupWindow();
  // Works on a copy because handlers run by a child's Destroy may change the list. Children lose
  // their handles before the parent does; the objects themselves stay.
  std::vector<TWindow*> kids = children_;
  for (TWindow* c : kids) c->Destroy();
  SendMessage(WM_DESTROY);
  TMessageQueue& queue = TMessageQueue::Current();
  // All of this goes by handle, so it has to be done before handle_ is cleared. Entries left
  // behind would name a window that no longer exists.
  queue.KillTimers(handle_);
  queue.RemovePaint(handle_);
  if (queue.focus == handle_) queue.focus = nullptr;
  if (queue.capture == handle_) queue.capture = nullptr;
  WindowRegistry::Instance().Remove(handle_);
  handle_ = nullptr;
  // The object is ready for another Create. A leftover invalid_ would keep the new window from
  // being queued for painting, since Invalidate adds an entry only when the flag is clear.
  invalid_ = false;
  setupDone_ = false;
  destroying_ = false;
}

// The first refusal ends the search. Children without a handle are not asked.
bool TWindow::CanClose() {
  for (TWindow* c : children_) {
    if (c->handle_ != nullptr && !c->CanClose()) return false;
  }
  return true;
}

void TWindow::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TWindow::EvClose() { CloseWindow(); }

// ---- text ----

void TWindow::SetCaption(const char* title) { SetWindowText(title); }

bool TWindow::SetWindowText(const char* text) {
  // Once created, the text goes by message so that a control can react to it. Before that
  // SendMessage would do nothing, so the field is set directly; null means empty text.
  if (handle_ != nullptr) return SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
  text_ = text != nullptr ? text : "";
  return true;
}

int TWindow::GetWindowText(char* buffer, int maxChars) const {
  if (buffer == nullptr || maxChars <= 0) return 0;
  auto* self = const_cast<TWindow*>(this);
  if (handle_ != nullptr) {
    return static_cast<int>(self->SendMessage(WM_GETTEXT, static_cast<WPARAM>(maxChars),
                                              reinterpret_cast<LPARAM>(buffer)));
  }
  // One place is kept for the terminator: "hello" with maxChars 4 gives min(5, 3) = 3, so the
  // buffer holds "hel". The count returned leaves the terminator out.
  size_t n = std::min(text_.size(), static_cast<size_t>(maxChars - 1));
  std::memcpy(buffer, text_.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int TWindow::GetWindowTextLength() const {
  if (handle_ != nullptr) return static_cast<int>(const_cast<TWindow*>(this)->SendMessage(WM_GETTEXTLENGTH));
  return static_cast<int>(text_.size());
}

// ---- geometry ----

TRect TWindow::GetClientRect() const {
  owl::detail::FrameInsets f = owl::detail::FrameOf(*this);
  // The rectangle starts at 0,0 inside the frame. A window smaller than its frame gets an empty
  // size, not a negative one.
  return TRect(0, 0, std::max(0, Attr.W - f.left - f.right), std::max(0, Attr.H - f.top - f.bottom));
}

TPoint TWindow::ClientToScreen(const TPoint& p) const {
  TPoint r = p;
  // Popup windows (dialogs) sit in screen coordinates whatever their owner.
  for (const TWindow* w = this; w != nullptr; w = owl::detail::IsChild(*w) ? w->parent_ : nullptr) {
    owl::detail::FrameInsets f = owl::detail::FrameOf(*w);
    // A position counts from the parent's client area, so each level adds its own position and
    // frame. Point 1,2 in a child at 10,20 of a frameless popup at 100,50 becomes 111,72.
    r = r.Offset(w->Attr.X + f.left, w->Attr.Y + f.top);
  }
  return r;
}

TPoint TWindow::ScreenToClient(const TPoint& p) const {
  // The mapping is a pure shift, so the screen position of the client origin is enough to reverse
  // it.
  TPoint origin = ClientToScreen(TPoint(0, 0));
  return p - origin;
}

TRect TWindow::GetWindowRect() const {
  owl::detail::FrameInsets f = owl::detail::FrameOf(*this);
  // In client coordinates the outer corner lies at minus the insets. ClientToScreen adds them
  // back, which leaves the window's own corner.
  TPoint topLeft = ClientToScreen(TPoint(-f.left, -f.top));
  return TRect(topLeft, TSize(Attr.W, Attr.H));
}

bool TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
  // Has to be worked out before Attr is overwritten. A move without a change of size sends no
  // WM_SIZE.
  bool resized = w != Attr.W || h != Attr.H;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = std::max(0, w);
  Attr.H = std::max(0, h);
  if (handle_ != nullptr) {
    if (resized) {
      // WM_SIZE carries the client size, not the outer one held in Attr.
      TRect c = GetClientRect();
      SendMessage(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(c.Width()), static_cast<WORD>(c.Height())));
    }
    if (repaint) Invalidate();
  }
  return true;
}

TWindow* TWindow::ChildWindowFromPoint(const TPoint& clientPoint) {
  // The dropped-down list of a combo box lies above every sibling, as the popup it is on the
  // window system.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TWindow* c = *it;
    if (c->handle_ == nullptr || (c->Attr.Style & WS_VISIBLE) == 0 || !owl::detail::IsChild(*c)) continue;
    // This pass does not test the bounds, because a dropped list may reach beyond them; HitTest
    // alone decides.
    const auto* combo = dynamic_cast<const TComboBox*>(c);
    if (combo != nullptr && combo->GetDroppedState() &&
        c->HitTest(clientPoint - TPoint(c->Attr.X, c->Attr.Y))) {
      return c;
    }
  }
  // Later children lie above earlier ones; group boxes are skipped in favour of what they frame.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TWindow* c = *it;
    if (c->handle_ == nullptr || (c->Attr.Style & WS_VISIBLE) == 0 || !owl::detail::IsChild(*c)) continue;
    if (!c->GetBounds().Contains(clientPoint) ||
        !c->HitTest(clientPoint - TPoint(c->Attr.X, c->Attr.Y))) {
      continue;
    }
    // The class is tested as well because the same low style bits mean other things outside
    // buttons. Without the skip, a group box would take clicks meant for an earlier sibling lying
    // inside it.
    if (std::strcmp(c->GetClassName(), "BUTTON") == 0 && (c->Attr.Style & BS_TYPEMASK) == BS_GROUPBOX) {
      continue;
    }
    owl::detail::FrameInsets f = owl::detail::FrameOf(*c);
    // The search goes on in the child's own coordinates: 30,40 over a child at 10,15 becomes
    // 20,25. Siblings below this one are no longer tried.
    return c->ChildWindowFromPoint(clientPoint - TPoint(c->Attr.X + f.left, c->Attr.Y + f.top));
  }
  // No child holds the point, so the window itself is the answer and the result is never null.
  // Disabled windows are found too.
  return this;
}

// ---- style and state ----

bool TWindow::ModifyStyle(DWORD remove, DWORD add) {
  DWORD old = Attr.Style;
  // Removal comes first, so a bit named in both arguments ends up set. Nothing is sent or
  // repainted; EnableWindow and ShowWindow do that for their bits.
  Attr.Style = (Attr.Style & ~remove) | add;
  return old != Attr.Style;
}

bool TWindow::EnableWindow(bool enable) {
  bool wasDisabled = (Attr.Style & WS_DISABLED) != 0;
  // Nothing changes, so no message is sent. The return value is the earlier state, true for
  // disabled, and does not tell success.
  if (enable == !wasDisabled) return wasDisabled;
  if (enable) {
    Attr.Style &= ~WS_DISABLED;
  } else {
    Attr.Style |= WS_DISABLED;
    // A disabled window keeps neither the focus nor the mouse.
    TMessageQueue& q = TMessageQueue::Current();
    if (handle_ != nullptr && q.capture == handle_) q.capture = nullptr;
    if (handle_ != nullptr && q.focus == handle_) {
      // Cleared before the message, so that a handler which moves the focus elsewhere is not
      // overwritten afterwards.
      q.focus = nullptr;
      SendMessage(WM_KILLFOCUS, 0);
    }
  }
  if (handle_ != nullptr) {
    SendMessage(WM_ENABLE, enable ? 1 : 0);
    Invalidate();
  }
  return wasDisabled;
}

// Looks at this window's own bit only. AcceptsInput also counts disabled ancestors.
bool TWindow::IsWindowEnabled() const { return (Attr.Style & WS_DISABLED) == 0; }

bool TWindow::ShowWindow(int cmdShow) {
  bool wasVisible = (Attr.Style & WS_VISIBLE) != 0;
  // Every command other than SW_HIDE simply shows the window. The earlier visibility is returned,
  // whether or not it changed.
  bool show = cmdShow != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  if (show) {
    Attr.Style |= WS_VISIBLE;
  } else {
    Attr.Style &= ~WS_VISIBLE;
  }
  if (handle_ != nullptr) {
    SendMessage(WM_SHOWWINDOW, show ? 1 : 0);
    if (show) Invalidate();
  }
  return wasVisible;
}

// Each window up to the nearest popup needs the style bit; the popup's owner does not count. No
// handle is required, so this can be true before creation.
bool TWindow::IsWindowVisible() const {
  for (const TWindow* w = this; w != nullptr; w = owl::detail::IsChild(*w) ? w->parent_ : nullptr) {
    if ((w->Attr.Style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

// ---- focus and capture ----

HWND TWindow::SetFocus() {
  TMessageQueue& q = TMessageQueue::Current();
  HWND old = q.focus;
  if (handle_ == nullptr || old == handle_) return old;
  // Recorded before the old holder is told, so a SetFocus made by its handler stands.
  q.focus = handle_;
  if (TWindow* o = GetWindowPtr(old)) o->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle_));
  // The losing window's handler may have moved the focus on; only announce what stands.
  if (q.focus == handle_) SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
  return old;
}

HWND TWindow::GetFocus() {
  TMessageQueue& q = TMessageQueue::Current();
  // Forgets a window that has gone, so callers do not receive a dead handle.
  if (q.focus != nullptr && GetWindowPtr(q.focus) == nullptr) q.focus = nullptr;
  return q.focus;
}

bool TWindow::HasFocus() const { return handle_ != nullptr && GetFocus() == handle_; }

HWND TWindow::SetCapture() {
  TMessageQueue& q = TMessageQueue::Current();
  HWND old = q.capture;
  if (handle_ != nullptr) q.capture = handle_;
  return old;
}

void TWindow::ReleaseCapture() {
  TMessageQueue& q = TMessageQueue::Current();
  HWND old = q.capture;
  // Cleared before the message, so a handler sees no capture and may take it again. The capture is
  // released whichever window holds it, not just this one.
  q.capture = nullptr;
  if (TWindow* w = GetWindowPtr(old)) w->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

HWND TWindow::GetCapture() {
  TMessageQueue& q = TMessageQueue::Current();
  if (q.capture != nullptr && GetWindowPtr(q.capture) == nullptr) q.capture = nullptr;
  return q.capture;
}

// ---- messages ----

LRESULT TWindow::SendMessage(UINT msg, WPARAM p1, LPARAM p2) {
  if (handle_ == nullptr) return 0;
  // The handler may destroy this object; only restore the event when it still lives.
  std::shared_ptr<bool> alive = alive_;
  // Handlers often send further messages to the same window. Putting the outer event back
  // afterwards lets DefaultProcessing in the outer handler still see its own message.
  TCurrentEvent saved = currentEvent_;
  currentEvent_ = TCurrentEvent{this, msg, p1, p2};
  LRESULT r = WindowProc(msg, p1, p2);
  if (*alive) currentEvent_ = saved;
  return r;
}

bool TWindow::PostMessage(UINT msg, WPARAM p1, LPARAM p2) {
  if (handle_ == nullptr) return false;
  // Uses the queue registered for the window, not the current one, so a message posted from
  // another thread reaches the right place. False if there is no such queue or it refuses the
  // message.
  auto q = TMessageQueue::OfWindow(handle_);
  return q != nullptr && q->Post(MSG{handle_, msg, p1, p2, 0, {0, 0}});
}

LRESULT TWindow::SendDlgItemMessage(int childId, UINT msg, WPARAM p1, LPARAM p2) {
  TWindow* c = ChildWithId(childId);
  return c != nullptr ? c->SendMessage(msg, p1, p2) : 0;
}

void TWindow::SetDlgItemText(int childId, const char* text) {
  if (TWindow* c = ChildWithId(childId)) c->SetWindowText(text);
}

int TWindow::GetDlgItemText(int childId, char* buffer, int maxChars) const {
  if (TWindow* c = ChildWithId(childId)) return c->GetWindowText(buffer, maxChars);
  // A missing child still gives a terminated, empty string. GetDlgItemInt relies on this, as it
  // parses its buffer without looking at the result.
  if (buffer != nullptr && maxChars > 0) buffer[0] = '\0';
  return 0;
}

void TWindow::SetDlgItemInt(int childId, int value, bool isSigned) {
  char buf[24];
  if (isSigned) {
    std::snprintf(buf, sizeof buf, "%d", value);
  } else {
    // An unsigned -1 is written as 4294967295.
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(value));
  }
  SetDlgItemText(childId, buf);
}

int TWindow::GetDlgItemInt(int childId, bool* translated, bool isSigned) const {
  char buf[64];
  GetDlgItemText(childId, buf, sizeof buf);
  char* end = nullptr;
  const char* start = buf;
  while (*start == ' ') ++start;
  long long v = std::strtoll(start, &end, 10);
  // The number must reach the end of the text: " 12" gives 12, but "12x", "12 " and an empty text
  // fail. Values up to 4294967295 are accepted, and that one comes back as -1. Since failure gives
  // 0 as well, only translated tells it from a real zero.
  bool ok = end != start && *end == '\0' && (isSigned || v >= 0) && v >= INT32_MIN && v <= UINT32_MAX;
  if (translated != nullptr) *translated = ok;
  return ok ? static_cast<int>(v) : 0;
}

void TWindow::CheckDlgButton(int buttonId, UINT check) {
  SendDlgItemMessage(buttonId, BM_SETCHECK, check);
}

UINT TWindow::IsDlgButtonChecked(int buttonId) const {
  // A missing child gives 0, the same as an unchecked button.
  return static_cast<UINT>(const_cast<TWindow*>(this)->SendDlgItemMessage(buttonId, BM_GETCHECK));
}

// ---- timers ----

bool TWindow::SetTimer(UINT_PTR timerId, UINT elapseMs) {
  // Timers are filed under the handle, so none can be set before creation, and Destroy drops those
  // still running.
  if (handle_ == nullptr) return false;
  TMessageQueue::Current().SetTimer(handle_, timerId, elapseMs);
  return true;
}

bool TWindow::KillTimer(UINT_PTR timerId) {
  if (handle_ == nullptr) return false;
  return TMessageQueue::Current().KillTimer(handle_, timerId);
}

// ---- painting ----

void TWindow::Invalidate(bool /*erase*/) {
  if (handle_ == nullptr) return;
  // However often a window is invalidated, it is queued once until the mark is cleared.
  if (!invalid_) TMessageQueue::Current().AddPaint(handle_);
  invalid_ = true;
}

// The rectangle is not used; the whole window is repainted.
void TWindow::InvalidateRect(const TRect& /*rect*/, bool erase) { Invalidate(erase); }

void TWindow::UpdateWindow() {
  // Paints at once instead of waiting for the queue, and does nothing when no paint is pending.
  if (handle_ != nullptr && invalid_) SendMessage(WM_PAINT);
}

void TWindow::Paint(TDC& /*dc*/, bool /*erase*/, TRect& /*rect*/) {}

void TWindow::EvPaint() {
  TPaintDC dc(*this);
  TRect r = dc.GetPaintRect();
  Paint(dc, true, r);
}

void TWindow::SetWindowFont(HFONT font, bool redraw) {
  if (handle_ != nullptr) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
  } else {
    font_ = font;
  }
}

void TWindow::EvSetFont(HFONT font, bool redraw) {
  font_ = font;
  if (redraw) Invalidate();
}

// A window without a known font takes that of the nearest ancestor that has one. The lookup is
// done on each call, so a new font on a parent also reaches such children.
const TFont& TWindow::GetEffectiveFont() const {
  for (const TWindow* w = this; w != nullptr; w = w->parent_) {
    if (const TFont* f = TFont::FromHandle(w->font_)) return *f;
  }
  return TFont::SystemFont();
}

// ---- dispatch ----

LRESULT TWindow::WindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  // Commands are taken out first because their table entries go by id and notification code, not
  // by message alone. A p1 of 0x00030065 means id 101 with code 3; p2 holds the control's handle.
  if (msg == WM_COMMAND) {
    return EvCommand(LOWORD(p1), reinterpret_cast<HWND>(p2), HIWORD(p1));
  }
  if (const owl::TResponseEntry* e = GetResponseTable().Find(msg, 0, 0)) {
    return e->Dispatch(*this, p1, p2);
  }
  return DefWindowProc(msg, p1, p2);
}

LRESULT TWindow::EvCommand(UINT id, HWND /*hWndCtl*/, UINT notifyCode) {
  if (const owl::TResponseEntry* e = GetResponseTable().Find(WM_COMMAND, static_cast<int>(id),
                                                             static_cast<int>(notifyCode))) {
    // Passes on the parameters of the recorded event rather than the arguments, so this has to be
    // reached through SendMessage.
    return e->Dispatch(*this, currentEvent_.Param1, currentEvent_.Param2);
  }
  return DefaultProcessing();
}

// For a handler that wants the default as well. It repeats the recorded event, so it makes sense
// only while SendMessage is running one.
LRESULT TWindow::DefaultProcessing() {
  return DefWindowProc(currentEvent_.Message, currentEvent_.Param1, currentEvent_.Param2);
}

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(p2);
      text_ = t != nullptr ? t : "";
      Invalidate();
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(p2);
      // A size of 0 has to be caught here, because p1 - 1 below would wrap round to a huge count.
      if (buf == nullptr || p1 == 0) return 0;
      size_t n = std::min(text_.size(), static_cast<size_t>(p1) - 1);
      std::memcpy(buf, text_.data(), n);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case WM_CLOSE:
      Destroy();
      return 0;
    case WM_PAINT:
      // A paint that no handler took still has to be marked as done, or Invalidate would not queue
      // the window again.
      Validate();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(p1);
      if (p2 != 0) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_RBUTTONUP: {
      TPoint screen = ClientToScreen(TPoint(GET_X_LPARAM(p2), GET_Y_LPARAM(p2)));
      // The mouse message has client coordinates while the menu request carries screen ones, so
      // they hold for every parent the request climbs to. p1 goes on naming the window that was
      // clicked.
      SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle_), MAKEPOINTLPARAM(screen.x, screen.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // Unhandled context requests go up to the parent, as on the window system.
      if (parent_ != nullptr && (Attr.Style & WS_CHILD) != 0) return parent_->SendMessage(msg, p1, p2);
      // A popup ends the climb here, so its owner does not get the request.
      return 0;
    case WM_COMPAREITEM:
      return 0;
    default:
      return 0;
  }
}

/*
 * Lets code that knows windows only by handle act on the TWindow objects behind them. A call
 * resolves its handle through W and forwards to the object; a handle that finds none yields FALSE,
 * 0 or null, except that SetFocus and SetCapture give it a meaning of their own. Sending runs on
 * the object directly, while posting goes to the queue that owns the window and leaves the object
 * alone. The pointer position is the one piece of state kept here.
 */
#include "owl/WindowApi.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "DialogKeys.h"
#include "WindowRegistry.h"
#include "owl/Dialog.h"
#include "owl/MessageQueue.h"
#include "owl/Window.h"

namespace {
TWindow* W(HWND h) { return TWindow::GetWindowPtr(h); }

// One pointer for the whole screen, as the window system has; x in the low and y in the high
// 32 bits, so a reader on another thread never sees half a move.
std::atomic<uint64_t> pointer{0};
}  // namespace

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  const uint64_t at = pointer.load(std::memory_order_relaxed);
  // Going through uint32_t and then int32_t brings negative coordinates back: a low half of
  // 0xfffffffb reads as -5.
  point->x = static_cast<int32_t>(static_cast<uint32_t>(at));
  point->y = static_cast<int32_t>(static_cast<uint32_t>(at >> 32));
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Each half is cast to uint32_t before widening, or the sign bits of a negative x would fill the
  // half of y. For x = -1, y = 2 the stored value is 0x00000002ffffffff.
  pointer.store(static_cast<uint64_t>(static_cast<uint32_t>(x)) | static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32,
                std::memory_order_relaxed);
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM p1, LPARAM p2) {
  TWindow* w = W(window);
  return w != nullptr ? w->SendMessage(msg, p1, p2) : 0;
}

BOOL PostMessage(HWND window, UINT msg, WPARAM p1, LPARAM p2) {
  // Safe from any thread: only the owning queue is touched.
  auto q = owl::TMessageQueue::OfWindow(window);
  return q != nullptr && q->Post(MSG{window, msg, p1, p2, 0, {0, 0}}) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) { owl::TMessageQueue::Current().PostQuit(exitCode); }

BOOL IsWindow(HWND window) { return W(window) != nullptr ? TRUE : FALSE; }

BOOL DestroyWindow(HWND window) {
  TWindow* w = W(window);
  if (w == nullptr) return FALSE;
  w->Destroy();
  return TRUE;
}

HWND GetParent(HWND window) {
  TWindow* w = W(window);
  return w != nullptr ? w->GetParentH() : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  TWindow* w = W(dialog);
  return w != nullptr ? w->GetDlgItem(id) : nullptr;
}

int GetDlgCtrlID(HWND window) {
  TWindow* w = W(window);
  return w != nullptr ? w->GetId() : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM p1, LPARAM p2) {
  TWindow* w = W(dialog);
  return w != nullptr ? w->SendDlgItemMessage(id, msg, p1, p2) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  // A dead dialog and an unknown id both end in a null control, so the one check below covers
  // both.
  TWindow* c = W(GetDlgItem(dialog, id));
  return c != nullptr && c->SetWindowText(text) ? TRUE : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int maxChars) {
  TWindow* c = W(GetDlgItem(dialog, id));
  if (c == nullptr) {
    // The buffer becomes an empty string, so a caller that ignores the count does not read what
    // was there before.
    if (buffer != nullptr && maxChars > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(c->GetWindowText(buffer, maxChars));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  TWindow* c = W(GetDlgItem(dialog, id));
  if (c == nullptr) return FALSE;
  c->SendMessage(BM_SETCHECK, check);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  TWindow* c = W(GetDlgItem(dialog, id));
  // A missing control answers 0, which is also the value of an unchecked button.
  return c != nullptr ? static_cast<UINT>(c->SendMessage(BM_GETCHECK)) : 0;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  TWindow* w = W(window);
  return w != nullptr && w->EnableWindow(enable != FALSE) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  TWindow* w = W(window);
  return w != nullptr && w->IsWindowEnabled() ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int cmdShow) {
  TWindow* w = W(window);
  return w != nullptr && w->ShowWindow(cmdShow) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  TWindow* w = W(window);
  return w != nullptr && w->IsWindowVisible() ? TRUE : FALSE;
}

BOOL SetWindowText(HWND window, const char* text) {
  TWindow* w = W(window);
  return w != nullptr && w->SetWindowText(text) ? TRUE : FALSE;
}

int GetWindowText(HWND window, char* buffer, int maxChars) {
  TWindow* w = W(window);
  if (w == nullptr) {
    if (buffer != nullptr && maxChars > 0) buffer[0] = '\0';
    return 0;
  }
  return w->GetWindowText(buffer, maxChars);
}

int GetWindowTextLength(HWND window) {
  TWindow* w = W(window);
  return w != nullptr ? w->GetWindowTextLength() : 0;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  TWindow* w = W(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->GetClientRect();
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  TWindow* w = W(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->GetWindowRect();
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int w, int h, BOOL repaint) {
  TWindow* win = W(window);
  return win != nullptr && win->MoveWindow(x, y, w, h, repaint != FALSE) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
  TWindow* w = W(window);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->GetStyle());
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->GetExStyle());
    case GWL_ID: return w->GetId();
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  TWindow* w = W(window);
  if (w == nullptr) return 0;
  // The old value is read before the switch overwrites it. An index outside the three cases stores
  // nothing and returns 0.
  LONG_PTR old = GetWindowLongPtr(window, index);
  switch (index) {
    case GWL_STYLE: w->Attr.Style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->Attr.ExStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->Attr.Id = static_cast<int>(value); break;
    default: return 0;
  }
  return old;
}

HWND SetFocus(HWND window) {
  TWindow* w = W(window);
  if (w == nullptr) {
    // Focus to nothing: the window that had it loses it.
    owl::TMessageQueue& q = owl::TMessageQueue::Current();
    HWND old = q.focus;
    // The focus is cleared before WM_KILLFOCUS goes out, so a handler that looks at the queue's
    // focus already finds it empty. The 0 sent along says that no other window receives it.
    q.focus = nullptr;
    if (TWindow* o = W(old)) o->SendMessage(WM_KILLFOCUS, 0);
    return old;
  }
  return w->SetFocus();
}

HWND GetFocus() { return TWindow::GetFocus(); }

HWND SetCapture(HWND window) {
  TWindow* w = W(window);
  // A handle without a window leaves the capture where it is and only reports its holder;
  // ReleaseCapture is the call that gives it up.
  return w != nullptr ? w->SetCapture() : TWindow::GetCapture();
}

BOOL ReleaseCapture() {
  TWindow::ReleaseCapture();
  return TRUE;
}

HWND GetCapture() { return TWindow::GetCapture(); }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, void*) {
  TWindow* w = W(window);
  return w != nullptr && w->SetTimer(id, elapseMs) ? id : 0;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  TWindow* w = W(window);
  return w != nullptr && w->KillTimer(id) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL erase) {
  TWindow* w = W(window);
  if (w == nullptr) return FALSE;
  // The rectangle is not read: the request always covers the whole window.
  w->Invalidate(erase != FALSE);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  TWindow* w = W(window);
  if (w == nullptr) return FALSE;
  w->UpdateWindow();
  return TRUE;
}

BOOL EndDialog(HWND dialog, intptr_t result) {
  // The cast gives null for a null pointer too, so a dead handle and a window that is not a dialog
  // fail in the same check.
  auto* d = dynamic_cast<TDialog*>(W(dialog));
  if (d == nullptr) return FALSE;
  d->Destroy(static_cast<int>(result));
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  auto* d = dynamic_cast<TDialog*>(W(dialog));
  if (d == nullptr || rect == nullptr) return FALSE;
  TRect r(*rect);
  d->MapDialogRect(r);
  *rect = r;
  return TRUE;
}

int EnumTopLevelWindows(HWND* out, int maxCount) {
  std::vector<HWND> all = owl::detail::WindowRegistry::Instance().TopLevel();
  // With 5 windows and a maxCount of 3, three handles are written and 5 is returned, so the caller
  // can tell that its array was too small. A negative maxCount counts as 0, and a null array only
  // asks for the total.
  int n = std::min(static_cast<int>(all.size()), std::max(0, maxCount));
  for (int i = 0; i < n && out != nullptr; ++i) out[i] = all[static_cast<size_t>(i)];
  return static_cast<int>(all.size());
}

int BroadcastToTopLevel(UINT msg, WPARAM p1, LPARAM p2) {
  auto mine = owl::TMessageQueue::CurrentShared();
  int n = 0;
  for (HWND h : owl::detail::WindowRegistry::Instance().TopLevel()) {
    // SendMessage runs the handler on the calling thread, so windows that belong to another queue
    // are passed over.
    if (owl::TMessageQueue::OfWindow(h) != mine) continue;
    // The list is a snapshot, and a handler may destroy windows further down it. Each handle is
    // therefore looked up again just before its turn, and only windows reached are counted.
    if (TWindow* w = W(h)) {
      w->SendMessage(msg, p1, p2);
      ++n;
    }
  }
  return n;
}

SHORT GetKeyState(int vk) {
  // Only the high bit is reported. As a SHORT the value is negative, so a test for less than zero
  // works as well as a test of the bit.
  return owl::detail::IsKeyDown(static_cast<UINT>(vk)) ? static_cast<SHORT>(0x8000) : 0;
}

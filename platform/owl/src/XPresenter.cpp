/*
 * Shows the library's windows on an X display and turns X events into window messages. Connect
 * opens the display and installs a waiter on the current queue, so an idle queue handles X events,
 * brings the list of shown windows up to date, redraws them and then sleeps in poll. Input is
 * posted, not sent, and reaches the windows when the queue dispatches it; the dispatch count then
 * tells the next wait that a redraw is due. The list of shown windows links each handle to its X
 * window, and nearly every step starts by searching it.
 */
#include "owl/XPresenter.h"

#include <cairo-xcb.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DcSink.h"
#include "DialogKeys.h"
#include "Dispatch.h"
#include "TextMetrics.h"
#include "owl/DC.h"
#include "owl/Dialog.h"
#include "owl/MessageBoxDialog.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"
#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "WindowRegistry.h"

namespace owl {

namespace {

// The platform's double click: a second press within this time and distance of the first.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickPixels = 4;

constexpr uint16_t kShiftMask = XCB_MOD_MASK_SHIFT;
constexpr uint16_t kControlMask = XCB_MOD_MASK_CONTROL;
// X has no fixed bit for Alt; Mod1 is where it customarily sits.
constexpr uint16_t kAltMask = XCB_MOD_MASK_1;

struct KeyName {
  uint32_t keysym;
  UINT vk;
  char ch;  // the character the key also sends, 0 for none
};
// The keys the controls know by their virtual key; letters, digits and other characters
// go by their own code below.
constexpr KeyName kKeys[] = {
    {0xff0d, VK_RETURN, '\r'}, {0xff8d, VK_RETURN, '\r'}, {0xff1b, VK_ESCAPE, 0x1b},
    {0xff09, VK_TAB, '\t'},    {0xfe20, VK_TAB, '\t'},    {0xff08, VK_BACK, 0x08},
    {0xff51, VK_LEFT, 0},      {0xff52, VK_UP, 0},        {0xff53, VK_RIGHT, 0},
    {0xff54, VK_DOWN, 0},      {0xff50, VK_HOME, 0},      {0xff57, VK_END, 0},
    {0xff55, VK_PRIOR, 0},     {0xff56, VK_NEXT, 0},      {0xffff, VK_DELETE, 0},
    {0xffe1, VK_SHIFT, 0},     {0xffe2, VK_SHIFT, 0},     {0xffe3, VK_CONTROL, 0},
    {0xffe4, VK_CONTROL, 0},   {0xffe9, VK_MENU, 0},      {0xffea, VK_MENU, 0},
    {0x0020, VK_SPACE, ' '},
};

// The Unicode character of a keysym, 0 for keys that make none.
uint32_t CharOf(uint32_t keysym) {
  // Keysyms in the two Latin-1 ranges equal their character code. Others carry it in the low 24
  // bits under a 0x01 tag, so 0x010020ac gives 0x20ac. The control codes between the ranges give
  // 0.
  if (keysym >= 0x20 && keysym <= 0x7e) return keysym;
  if (keysym >= 0xa0 && keysym <= 0xff) return keysym;
  if ((keysym & 0xff000000u) == 0x01000000u) return keysym & 0x00ffffffu;
  return 0;
}

// Encodes one code point in one to four bytes. 0xe9 takes the second branch: 0xc0 | 3 and 0x80 |
// 0x29 make the bytes c3 a9.
std::string Utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xc0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xe0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  }
  return s;
}

// X reports the state from just before the event, so for a button event the caller adds or clears
// the button that changed.
UINT ModKeys(uint16_t state) {
  UINT mk = 0;
  if ((state & XCB_BUTTON_MASK_1) != 0) mk |= MK_LBUTTON;
  if ((state & XCB_BUTTON_MASK_3) != 0) mk |= MK_RBUTTON;
  if ((state & kShiftMask) != 0) mk |= MK_SHIFT;
  if ((state & kControlMask) != 0) mk |= MK_CONTROL;
  return mk;
}
}  // namespace

struct TXPresenter::Impl {
  xcb_connection_t* conn = nullptr;
  // The screen and the visual point into data owned by the connection and are valid only until it
  // is closed.
  xcb_screen_t* screen = nullptr;
  xcb_visualtype_t* visual = nullptr;
  xcb_key_symbols_t* keys = nullptr;
  xcb_atom_t wmProtocols = 0, wmDelete = 0, netWmName = 0, utf8String = 0;
  xcb_atom_t netWmState = 0, netWmStateModal = 0, netWmWindowType = 0, netWmTypeDialog = 0;
  // With a window manager running, it draws the title bar and frame: the X window then
  // shows the client area only, instead of a second caption inside the manager's.
  bool managed = false;
  // Ties a window to its X window. It keeps the handle, not the object, so a window destroyed in
  // the meantime is found as null. Width and height are those of the X window, which leaves out
  // the frame when a manager runs.
  struct Shown {
    HWND handle;
    xcb_window_t xid;
    int width;
    int height;
    int dx = 0, dy = 0;      // where the X window's origin lies in the window (its frame)
    HWND lastFocus = nullptr;  // the control that had the focus when the X window lost it
  };
  // Kept in the order of showing, which ModalOver relies on to find the newest. Adding or erasing
  // an entry invalidates pointers that FindX and ModalOver have returned.
  std::vector<Shown> shown;
  // Prune needs it to call the presenter's own Show and XWindowOf.
  TXPresenter* self = nullptr;
  bool lost = false;
  int handled = 0;  // events the last Handle took
  // The dispatch count at the last full redraw. UINT64_MAX stands for none, a value no real count
  // reaches, and so forces the next redraw.
  uint64_t paintedAt = UINT64_MAX;
  // The last left press, for double clicks.
  xcb_window_t lastPressWindow = 0;
  uint32_t lastPressTime = 0;
  int lastPressX = 0, lastPressY = 0;
  bool lastWasDouble = false;

  MessageBoxResponder previousBoxes;

  ~Impl() {
    SetMessageBoxResponder(std::move(previousBoxes));
    // The waiter holds a bare pointer to this object, so it must leave the queue before the object
    // goes.
    TMessageQueue::Current().SetWaiter(nullptr);
    // The key table was allocated for this connection and is freed while that is still open.
    if (keys != nullptr) xcb_key_symbols_free(keys);
    if (conn != nullptr) xcb_disconnect(conn);
  }

  xcb_atom_t Atom(const char* name) {
    // Waits for the server's answer. The 0 for the second argument lets the server create a name
    // it does not know yet; without a reply the atom is 0.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = r != nullptr ? r->atom : 0;
    std::free(r);
    return atom;
  }

  // The frame the library draws around `w` when the X window shows it, else none.
  detail::FrameInsets Frame(const TWindow& w) const { return managed ? detail::FrameOf(w) : detail::FrameInsets{}; }

  // Whether a window manager runs on the screen: the root names a check window that names
  // itself (the convention of the extended window manager hints).
  bool WindowManagerRuns() {
    xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    auto named = [&](xcb_window_t w) -> xcb_window_t {
      xcb_get_property_reply_t* r =
          xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
      xcb_window_t out = 0;
      // A property that is missing, of another type or too short counts as no window at all.
      if (r != nullptr && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) >= 4) {
        std::memcpy(&out, xcb_get_property_value(r), 4);
      }
      std::free(r);
      return out;
    };
    xcb_window_t w = named(screen->root);
    // The root's property can outlast the manager that set it. The window it names is then gone or
    // no longer names itself, and the second look catches that.
    return w != 0 && named(w) == w;
  }

  Shown* FindX(xcb_window_t xid) {
    for (Shown& s : shown) {
      if (s.xid == xid) return &s;
    }
    // Events may still arrive for an X window already taken off the list, so callers must expect
    // null.
    return nullptr;
  }

  void Title(const Shown& s, const std::string& text) {
    auto n = static_cast<uint32_t>(text.size());
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, s.xid, netWmName, utf8String, 8, n, text.data());
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, n, text.data());
  }

  // The same pixels as the window's PNG, put on its X window in one copy.
  void Paint(Shown& s) {
    TWindow* w = TWindow::GetWindowPtr(s.handle);
    if (w == nullptr) return;
    const detail::FrameInsets f = Frame(*w);
    // Recomputed on each paint, since the program may have resized the window or changed its
    // frame. A width of 400 with insets of 4 on both sides gives 392. X refuses a size of zero,
    // hence the minimum of 1.
    const int width = std::max(1, w->Attr.W - f.left - f.right);
    const int height = std::max(1, w->Attr.H - f.top - f.bottom);
    s.dx = f.left;
    s.dy = f.top;
    if (width != s.width || height != s.height) {
      // The new size is noted before the request goes out, so the ConfigureNotify that answers it
      // matches and Configure ignores it instead of resizing the window again.
      s.width = width;
      s.height = height;
      uint32_t size[] = {static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height)};
      xcb_configure_window(conn, s.xid, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    }
    // The raster covers the whole window, frame included; the frame is cut off only when the
    // pixels are copied.
    TRasterDC pixels(std::max(1, w->Attr.W), std::max(1, w->Attr.H));
    PaintWindowTree(*w, pixels);
    auto raster = std::dynamic_pointer_cast<detail::RasterSink>(detail::DcAccess::Sink(pixels));
    if (!raster) return;
    cairo_surface_t* target = cairo_xcb_surface_create(conn, s.xid, visual, s.width, s.height);
    cairo_t* cr = cairo_create(target);
    ++detail::LiveCairoObjects();
    cairo_surface_flush(raster->Surface());
    // SOURCE replaces the old pixels outright instead of blending the new ones over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset moves the client area to the corner: with insets of 4 and 23, raster
    // pixel (4, 23) lands on (0, 0) of the X window.
    cairo_set_source_surface(cr, raster->Surface(), -s.dx, -s.dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing; it has to reach the connection before the surface goes, and the
    // xcb_flush below then sends it to the server.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    --detail::LiveCairoObjects();
    xcb_flush(conn);
  }

  // Windows destroyed since the last look leave the display; top-level windows made
  // visible since (dialogs, message boxes) come onto it.
  void Prune() {
    for (HWND h : detail::WindowRegistry::Instance().TopLevel()) {
      TWindow* w = TWindow::GetWindowPtr(h);
      // Show appends to the list, so no pointer into it may be held across this call. The check
      // for 0 keeps a window from getting a second X window.
      if (w != nullptr && (w->GetStyle() & WS_VISIBLE) != 0 && self->XWindowOf(*w) == 0) self->Show(*w);
    }
    for (auto it = shown.begin(); it != shown.end();) {
      TWindow* w = TWindow::GetWindowPtr(it->handle);
      // A window that was merely hidden loses its X window as well and gets a new one from the
      // loop above once it is visible again.
      if (w == nullptr || (w->GetStyle() & WS_VISIBLE) == 0) {
        xcb_destroy_window(conn, it->xid);
        it = shown.erase(it);
      } else {
        ++it;
      }
    }
    xcb_flush(conn);
  }

  // After messages reached windows, every shown window is drawn again (a redraw of a
  // whole window costs a few milliseconds; see the benchmark of the printer tool).
  void RedrawIfChanged() {
    // Comes first so that a new window is painted in this same pass and a destroyed one is not. It
    // runs even when no message was dispatched.
    Prune();
    uint64_t now = TMessageQueue::Current().DispatchCount();
    if (now == paintedAt) return;
    // The count was read before painting, so a message dispatched during the painting still leads
    // to another pass.
    paintedAt = now;
    for (Shown& s : shown) Paint(s);
  }

  void Mouse(const Shown& s, UINT msg, int x, int y, UINT mk, WPARAM extra = 0) {
    TWindow* root = TWindow::GetWindowPtr(s.handle);
    if (root == nullptr) return;
    // Positions go through screen coordinates because the target may lie in another window. With
    // the window at (100, 50) and insets of 4 and 23, an event at (10, 10) is screen point (114,
    // 83).
    TPoint screen = root->GetWindowRect().TopLeft() + TPoint(x + s.dx, y + s.dy);
    TWindow* target = TWindow::GetWindowPtr(TWindow::GetCapture());
    // A window holding the capture gets the event wherever the pointer is and is not asked whether
    // it accepts input. Otherwise it goes to the child under the pointer, or to the top window
    // itself.
    if (target == nullptr) {
      target = root->ChildWindowFromPoint(root->ScreenToClient(screen));
      if (target == nullptr) target = root;
      if (!detail::AcceptsInput(*target)) return;
    }
    detail::SetKeyDown(VK_SHIFT, (mk & MK_SHIFT) != 0);
    detail::SetKeyDown(VK_CONTROL, (mk & MK_CONTROL) != 0);
    TPoint local = target->ScreenToClient(screen);
    ::SetCursorPos(screen.x, screen.y);
    // Wheel messages carry the screen position, with the keys in the low word and the distance in
    // the high word. The other mouse messages carry a position local to the target.
    if (msg == WM_MOUSEWHEEL) {
      ::PostMessage(target->GetHandle(), msg, MAKEWPARAM(static_cast<WORD>(mk), static_cast<WORD>(extra)),
                    MAKEPOINTLPARAM(screen.x, screen.y));
    } else {
      ::PostMessage(target->GetHandle(), msg, mk, MAKEPOINTLPARAM(local.x, local.y));
    }
  }

  // The shown window that keeps `s` disabled: the newest enabled one it owns (a modal
  // dialog, a message box), or null.
  Shown* ModalOver(const Shown& s) {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      TWindow* w = TWindow::GetWindowPtr(it->handle);
      if (w == nullptr || it->handle == s.handle || !w->IsWindowEnabled()) continue;
      // The whole chain of owners is climbed. If a dialog is itself disabled by a message box, a
      // click on the main window skips the dialog and finds the box.
      for (TWindow* o = w->GetParentO(); o != nullptr; o = o->GetParentO()) {
        if (o->GetHandle() == s.handle) return &*it;
      }
    }
    return nullptr;
  }

  // A person who clicks a window behind a modal dialog is shown the dialog.
  void Raise(const Shown& s) {
    uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(conn, s.xid, XCB_CONFIG_WINDOW_STACK_MODE, above);
    Focus(s);
  }

  void Focus(const Shown& s) {
    // A manager gives the focus itself; without one the window that should have it is told.
    if (!managed) xcb_set_input_focus(conn, XCB_INPUT_FOCUS_POINTER_ROOT, s.xid, XCB_CURRENT_TIME);
    xcb_flush(conn);
  }

  // The climb stops at the first window without WS_CHILD, so a control leads to its dialog and not
  // on to the dialog's owner. A dead handle gives null.
  static TWindow* TopOf(HWND h) {
    TWindow* w = TWindow::GetWindowPtr(h);
    while (w != nullptr && w->GetParentO() != nullptr && (w->GetStyle() & WS_CHILD) != 0) w = w->GetParentO();
    return w;
  }

  void FocusChanged(const xcb_focus_in_event_t& e, bool in) {
    Shown* s = FindX(e.event);
    // Focus changes from a keyboard grab are passing, and the pointer detail only says that the
    // pointer is inside; neither means that the person switched windows.
    if (s == nullptr || e.detail == XCB_NOTIFY_DETAIL_POINTER || e.mode == XCB_NOTIFY_MODE_GRAB ||
        e.mode == XCB_NOTIFY_MODE_UNGRAB) {
      return;
    }
    TWindow* root = TWindow::GetWindowPtr(s->handle);
    if (root == nullptr) return;
    HWND focus = TWindow::GetFocus();
    if (!in) {
      // Remembered only if the focus lies in this window, since it may already have moved to a
      // dialog.
      if (focus != nullptr && TopOf(focus) == root) s->lastFocus = focus;
      return;
    }
    if (focus != nullptr && TopOf(focus) == root) return;
    // Coming back to a window (its dialog closed, the person switched back): the control
    // that had the focus has it again.
    TWindow* last = TWindow::GetWindowPtr(s->lastFocus);
    // The control may have been destroyed, moved or disabled since it was remembered, so all three
    // are checked before it gets the focus.
    if (last != nullptr && TopOf(s->lastFocus) == root && detail::AcceptsInput(*last)) last->SetFocus();
  }

  void Button(const xcb_button_press_event_t& e, bool press) {
    Shown* s = FindX(e.event);
    if (s == nullptr) return;
    // Only a press is stopped at a disabled window. A release goes on to Mouse, so a control that
    // still holds the capture learns that the button is up.
    if (TWindow* w = TWindow::GetWindowPtr(s->handle); press && w != nullptr && !w->IsWindowEnabled()) {
      if (Shown* modal = ModalOver(*s)) Raise(*modal);
      return;
    }
    UINT mk = ModKeys(e.state);
    // X reports a wheel notch as a press and release of button 4 or 5. Only the press counts, or
    // each notch would scroll twice.
    if (e.detail == 4 || e.detail == 5) {
      if (press) Mouse(*s, WM_MOUSEWHEEL, e.event_x, e.event_y, mk, static_cast<WORD>(e.detail == 4 ? 120 : -120));
      return;
    }
    if (e.detail == 1) {
      if (!press) {
        // The state of a release still shows the button as held, so its bit is taken out here; a
        // press adds it for the opposite reason.
        Mouse(*s, WM_LBUTTONUP, e.event_x, e.event_y, mk & ~MK_LBUTTON);
        return;
      }
      // The unsigned difference holds when the server's clock wraps: from 0xffffff00 to 0x64 it is
      // 0x164, or 356 ms. Because a double click cannot start another, three quick presses give
      // down, double click, down.
      bool twice = !lastWasDouble && lastPressWindow == e.event && e.time - lastPressTime <= kDoubleClickMs &&
                   std::abs(e.event_x - lastPressX) <= kDoubleClickPixels &&
                   std::abs(e.event_y - lastPressY) <= kDoubleClickPixels;
      lastWasDouble = twice;
      lastPressWindow = e.event;
      lastPressTime = e.time;
      lastPressX = e.event_x;
      lastPressY = e.event_y;
      Mouse(*s, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, e.event_x, e.event_y, mk | MK_LBUTTON);
    } else if (e.detail == 3) {
      Mouse(*s, press ? WM_RBUTTONDOWN : WM_RBUTTONUP, e.event_x, e.event_y,
            press ? (mk | MK_RBUTTON) : (mk & ~MK_RBUTTON));
    }
  }

  void Key(const xcb_key_press_event_t& e, bool press) {
    Shown* s = FindX(e.event);
    if (s == nullptr) return;
    TWindow* root = TWindow::GetWindowPtr(s->handle);
    if (root == nullptr) return;
    // Keys typed in a window behind a modal dialog are dropped, and a press brings the dialog
    // forward.
    if (!root->IsWindowEnabled()) {
      if (Shown* modal = ModalOver(*s); modal != nullptr && press) Raise(*modal);
      return;
    }
    // Keys go to the focused control of the window they were typed in.
    HWND focus = TWindow::GetFocus();
    // The library's focus may lie in another window than the one that received the key. The
    // control last remembered here is used then, and failing that the window itself.
    if (focus == nullptr || TopOf(focus) != root) {
      focus = TWindow::GetWindowPtr(s->lastFocus) != nullptr && TopOf(s->lastFocus) == root ? s->lastFocus : s->handle;
    }
    if (TWindow* target = TWindow::GetWindowPtr(focus); target == nullptr || !detail::AcceptsInput(*target)) return;
    bool shift = (e.state & kShiftMask) != 0;
    auto keysym = static_cast<uint32_t>(xcb_key_symbols_get_keysym(keys, e.detail, shift ? 1 : 0));
    UINT vk = 0;
    char ch = 0;
    for (const KeyName& k : kKeys) {
      if (k.keysym == keysym) {
        vk = k.vk;
        ch = k.ch;
      }
    }
    // A key from the table sends only the character listed there, which may be none; any other key
    // takes it from its keysym.
    uint32_t cp = vk != 0 ? static_cast<unsigned char>(ch) : CharOf(keysym);
    if (vk == 0 && cp != 0 && cp < 0x80) {
      // Letters share the code of their capital, so a and A both give 0x41; the character posted
      // later keeps its case.
      vk = static_cast<UINT>(std::isalpha(static_cast<int>(cp)) ? std::toupper(static_cast<int>(cp)) : cp);
    }
    if (keysym == 0xfe20) shift = true;  // Shift+Tab arrives as its own keysym
    detail::SetKeyDown(VK_SHIFT, shift);
    detail::SetKeyDown(VK_CONTROL, (e.state & kControlMask) != 0);
    // With Alt held the keys are the system's (mnemonics): WM_SYSKEYDOWN and WM_SYSCHAR.
    const bool alt = (e.state & kAltMask) != 0 || vk == VK_MENU;
    detail::SetKeyDown(VK_MENU, alt && press);
    // Releases post no character. A key without a virtual key, such as an accented letter,
    // therefore posts nothing when it goes up.
    if (!press) {
      if (vk != 0) ::PostMessage(focus, alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
      return;
    }
    // The Alt key itself counts as Alt, since the state sent with its own press does not have the
    // bit yet.
    if (alt) {
      if (vk != 0) ::PostMessage(focus, WM_SYSKEYDOWN, vk, 0);
      if (cp != 0 && cp < 0x80 && vk != VK_MENU) ::PostMessage(focus, WM_SYSCHAR, cp, 0);
      return;
    }
    if (vk != 0) ::PostMessage(focus, WM_KEYDOWN, vk, 0);
    // With Control held only the key message is posted, so a shortcut does not also type a letter.
    if (cp != 0 && (e.state & kControlMask) == 0) {
      // Each UTF-8 byte is its own WM_CHAR, so 0xe9 arrives as 0xc3 and then 0xa9. The receiver
      // has to join them. The unsigned cast keeps bytes above 0x7f from turning into huge values.
      for (char byte : Utf8(cp)) ::PostMessage(focus, WM_CHAR, static_cast<unsigned char>(byte), 0);
    }
  }

  void Closing(const Shown& s) {
    TWindow* w = TWindow::GetWindowPtr(s.handle);
    if (w == nullptr || !detail::AcceptsInput(*w)) return;  // a window behind a modal dialog stays
    // The X window is left alone here; Prune takes it away once the window is gone or hidden.
    w->CloseWindow(IDCANCEL);
  }

  void Configure(const xcb_configure_notify_event_t& e) {
    Shown* s = FindX(e.window);
    // Stops pure moves as well as the echo of a resize that Paint asked for itself.
    if (s == nullptr || (e.width == s->width && e.height == s->height)) return;
    TWindow* w = TWindow::GetWindowPtr(s->handle);
    if (w == nullptr) return;
    s->width = e.width;
    s->height = e.height;
    const detail::FrameInsets f = Frame(*w);
    // The event gives the client size, so the frame is added back: 392 with insets of 4 on both
    // sides makes 400. Paint then computes 392 again and sends no further resize.
    w->MoveWindow(w->Attr.X, w->Attr.Y, e.width + f.left + f.right, e.height + f.top + f.bottom, true);
    // Forces a redraw at the new size even if no message is dispatched before the next pass.
    paintedAt = UINT64_MAX;
  }

  bool Handle() {
    if (lost) return false;
    handled = 0;
    // Takes what has arrived without blocking. Each event is allocated by xcb and freed at the end
    // of the loop body, so a case must leave by break and not by return.
    while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
      ++handled;
      // The mask drops the top bit, which marks events sent by another client. A manager's close
      // request carries it and arrives as 0xa1 instead of 0x21.
      switch (ev->response_type & 0x7f) {
        case XCB_EXPOSE: {
          auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
          // One exposure may come as several rectangles, with count telling how many follow.
          // Painting covers the whole window, so the last one is enough.
          if (Shown* s = FindX(e->window); s != nullptr && e->count == 0) Paint(*s);
          break;
        }
        case XCB_CONFIGURE_NOTIFY:
          Configure(*reinterpret_cast<xcb_configure_notify_event_t*>(ev));
          break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
          Button(*reinterpret_cast<xcb_button_press_event_t*>(ev), (ev->response_type & 0x7f) == XCB_BUTTON_PRESS);
          break;
        case XCB_MOTION_NOTIFY: {
          auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
          if (Shown* s = FindX(e->event)) Mouse(*s, WM_MOUSEMOVE, e->event_x, e->event_y, ModKeys(e->state));
          break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
          Key(*reinterpret_cast<xcb_key_press_event_t*>(ev), (ev->response_type & 0x7f) == XCB_KEY_PRESS);
          break;
        case XCB_CLIENT_MESSAGE: {
          auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
          if (e->type == wmProtocols && e->data.data32[0] == wmDelete) {
            if (Shown* s = FindX(e->window)) Closing(*s);
          }
          break;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
          FocusChanged(*reinterpret_cast<xcb_focus_in_event_t*>(ev), (ev->response_type & 0x7f) == XCB_FOCUS_IN);
          break;
        case XCB_MAP_NOTIFY: {
          // A modal window that comes up takes the keyboard, as it would on any desktop.
          auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
          Shown* s = FindX(e->window);
          TWindow* w = s != nullptr ? TWindow::GetWindowPtr(s->handle) : nullptr;
          if (w != nullptr && w->GetParentO() != nullptr) Focus(*s);
          break;
        }
        case XCB_MAPPING_NOTIFY:
          // Without the refresh Key would go on translating with the old keyboard layout.
          xcb_refresh_keyboard_mapping(keys, reinterpret_cast<xcb_mapping_notify_event_t*>(ev));
          break;
        default:
          break;
      }
      std::free(ev);
    }
    // An xcb connection does not recover from an error. The quit ends the message loop, and the
    // check of lost at the top keeps it from being posted twice.
    if (xcb_connection_has_error(conn) != 0) {
      lost = true;
      TMessageQueue::Current().PostQuit(1);
      return false;
    }
    return true;
  }

  // The queue's wait: the display, the queue's wake descriptor and the time to the next
  // timer (the limit) in one poll.
  bool Wait(int64_t limitMs) {
    // Returns true when there may be something new for the queue and false when the time ran out.
    // Redrawing happens here, before the sleep, so the screen is current while the program idles.
    Handle();
    RedrawIfChanged();
    TMessageQueue& q = TMessageQueue::Current();
    // The loss has just posted a quit, so the queue must look again instead of sleeping.
    if (lost) return true;
    // Drawing waits for replies, and xcb queues the events it reads meanwhile, where a poll
    // of the socket no longer sees them (a box's MapNotify, a key): they are handled first.
    if (Handle(), handled > 0) return true;
    pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {q.WakeFd(), POLLIN, 0}};
    // A negative limit stays negative and lets poll wait without end. Long ones are cut to an
    // hour, which fits an int and costs only an early wake-up.
    int timeout = static_cast<int>(std::min<int64_t>(limitMs, 3600 * 1000));
    int n = ::poll(fds, 2, timeout);
    q.DrainWake();
    // Any flag counts, not just readable data, so a broken connection also reaches Handle and is
    // noticed there.
    if (n > 0 && fds[0].revents != 0) Handle();
    return n > 0;
  }
};

TXPresenter::TXPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->self = this; }
// Defined here because the destructor of the unique_ptr needs the complete Impl.
TXPresenter::~TXPresenter() = default;

std::unique_ptr<TXPresenter> TXPresenter::Connect(const char* display, std::string& error) {
  const char* name = display != nullptr ? display : std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    error = "no display is set ($DISPLAY is empty)";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  int screenNumber = 0;
  impl->conn = xcb_connect(name, &screenNumber);
  // xcb_connect hands back a connection object even when it fails, so the error has to be asked
  // for. The destructor of Impl closes it in either case.
  if (xcb_connection_has_error(impl->conn) != 0) {
    error = std::string("display ") + name + " does not answer";
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(impl->conn));
  // A display name such as :0.1 asks for screen 1, so the iterator is moved on once.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  impl->screen = it.data;
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(impl->screen); d.rem > 0 && !impl->visual;
       xcb_depth_next(&d)) {
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      // Cairo needs the description of the visual and the screen gives only its id. It must be the
      // root's visual, as Show creates the X windows with that one.
      if (v.data->visual_id == impl->screen->root_visual) {
        impl->visual = v.data;
        break;
      }
    }
  }
  if (impl->visual == nullptr) {
    error = std::string("display ") + name + " has no visual for its root window";
    return nullptr;
  }
  impl->keys = xcb_key_symbols_alloc(impl->conn);
  impl->wmProtocols = impl->Atom("WM_PROTOCOLS");
  impl->wmDelete = impl->Atom("WM_DELETE_WINDOW");
  impl->netWmName = impl->Atom("_NET_WM_NAME");
  impl->utf8String = impl->Atom("UTF8_STRING");
  impl->netWmState = impl->Atom("_NET_WM_STATE");
  impl->netWmStateModal = impl->Atom("_NET_WM_STATE_MODAL");
  impl->netWmWindowType = impl->Atom("_NET_WM_WINDOW_TYPE");
  impl->netWmTypeDialog = impl->Atom("_NET_WM_WINDOW_TYPE_DIALOG");
  // Asked once, so a manager started or stopped later does not change how windows are shown.
  impl->managed = impl->WindowManagerRuns();
  Impl* raw = impl.get();
  // The bare pointer stays good when the unique_ptr is moved below, as only the ownership changes
  // hands.
  TMessageQueue::Current().SetWaiter([raw](int64_t limitMs) { return raw->Wait(limitMs); });
  // Message boxes are windows on the display too, answered by the person in front of it.
  raw->previousBoxes = SetMessageBoxResponder(AnswerOnScreen);
  return std::unique_ptr<TXPresenter>(new TXPresenter(std::move(impl)));
}

bool TXPresenter::Show(TWindow& window) {
  Impl& x = *impl_;
  if (x.lost || !window.IsWindow()) return false;
  // Showing a window twice is harmless and counts as success.
  if (XWindowOf(window) != 0) return true;
  const detail::FrameInsets f = x.Frame(window);
  Impl::Shown s{window.GetHandle(), xcb_generate_id(x.conn), std::max(1, window.Attr.W - f.left - f.right),
                std::max(1, window.Attr.H - f.top - f.bottom), f.left, f.top};
  // The values must follow the bit order of the mask in the call below: background first, then
  // events.
  uint32_t values[] = {x.screen->white_pixel,
                       XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                           XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS |
                           XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE};
  // Placed where the client area begins: a window at x = 100 with a left inset of 4 starts at 104.
  xcb_create_window(x.conn, XCB_COPY_FROM_PARENT, s.xid, x.screen->root, static_cast<int16_t>(window.Attr.X + s.dx),
                    static_cast<int16_t>(window.Attr.Y + s.dy), static_cast<uint16_t>(s.width), static_cast<uint16_t>(s.height),
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                    values);
  // Announces that the window wants to be asked. Otherwise a manager would cut the whole
  // connection to close it.
  xcb_change_property(x.conn, XCB_PROP_MODE_REPLACE, s.xid, x.wmProtocols, XCB_ATOM_ATOM, 32, 1, &x.wmDelete);
  x.Title(s, window.GetText());
  for (TWindow* owner = window.GetParentO(); owner != nullptr; owner = owner->GetParentO()) {
    // Owners without an X window are passed over, so the nearest one on the display is named.
    if (uint32_t ownerX = XWindowOf(*owner); ownerX != 0) {
      xcb_change_property(x.conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                          &ownerX);
      // A dialog over a window it keeps disabled is modal to it.
      xcb_change_property(x.conn, XCB_PROP_MODE_REPLACE, s.xid, x.netWmWindowType, XCB_ATOM_ATOM, 32, 1,
                          &x.netWmTypeDialog);
      if (!owner->IsWindowEnabled()) {
        xcb_change_property(x.conn, XCB_PROP_MODE_REPLACE, s.xid, x.netWmState, XCB_ATOM_ATOM, 32, 1,
                            &x.netWmStateModal);
      }
      break;
    }
  }
  // Mapped after its properties are set, since a manager reads them when the window appears.
  xcb_map_window(x.conn, s.xid);
  xcb_flush(x.conn);
  x.shown.push_back(s);
  return true;
}

void TXPresenter::Hide(TWindow& window) {
  Impl& x = *impl_;
  for (auto it = x.shown.begin(); it != x.shown.end(); ++it) {
    if (it->handle == window.GetHandle()) {
      xcb_destroy_window(x.conn, it->xid);
      x.shown.erase(it);
      xcb_flush(x.conn);
      return;
    }
  }
}

uint32_t TXPresenter::XWindowOf(const TWindow& window) const {
  for (const Impl::Shown& s : impl_->shown) {
    if (s.handle == window.GetHandle()) return s.xid;
  }
  // No X window has the id 0, so it can stand for not shown.
  return 0;
}

bool TXPresenter::Repaint(TWindow& window) {
  Impl& x = *impl_;
  Impl::Shown* s = x.FindX(XWindowOf(window));
  if (s == nullptr || x.lost) return false;
  x.Paint(*s);
  // The answer itself does not matter. Waiting for it makes sure the server has worked through the
  // drawing sent before it, and a dead connection shows up in the check below.
  std::free(xcb_get_input_focus_reply(x.conn, xcb_get_input_focus(x.conn), nullptr));
  return xcb_connection_has_error(x.conn) == 0;
}

// For a caller that drives its own loop: it does not wait for input, and it returns false once the
// display is lost.
bool TXPresenter::HandleEvents() {
  bool alive = impl_->Handle();
  if (alive) impl_->RedrawIfChanged();
  return alive;
}

bool TXPresenter::DisplayLost() const { return impl_->lost; }

bool TXPresenter::WindowManaged() const { return impl_->managed; }

int TXPresenter::Run(TWindow& window) {
  HWND h = window.GetHandle();
  TMessageQueue& q = TMessageQueue::Current();
  MSG msg;
  // The handle is looked up on every turn because a dispatched message may destroy the window,
  // after which the reference must not be used.
  while (TWindow::GetWindowPtr(h) != nullptr && !impl_->lost) {
    if (!q.Wait(msg, -1)) break;
    q.Dispatch(msg);
  }
  // The quit is used up by this loop; left in place, it would end the next one on this queue at
  // once.
  if (q.QuitPosted()) q.ClearQuit();
  return impl_->lost ? 1 : 0;
}

}  // namespace owl

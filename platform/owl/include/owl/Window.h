// TWindow: the base of every window, dialog and control. A TWindow object exists before
// and after its window: Create() makes the window (a handle in the registry, children
// created in order, WM_CREATE, SetupWindow) and Destroy() ends it (children first,
// WM_DESTROY, handle retired). A handle of a destroyed window resolves to nothing, so a
// message sent or posted to it is dropped.
//
// Parents own their children: a child made with `new TEdit(this, ...)` is deleted by its
// parent's destructor unless it was deleted (or re-parented) first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "owl/Forward.h"
#include "owl/Geometry.h"
#include "owl/ResId.h"
#include "owl/ResponseTable.h"
#include "win/WinMessages.h"

// The creation attributes; change them before Create().
struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
  int Id = 0;
};

// The message being dispatched, for handlers that pass it on (DefaultProcessing).
struct TCurrentEvent {
  TWindow* Win = nullptr;
  UINT Message = 0;
  WPARAM Param1 = 0;
  LPARAM Param2 = 0;
};

class TWindow {
 public:
  // `parent` may be null for a top-level window. `title` is copied. The module is kept
  // (not owned) for resources; null means the module of the parent.
  TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // ---- lifetime ----
  // Makes the window and then the windows of the children that have none yet. Returns
  // false when the window already exists or WM_CREATE refused (then no window is left).
  virtual bool Create();
  // Ends the window: children first, WM_DESTROY, timers killed, focus and capture
  // released, the handle retired. `retVal` is the end code of modal dialogs. Safe to
  // call on a window that does not exist.
  virtual void Destroy(int retVal = 0);
  // Called once the window and its children exist; fills controls. Overrides call the base.
  virtual void SetupWindow();
  // Called just before the window is destroyed.
  virtual void CleanupWindow();
  // Asked before closing; the default asks every child.
  virtual bool CanClose();
  // Closes when CanClose agrees: destroys the window (dialogs end with `retVal`).
  virtual void CloseWindow(int retVal = 0);

  // ---- identity ----
  HWND GetHandle() const { return handle_; }
  operator HWND() const { return handle_; }  // NOLINT: handles convert, as in the class library
  bool IsWindow() const { return handle_ != nullptr; }
  // The live window object of a handle; null for null, unknown or destroyed handles.
  static TWindow* GetWindowPtr(HWND hWnd);
  int GetId() const { return Attr.Id; }
  virtual const char* GetClassName() const { return "VeskWindow"; }
  TModule* GetModule() const;
  void SetModule(TModule* module) { module_ = module; }

  // ---- family ----
  TWindow* GetParentO() const { return parent_; }
  TWindow* GetParent() const { return parent_; }
  HWND GetParentH() const;
  // Moves the window under a new parent (null: top level). Ownership moves with it.
  void SetParent(TWindow* newParent);
  const std::vector<TWindow*>& GetChildren() const { return children_; }
  // The direct child with control id `id`, or null.
  TWindow* ChildWithId(int id) const;
  HWND GetDlgItem(int id) const;
  // The nearest ancestor (or this) that is a dialog, or null.
  TDialog* GetDialogAncestor();

  // ---- text ----
  void SetCaption(const char* title);
  bool SetWindowText(const char* text);
  // Copies at most maxChars-1 bytes and a terminating zero; returns the bytes copied.
  int GetWindowText(char* buffer, int maxChars) const;
  int GetWindowTextLength() const;
  std::string GetText() const { return text_; }

  // ---- geometry, in the parent's client coordinates (screen for top-level) ----
  TRect GetWindowRect() const;  // screen coordinates
  TRect GetClientRect() const;  // origin 0,0
  TRect GetBounds() const { return TRect(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H); }
  bool MoveWindow(int x, int y, int w, int h, bool repaint = false);
  bool MoveWindow(const TRect& r, bool repaint = false) {
    return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
  }
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;
  // Whether a client point lies on the window (a closed combo box is only its field).
  virtual bool HitTest(const TPoint& clientPoint) const { return GetClientRect().Contains(clientPoint); }
  // The visible child under a client point (deepest first), or this when none is.
  TWindow* ChildWindowFromPoint(const TPoint& clientPoint);

  // ---- style and state ----
  DWORD GetStyle() const { return Attr.Style; }
  void SetStyle(DWORD style) { Attr.Style = style; }
  bool ModifyStyle(DWORD remove, DWORD add);
  DWORD GetExStyle() const { return Attr.ExStyle; }
  // Returns true when the window was disabled before. Sends WM_ENABLE on a change.
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  // SW_HIDE hides, anything else shows. Returns whether it was visible before.
  bool ShowWindow(int cmdShow);
  // Visible when this window and every ancestor is.
  bool IsWindowVisible() const;

  // ---- focus and capture (per thread) ----
  // Gives the keyboard focus (WM_KILLFOCUS to the old window, WM_SETFOCUS to this one);
  // returns the window that had it.
  HWND SetFocus();
  static HWND GetFocus();
  bool HasFocus() const;
  HWND SetCapture();
  static void ReleaseCapture();
  static HWND GetCapture();

  // ---- messages ----
  // Dispatches at once and returns the handler's result; 0 when the window is gone. Call it
  // on the window's own thread (other threads post).
  LRESULT SendMessage(UINT msg, WPARAM p1 = 0, LPARAM p2 = 0);
  // Queues on the window's thread; false when the window is gone.
  bool PostMessage(UINT msg, WPARAM p1 = 0, LPARAM p2 = 0);
  LRESULT SendDlgItemMessage(int childId, UINT msg, WPARAM p1 = 0, LPARAM p2 = 0);
  void SetDlgItemText(int childId, const char* text);
  int GetDlgItemText(int childId, char* buffer, int maxChars) const;
  void SetDlgItemInt(int childId, int value, bool isSigned = true);
  int GetDlgItemInt(int childId, bool* translated = nullptr, bool isSigned = true) const;
  void CheckDlgButton(int buttonId, UINT check);
  UINT IsDlgButtonChecked(int buttonId) const;

  // ---- timers, driven by the platform clock ----
  // (Re)starts timer `timerId`: WM_TIMER every `elapseMs` (at least 1) through the queue.
  bool SetTimer(UINT_PTR timerId, UINT elapseMs);
  bool KillTimer(UINT_PTR timerId);

  // ---- painting ----
  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& rect, bool erase = true);
  void Validate() { invalid_ = false; }
  bool IsInvalid() const { return invalid_; }
  // Sends WM_PAINT now when the window is invalid.
  void UpdateWindow();
  // Draws the window's own contents (children paint themselves). `rect` is the area to paint.
  virtual void Paint(TDC& dc, bool erase, TRect& rect);
  void SetWindowFont(HFONT font, bool redraw = true);
  HFONT GetWindowFont() const { return font_; }
  // The font the window draws with: its own, else its parent's, else the system's.
  const TFont& GetEffectiveFont() const;

  // ---- dispatch ----
  // Routes one message through the response table; unhandled messages go to DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2);
  // The window system's default handling of a message.
  virtual LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2);
  // Passes the message being dispatched to DefWindowProc.
  LRESULT DefaultProcessing();
  const TCurrentEvent& GetCurrentEvent() const { return currentEvent_; }
  // Commands and notifications (WM_COMMAND): the table's entry for (id, code), else default.
  virtual LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode);

  static const owl::TResponseTable& ResponseTable_();
  virtual const owl::TResponseTable& GetResponseTable() const { return ResponseTable_(); }

  TWindowAttr Attr;

 protected:
  // Default handlers bound by TWindow's own table.
  bool EvCreate() { return true; }
  void EvDestroy() {}
  void EvClose();
  void EvPaint();
  void EvSetFont(HFONT font, bool redraw);

  // Makes the handle only (no children, no SetupWindow); used by Create and templates.
  bool CreateHandle();
  void CreateChildren();

 private:
  friend class TDialog;
  friend class owl::TMessageQueue;
  void DetachChild(TWindow* child);

  HWND handle_ = nullptr;
  TWindow* parent_ = nullptr;
  TModule* module_ = nullptr;
  std::vector<TWindow*> children_;
  std::string text_;
  HFONT font_ = nullptr;
  bool invalid_ = false;
  bool setupDone_ = false;
  bool destroying_ = false;
  TCurrentEvent currentEvent_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

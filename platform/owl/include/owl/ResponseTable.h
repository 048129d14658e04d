// Response tables: per-class lists that route each window message, command and control
// notification to a typed handler. A derived class declares its table in the class body
// and defines it with one line per handler; entries of the class are searched before
// those of its bases, so a derived handler replaces the base's.
//
//   class TMyDialog : public TDialog {
//     ...
//     void EvTimer(UINT timerId);
//     void IdbHelp();
//     void IdlVolumes();
//     DECLARE_RESPONSE_TABLE(TMyDialog);
//   };
//   DEFINE_RESPONSE_TABLE1(TMyDialog, TDialog)
//     EV_WM_TIMER,
//     EV_COMMAND(10, IdbHelp),
//     EV_LBN_SELCHANGE(201, IdlVolumes),
//   END_RESPONSE_TABLE;
#pragma once

#include <climits>
#include <initializer_list>
#include <vector>

#include "owl/Forward.h"
#include "owl/Geometry.h"
#include "win/WinMessages.h"

namespace owl {

// Calls one handler: unpacks the parameters and packs the result.
using TDispatcher = LRESULT (*)(TWindow& window, WPARAM param1, LPARAM param2);

// Matches any notification code of a command entry.
inline constexpr int kAnyCode = INT_MIN;

struct TResponseEntry {
  UINT Msg;       // the window message (WM_COMMAND for command and notification entries)
  int Id;         // control or command id (command entries only)
  int Code;       // notification code, or kAnyCode (command entries only)
  TDispatcher Dispatch;
};

class TResponseTable {
 public:
  using TBaseFn = const TResponseTable& (*)();
  TResponseTable(std::initializer_list<TBaseFn> bases, std::initializer_list<TResponseEntry> entries)
      : bases_(bases), entries_(entries) {}

  // The entry for `msg` (and, for WM_COMMAND, `id` and `code`), searching this table
  // first and then each base in order; null when nothing handles it.
  const TResponseEntry* Find(UINT msg, int id, int code) const;

 private:
  std::vector<TBaseFn> bases_;
  std::vector<TResponseEntry> entries_;
};

}  // namespace owl

// In the class body (it leaves access public). Gives the class its own table and makes
// dispatch use it.
#define DECLARE_RESPONSE_TABLE(cls)                                        \
 public:                                                                   \
  static const ::owl::TResponseTable& ResponseTable_();                    \
  const ::owl::TResponseTable& GetResponseTable() const override {         \
    return cls::ResponseTable_();                                          \
  }                                                                        \
  static_assert(true, "")

#define VESK_BEGIN_RESPONSE_TABLE_(cls, ...)                               \
  const ::owl::TResponseTable& cls::ResponseTable_() {                     \
    using TMyClass = cls;                                                  \
    static const ::owl::TResponseTable table_{{__VA_ARGS__}, {

#define DEFINE_RESPONSE_TABLE(cls) VESK_BEGIN_RESPONSE_TABLE_(cls)
#define DEFINE_RESPONSE_TABLE1(cls, b1) VESK_BEGIN_RESPONSE_TABLE_(cls, &b1::ResponseTable_)
#define DEFINE_RESPONSE_TABLE2(cls, b1, b2) \
  VESK_BEGIN_RESPONSE_TABLE_(cls, &b1::ResponseTable_, &b2::ResponseTable_)
#define END_RESPONSE_TABLE                                                 \
  }};                                                                      \
  return table_;                                                           \
  }                                                                        \
  static_assert(true, "")

#define VESK_ENTRY_(msg, body)                                                       \
  ::owl::TResponseEntry {                                                            \
    msg, 0, ::owl::kAnyCode, [](TWindow & w_, [[maybe_unused]] WPARAM p1_,           \
                                [[maybe_unused]] LPARAM p2_) -> LRESULT { body }     \
  }
#define VESK_SELF_ static_cast<TMyClass&>(w_)

// Any message: LRESULT fn(WPARAM, LPARAM).
#define EV_MESSAGE(msg, fn) VESK_ENTRY_(msg, return VESK_SELF_.fn(p1_, p2_);)

// Commands (menus, accelerators and button clicks, notification code 0): void fn().
#define EV_COMMAND(id, fn)                                                          \
  ::owl::TResponseEntry {                                                           \
    WM_COMMAND, id, 0, [](TWindow & w_, WPARAM, LPARAM) -> LRESULT {                \
      static_cast<TMyClass&>(w_).fn();                                              \
      return 0;                                                                     \
    }                                                                               \
  }
// One notification code of one control: void fn().
#define EV_CHILD_NOTIFY(id, code, fn)                                               \
  ::owl::TResponseEntry {                                                           \
    WM_COMMAND, id, code, [](TWindow & w_, WPARAM, LPARAM) -> LRESULT {             \
      static_cast<TMyClass&>(w_).fn();                                              \
      return 0;                                                                     \
    }                                                                               \
  }
// Every notification code of one control: void fn(UINT code).
#define EV_CHILD_NOTIFY_ALL_CODES(id, fn)                                           \
  ::owl::TResponseEntry {                                                           \
    WM_COMMAND, id, ::owl::kAnyCode, [](TWindow & w_, WPARAM p1_, LPARAM) -> LRESULT { \
      static_cast<TMyClass&>(w_).fn(HIWORD(p1_));                                   \
      return 0;                                                                     \
    }                                                                               \
  }
#define EV_BN_CLICKED(id, fn) EV_CHILD_NOTIFY(id, BN_CLICKED, fn)
#define EV_BN_DOUBLECLICKED(id, fn) EV_CHILD_NOTIFY(id, BN_DOUBLECLICKED, fn)
#define EV_LBN_SELCHANGE(id, fn) EV_CHILD_NOTIFY(id, LBN_SELCHANGE, fn)
#define EV_LBN_DBLCLK(id, fn) EV_CHILD_NOTIFY(id, LBN_DBLCLK, fn)
#define EV_LBN_SETFOCUS(id, fn) EV_CHILD_NOTIFY(id, LBN_SETFOCUS, fn)
#define EV_LBN_KILLFOCUS(id, fn) EV_CHILD_NOTIFY(id, LBN_KILLFOCUS, fn)
#define EV_CBN_SELCHANGE(id, fn) EV_CHILD_NOTIFY(id, CBN_SELCHANGE, fn)
#define EV_CBN_EDITCHANGE(id, fn) EV_CHILD_NOTIFY(id, CBN_EDITCHANGE, fn)
#define EV_CBN_DROPDOWN(id, fn) EV_CHILD_NOTIFY(id, CBN_DROPDOWN, fn)
#define EV_CBN_KILLFOCUS(id, fn) EV_CHILD_NOTIFY(id, CBN_KILLFOCUS, fn)
#define EV_EN_CHANGE(id, fn) EV_CHILD_NOTIFY(id, EN_CHANGE, fn)
#define EV_EN_UPDATE(id, fn) EV_CHILD_NOTIFY(id, EN_UPDATE, fn)
#define EV_EN_SETFOCUS(id, fn) EV_CHILD_NOTIFY(id, EN_SETFOCUS, fn)
#define EV_EN_KILLFOCUS(id, fn) EV_CHILD_NOTIFY(id, EN_KILLFOCUS, fn)
#define EV_EN_MAXTEXT(id, fn) EV_CHILD_NOTIFY(id, EN_MAXTEXT, fn)

// Window messages with their usual handler names and typed parameters.
#define EV_WM_CREATE VESK_ENTRY_(WM_CREATE, return VESK_SELF_.EvCreate() ? 0 : -1;)
#define EV_WM_DESTROY VESK_ENTRY_(WM_DESTROY, VESK_SELF_.EvDestroy(); return 0;)
#define EV_WM_CLOSE VESK_ENTRY_(WM_CLOSE, VESK_SELF_.EvClose(); return 0;)
#define EV_WM_PAINT VESK_ENTRY_(WM_PAINT, VESK_SELF_.EvPaint(); return 0;)
#define EV_WM_ERASEBKGND \
  VESK_ENTRY_(WM_ERASEBKGND, return VESK_SELF_.EvEraseBkgnd(reinterpret_cast<HDC>(p1_)) ? 1 : 0;)
// void EvTimer(UINT timerId)
#define EV_WM_TIMER VESK_ENTRY_(WM_TIMER, VESK_SELF_.EvTimer(static_cast<UINT>(p1_)); return 0;)
// void EvSize(UINT sizeType, const TSize& size)
#define EV_WM_SIZE                                                                       \
  VESK_ENTRY_(WM_SIZE, VESK_SELF_.EvSize(static_cast<UINT>(p1_),                         \
                                         TSize(LOWORD(p2_), HIWORD(p2_))); return 0;)
// void EvEnable(bool enabled)
#define EV_WM_ENABLE VESK_ENTRY_(WM_ENABLE, VESK_SELF_.EvEnable(p1_ != 0); return 0;)
// void EvShowWindow(bool show, UINT status)
#define EV_WM_SHOWWINDOW \
  VESK_ENTRY_(WM_SHOWWINDOW, VESK_SELF_.EvShowWindow(p1_ != 0, static_cast<UINT>(p2_)); return 0;)
// void EvSetFocus(HWND lostFocus) / void EvKillFocus(HWND getFocus)
#define EV_WM_SETFOCUS \
  VESK_ENTRY_(WM_SETFOCUS, VESK_SELF_.EvSetFocus(reinterpret_cast<HWND>(p1_)); return 0;)
#define EV_WM_KILLFOCUS \
  VESK_ENTRY_(WM_KILLFOCUS, VESK_SELF_.EvKillFocus(reinterpret_cast<HWND>(p1_)); return 0;)
// void EvXxx(UINT modKeys, const TPoint& point), point in client coordinates
#define VESK_MOUSE_ENTRY_(msg, fn) \
  VESK_ENTRY_(msg, VESK_SELF_.fn(static_cast<UINT>(p1_), TPoint(GET_X_LPARAM(p2_), GET_Y_LPARAM(p2_))); return 0;)
#define EV_WM_MOUSEMOVE VESK_MOUSE_ENTRY_(WM_MOUSEMOVE, EvMouseMove)
#define EV_WM_LBUTTONDOWN VESK_MOUSE_ENTRY_(WM_LBUTTONDOWN, EvLButtonDown)
#define EV_WM_LBUTTONUP VESK_MOUSE_ENTRY_(WM_LBUTTONUP, EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK VESK_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN VESK_MOUSE_ENTRY_(WM_RBUTTONDOWN, EvRButtonDown)
#define EV_WM_RBUTTONUP VESK_MOUSE_ENTRY_(WM_RBUTTONUP, EvRButtonUp)
#define EV_WM_RBUTTONDBLCLK VESK_MOUSE_ENTRY_(WM_RBUTTONDBLCLK, EvRButtonDblClk)
// void EvContextMenu(HWND childHwnd, int x, int y), screen coordinates
#define EV_WM_CONTEXTMENU                                                                  \
  VESK_ENTRY_(WM_CONTEXTMENU, VESK_SELF_.EvContextMenu(reinterpret_cast<HWND>(p1_),         \
                                                      GET_X_LPARAM(p2_), GET_Y_LPARAM(p2_)); return 0;)
// void EvXxx(UINT key, UINT repeatCount, UINT flags)
#define VESK_KEY_ENTRY_(msg, fn)                                                           \
  VESK_ENTRY_(msg, VESK_SELF_.fn(static_cast<UINT>(p1_), LOWORD(p2_), HIWORD(p2_)); return 0;)
#define EV_WM_KEYDOWN VESK_KEY_ENTRY_(WM_KEYDOWN, EvKeyDown)
#define EV_WM_KEYUP VESK_KEY_ENTRY_(WM_KEYUP, EvKeyUp)
#define EV_WM_CHAR VESK_KEY_ENTRY_(WM_CHAR, EvChar)
#define EV_WM_SYSKEYDOWN VESK_KEY_ENTRY_(WM_SYSKEYDOWN, EvSysKeyDown)
// UINT EvGetDlgCode(const MSG* msg)
#define EV_WM_GETDLGCODE \
  VESK_ENTRY_(WM_GETDLGCODE, return VESK_SELF_.EvGetDlgCode(reinterpret_cast<const MSG*>(p2_));)
// void EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo)
#define EV_WM_DRAWITEM                                                                     \
  VESK_ENTRY_(WM_DRAWITEM, VESK_SELF_.EvDrawItem(static_cast<UINT>(p1_),                   \
                                                 *reinterpret_cast<const DRAWITEMSTRUCT*>(p2_)); return 1;)
// void EvMeasureItem(UINT ctrlId, MEASUREITEMSTRUCT& measureInfo)
#define EV_WM_MEASUREITEM                                                                  \
  VESK_ENTRY_(WM_MEASUREITEM, VESK_SELF_.EvMeasureItem(static_cast<UINT>(p1_),             \
                                                       *reinterpret_cast<MEASUREITEMSTRUCT*>(p2_)); return 1;)
// int EvCompareItem(UINT ctrlId, const COMPAREITEMSTRUCT& compareInfo): <0, 0, >0
#define EV_WM_COMPAREITEM                                                                  \
  VESK_ENTRY_(WM_COMPAREITEM, return VESK_SELF_.EvCompareItem(                             \
                                  static_cast<UINT>(p1_), *reinterpret_cast<const COMPAREITEMSTRUCT*>(p2_));)
// void EvDeleteItem(UINT ctrlId, const DELETEITEMSTRUCT& deleteInfo)
#define EV_WM_DELETEITEM                                                                   \
  VESK_ENTRY_(WM_DELETEITEM, VESK_SELF_.EvDeleteItem(static_cast<UINT>(p1_),               \
                                                     *reinterpret_cast<const DELETEITEMSTRUCT*>(p2_)); return 1;)
// void EvXScroll(UINT scrollCode, UINT thumbPos, HWND hWndCtl)
#define EV_WM_HSCROLL                                                                      \
  VESK_ENTRY_(WM_HSCROLL, VESK_SELF_.EvHScroll(LOWORD(p1_), HIWORD(p1_), reinterpret_cast<HWND>(p2_)); return 0;)
#define EV_WM_VSCROLL                                                                      \
  VESK_ENTRY_(WM_VSCROLL, VESK_SELF_.EvVScroll(LOWORD(p1_), HIWORD(p1_), reinterpret_cast<HWND>(p2_)); return 0;)
// void EvSetFont(HFONT font, bool redraw)
#define EV_WM_SETFONT \
  VESK_ENTRY_(WM_SETFONT, VESK_SELF_.EvSetFont(reinterpret_cast<HFONT>(p1_), p2_ != 0); return 0;)
// void EvSettingChange(UINT flags, const char* section)
#define EV_WM_SETTINGCHANGE                                                                \
  VESK_ENTRY_(WM_SETTINGCHANGE, VESK_SELF_.EvSettingChange(static_cast<UINT>(p1_),         \
                                                           reinterpret_cast<const char*>(p2_)); return 0;)
#define EV_WM_WININICHANGE EV_WM_SETTINGCHANGE

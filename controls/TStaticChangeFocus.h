// TStaticChangeFocus: an invisible focus trap placed last in a dialog's or page's tab
// order. When the keyboard focus reaches it, it tells its parent (message 1937) and the
// parent moves the focus on, e.g. out of an embedded page to the outer dialog's buttons.
#pragma once

#include "owl/Static.h"

// Sent to the parent when the trap gets the focus; both parameters are 0.
inline constexpr UINT kMsgFocusTrapReached = 0x791;  // 1937

class TStaticChangeFocus : public TStatic {
 public:
  // `parent` owns the control. `resourceId` is the control's id (839 wherever the library
  // uses one); a template control of that id gives its place and style.
  TStaticChangeFocus(TWindow* parent, int resourceId);

  // Keeps the trap a visible tab stop whatever style a template gave it.
  void SetupWindow() override;
  void EvSetFocus(HWND lostFocus);
  // Draws nothing: the trap is never seen.
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  DECLARE_RESPONSE_TABLE(TStaticChangeFocus);
};

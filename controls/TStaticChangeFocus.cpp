#include "controls/TStaticChangeFocus.h"

DEFINE_RESPONSE_TABLE1(TStaticChangeFocus, TStatic)
  EV_WM_SETFOCUS,
END_RESPONSE_TABLE;

TStaticChangeFocus::TStaticChangeFocus(TWindow* parent, int resourceId)
    : TStatic(parent, resourceId) {
  // A trap outside the template still has to take part in tabbing.
  Attr.Style |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
}

void TStaticChangeFocus::SetupWindow() {
  TStatic::SetupWindow();
  ModifyStyle(0, WS_VISIBLE | WS_TABSTOP);
}

void TStaticChangeFocus::EvSetFocus(HWND) {
  if (TWindow* parent = GetParentO()) parent->SendMessage(kMsgFocusTrapReached, 0, 0);
}

void TStaticChangeFocus::Paint(TDC&, bool, TRect&) {}

/*
 * Turns mouse, key and BM_ messages into a pushed look and click notifications to the parent. A
 * press takes focus and capture and sets tracking_; moves then change just the look, and a release
 * inside the button ends in Clicked. Losing the capture or the focus clears the pushed look
 * without a click.
 */
#include "owl/Button.h"

#include "owl/DC.h"
#include "ControlPaint.h"

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                 bool isDefault, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TButton::TButton(TWindow* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {}

void TButton::SetPushed(bool pushed) {
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  Invalidate();
}

void TButton::Clicked() { NotifyParent(BN_CLICKED); }

LRESULT TButton::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus();
      SetCapture();
      tracking_ = true;
      SetPushed(true);
      DWORD type = Attr.Style & BS_TYPEMASK;
      // Without BS_NOTIFY, just radio and owner-draw types report the double click. The second
      // press is tracked like the first, so its release clicks again.
      if (msg == WM_LBUTTONDBLCLK &&
          ((Attr.Style & BS_NOTIFY) != 0 || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
           type == BS_OWNERDRAW)) {
        NotifyParent(BN_DOUBLECLICKED);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // Dragging off the button pops it up and dragging back presses it again.
      if (tracking_) SetPushed(HitTest(TPoint(GET_X_LPARAM(p2), GET_Y_LPARAM(p2))));
      return 0;
    case WM_LBUTTONUP: {
      if (!tracking_) return 0;
      // Cleared before ReleaseCapture, so a WM_CAPTURECHANGED caused by it finds no press to
      // cancel.
      tracking_ = false;
      ReleaseCapture();
      bool inside = HitTest(TPoint(GET_X_LPARAM(p2), GET_Y_LPARAM(p2)));
      SetPushed(false);
      if (inside) Clicked();  // may end the dialog: nothing after this
      return 0;
    }
    case WM_KEYDOWN:
      if (p1 == VK_SPACE) SetPushed(true);
      return 0;
    case WM_KEYUP:
      // Space released after the focus was lost finds pushed_ already cleared and does not click.
      if (p1 == VK_SPACE && pushed_) {
        SetPushed(false);
        Clicked();
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (tracking_) {
        tracking_ = false;
        SetPushed(false);
      }
      return 0;
    case WM_SETFOCUS:
      Invalidate();
      if ((Attr.Style & BS_NOTIFY) != 0) NotifyParent(BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      SetPushed(false);
      Invalidate();
      if ((Attr.Style & BS_NOTIFY) != 0) NotifyParent(BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Invalidate();
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled()) Clicked();
      return 0;
    case BM_GETSTATE:
      // The check state is asked for by message, so TCheckBox answers with its own and a plain
      // button adds 0.
      return (pushed_ ? BST_PUSHED : 0) | (HasFocus() ? BST_FOCUS : 0) |
             static_cast<int>(SendMessage(BM_GETCHECK));
    case BM_SETSTATE:
      SetPushed(p1 != 0);
      return 0;
    case BM_SETSTYLE:
      // The low word is replaced; the WS_ bits in the high word stay.
      Attr.Style = (Attr.Style & ~0xFFFFu) | (static_cast<DWORD>(p1) & 0xFFFFu);
      if (p2 != 0) Invalidate();
      return 0;
    case BM_GETCHECK:
      return BST_UNCHECKED;
    case BM_SETCHECK:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (IsDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default:
      return TControl::DefWindowProc(msg, p1, p2);
  }
}

void TButton::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  // An owner-draw button paints nothing itself; the parent gets the state flags and the whole
  // client rectangle.
  if ((Attr.Style & BS_TYPEMASK) == BS_OWNERDRAW) {
    UINT state = (pushed_ ? ODS_SELECTED : 0) | (HasFocus() ? ODS_FOCUS : 0) |
                 (IsWindowEnabled() ? 0 : ODS_DISABLED);
    owl::detail::SendOwnerDraw(*this, dc, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, r, 0);
    return;
  }
  owl::detail::DrawPushButton(dc, r, GetText(), GetEffectiveFont(), pushed_, HasFocus(), IsDefault(),
                              IsWindowEnabled());
}

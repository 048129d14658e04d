/*
 * Runs a picture button by handling mouse, keyboard and focus messages itself. The handlers move
 * state_ between normal, pressed and focus through SetButtonState, which repaints, and Paint picks
 * the picture from that state. A completed click, by mouse or space bar, reaches the owner as
 * kMsgDesignerButtonClick with the control's id.
 */
#include "controls/NDesignerButton.h"

#include "module/ModuleState.h"
#include "owl/Bitmap.h"
#include "owl/DC.h"

DEFINE_RESPONSE_TABLE1(NDesignerButton, TButton)
  EV_WM_LBUTTONDOWN,
  // A quick second press is a press like any other.
  VESK_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, EvLButtonDown),
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONUP,
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;

NDesignerButton::NDesignerButton(TWindow* parent, int id, int x, int y, int w, int h)
    : TButton(parent, id, nullptr, x, y, w, h, false, VeskResourceModule()), owner_(parent) {}

NDesignerButton::NDesignerButton(TWindow* parent, int resourceId)
    : TButton(parent, resourceId, VeskResourceModule()), owner_(parent) {}

int NDesignerButton::SetBitmap(TBitmap* normal, TBitmap* pressed, TBitmap* disabled) {
  // Only the pointers are kept, so the bitmaps must outlive their use by Paint.
  normal_ = normal;
  pressed_ = pressed;
  disabled_ = disabled;
  return 1;
}

int NDesignerButton::GetBitmap(TBitmap** normal, TBitmap** pressed, TBitmap** disabled) const {
  if (normal) *normal = normal_;
  if (pressed) *pressed = pressed_;
  if (disabled) *disabled = disabled_;
  return 1;
}

void NDesignerButton::SetButtonState(ButtonState state) {
  state_ = state;
  // Before the window exists the state is just stored, and the first paint picks it up.
  if (!IsWindow()) return;
  Invalidate(true);
  UpdateWindow();
}

void NDesignerButton::EnableWindow(bool enable) {
  enabled_ = enable;
  TButton::EnableWindow(enable);
}

LRESULT NDesignerButton::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  // Calls TControl directly, so any handling TButton has at this level is bypassed.
  return TControl::DefWindowProc(msg, p1, p2);
}

void NDesignerButton::Paint(TDC& dc, bool, TRect&) {
  // A disabled button without a disabled picture falls back to the picture for its state; kFocus
  // shares the normal one.
  TBitmap* picture = !IsWindowEnabled() && disabled_ ? disabled_
                     : state_ == kPressed             ? pressed_
                                                      : normal_;
  if (picture) dc.StretchBitmap(GetClientRect(), *picture);
}

void NDesignerButton::NotifyOwnerClick() {
  if (owner_) owner_->SendMessage(kMsgDesignerButtonClick, static_cast<WPARAM>(GetId()), 0);
}

void NDesignerButton::EvLButtonDown(UINT, const TPoint&) {
  // Focus comes first because gaining it runs EvSetFocus, which sets kFocus; taken later, it would
  // overwrite the pressed state.
  SetFocus();
  // Capture keeps move and release messages coming when the pointer leaves the button, which the
  // tracking below depends on.
  SetCapture();
  mouseDown_ = true;
  SetButtonState(kPressed);
}

void NDesignerButton::EvMouseMove(UINT modKeys, const TPoint& point) {
  if (!mouseDown_ || (modKeys & MK_LBUTTON) == 0) return;
  const ButtonState wanted = GetClientRect().Contains(point) ? kPressed : kNormal;
  // SetButtonState repaints at once, so it is called only when the pointer crosses the edge.
  if (wanted != state_) SetButtonState(wanted);
}

void NDesignerButton::EvLButtonUp(UINT, const TPoint& point) {
  if (!mouseDown_) return;
  ReleaseCapture();
  tickCount_ = 0;
  mouseDown_ = false;
  SetButtonState(kFocus);
  // Releasing outside the button cancels the click.
  if (GetClientRect().Contains(point)) NotifyOwnerClick();
}

void NDesignerButton::EvKeyDown(UINT key, UINT, UINT) {
  if (key != VK_SPACE) return;
  SetFocus();
  SetButtonState(kPressed);
}

void NDesignerButton::EvKeyUp(UINT key, UINT, UINT) {
  if (key != VK_SPACE) return;
  SetButtonState(kFocus);
  NotifyOwnerClick();
}

void NDesignerButton::EvSetFocus(HWND) { SetButtonState(kFocus); }

void NDesignerButton::EvKillFocus(HWND) { SetButtonState(kNormal); }

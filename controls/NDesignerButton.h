// NDesignerButton: a push button drawn entirely from pictures (normal, pressed, disabled)
// that tells its owner window of a click by message kMsgDesignerButtonClick instead of
// the usual command. It is also the base of the auto-repeat spin buttons.
#pragma once

#include <cstdint>

#include "owl/Button.h"

class TBitmap;

// Sent to the owner on a click: word parameter the button's control id, long parameter 0.
inline constexpr UINT kMsgDesignerButtonClick = 0x658;  // 1624

class NDesignerButton : public TButton {
 public:
  // Only kPressed draws differently; kFocus is the normal look with the focus.
  enum ButtonState : int32_t { kNormal = 0, kPressed = 1, kFocus = 3 };

  // `parent` owns the button and is the owner told of clicks; x, y, w, h in its client
  // pixels. The resource module opened at start-up is the module.
  NDesignerButton(TWindow* parent, int id, int x, int y, int w, int h);
  // A button of the parent's dialog template.
  NDesignerButton(TWindow* parent, int resourceId);
  const char* GetClassName() const override { return "NDesignerButton"; }

  // The pictures (borrowed, may be null; the caller keeps them alive while the button
  // shows them). Both return 1. Any out pointer of GetBitmap may be null.
  int SetBitmap(TBitmap* normal, TBitmap* pressed, TBitmap* disabled);
  int GetBitmap(TBitmap** normal, TBitmap** pressed, TBitmap** disabled) const;

  // Stores the state and redraws the whole button at once.
  void SetButtonState(ButtonState state);
  ButtonState GetButtonState() const { return state_; }
  // Stores the enabled flag and enables or disables the window.
  void EnableWindow(bool enable);
  bool GetEnabledFlag() const { return enabled_; }
  bool IsMouseDown() const { return mouseDown_; }

  // What the handlers below leave gets the plain window handling, never the push
  // button's own pressing and clicking.
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  // Stretches the picture for the current state over the client area.
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvKeyUp(UINT key, UINT repeatCount, UINT flags);
  void EvSetFocus(HWND lostFocus);
  void EvKillFocus(HWND getFocus);

  DECLARE_RESPONSE_TABLE(NDesignerButton);

 protected:
  // Sends the click message to the owner.
  void NotifyOwnerClick();
  uint32_t tickCount_ = 0;  // auto-repeat ticks of derived buttons; 0 after a release

 private:
  ButtonState state_ = kNormal;
  bool enabled_ = true;
  bool mouseDown_ = false;
  TWindow* owner_;
  TBitmap* normal_ = nullptr;
  TBitmap* pressed_ = nullptr;
  TBitmap* disabled_ = nullptr;
};

// NSpinUpDown: a picture button that repeats while it is held and speeds up the longer it
// is held. Each step is the designer button's click message to the owner, with the step in
// the long parameter (0 means 1). Repeating runs on window timer 5: five ticks of delay,
// then one step per tick, the interval halving every ten ticks down to 1 ms, after which
// ever larger extra steps are sent.
#pragma once

#include <cstdint>

#include "controls/NDesignerButton.h"

inline constexpr UINT_PTR kSpinTimerId = 5;

class NSpinUpDown : public NDesignerButton {
 public:
  // `parent` is the owner that receives the steps; `initialInterval` in milliseconds.
  NSpinUpDown(TWindow* parent, int id, int x, int y, int w, int h, uint32_t initialInterval);
  NSpinUpDown(TWindow* parent, int resourceId, uint32_t initialInterval);
  ~NSpinUpDown() override;
  const char* GetClassName() const override { return "NSpinUpDown"; }

  // Whether the left button is held on the button.
  bool IsMouseDown() const { return NDesignerButton::IsMouseDown(); }
  void TimerMsgReceived() { timerMsgReceived_ = true; }
  bool IsTimerRunning() const { return timerRunning_; }

  // The repeat interval and acceleration counter shared by every spin button.
  static uint32_t SharedRepeatInterval();
  static uint32_t SharedAccelerationCounter();

  void CleanupWindow() override;
  void EvCancelMode();
  void EvKillFocus(HWND getFocus);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvTimer(UINT timerId);

  DECLARE_RESPONSE_TABLE(NSpinUpDown);

 private:
  void SendStep(uint32_t step);
  void StopRepeat();

  uint32_t initialInterval_;
  bool timerRunning_ = false;
  TPoint lastPoint_;
  bool timerMsgReceived_ = false;
};

// TLockButton: the padlock beside a setting in the configuration pages' defaults mode. A
// click, a double click or the space bar toggles whether users are held to the default's
// value; the pages read the state when they store their values.
#pragma once

#include <cstdint>

#include "owl/Button.h"

// Resource ids of the four pictures every lock button shares.
inline constexpr int kLockLockedBitmap = 683;
inline constexpr int kLockUnlockedBitmap = 684;
inline constexpr int kLockLockedFocusBitmap = 697;
inline constexpr int kLockUnlockedFocusBitmap = 698;

class TBitmap;

class TLockButton : public TButton {
 public:
  // A button of the parent's dialog template, locked or not from the start. The shared
  // pictures are loaded from the resource module the first time any lock button is made.
  TLockButton(TWindow* parent, int resourceId, uint32_t locked);
  const char* GetClassName() const override { return "TLockButton"; }

  uint32_t IsLocked() const { return locked_; }
  void SetLocked(uint32_t locked);
  bool HasFocusFlag() const { return focus_; }

  // The picture the button shows now (null when the resource module lacks it).
  const TBitmap* CurrentPicture() const;

  // Only the handlers below act; the push button's own pressing and clicking never run.
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvSetFocus(HWND lostFocus);
  void EvKillFocus(HWND getFocus);

  DECLARE_RESPONSE_TABLE(TLockButton);

 private:
  void Toggle();

  uint32_t locked_;
  bool focus_ = false;
};

/*
 * Draws a two-state padlock from shared bitmaps and toggles it by mouse or space bar. Each button
 * holds only its lock and focus flags; CurrentPicture turns the pair into one of four pictures,
 * and every change of either flag invalidates the window so that Paint picks the new one.
 */
#include "config_dialogs/TLockButton.h"

#include <memory>

#include "controls/NOwnerDrawList.h"
#include "module/ModuleState.h"
#include "owl/Bitmap.h"
#include "owl/DC.h"

namespace {

// The four pictures, shared by every lock button of the library and kept until it goes.
struct LockPictures {
  std::unique_ptr<TBitmap> locked, unlocked, lockedFocus, unlockedFocus;
  bool loaded = false;
};

LockPictures& Pictures() {
  // Allocated once and never deleted, so no bitmap is destroyed during static clean-up at exit.
  static LockPictures* pictures = new LockPictures;
  return *pictures;
}

void LoadPicturesOnce() {
  LockPictures& p = Pictures();
  if (p.loaded) return;
  if (VeskResourceModule() == nullptr) return;  // tried again once start-up has run
  p.locked = NOwnerDrawList::LoadPicture(kLockLockedBitmap);
  p.unlocked = NOwnerDrawList::LoadPicture(kLockUnlockedBitmap);
  p.lockedFocus = NOwnerDrawList::LoadPicture(kLockLockedFocusBitmap);
  p.unlockedFocus = NOwnerDrawList::LoadPicture(kLockUnlockedFocusBitmap);
  // Set even when a picture came back null; a missing one is not looked for again, and Paint then
  // draws nothing for that state.
  p.loaded = true;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TLockButton, TButton)
  EV_WM_LBUTTONDOWN,
  VESK_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, EvLButtonDown),
  EV_WM_KEYDOWN,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;

TLockButton::TLockButton(TWindow* parent, int resourceId, uint32_t locked)
    : TButton(parent, resourceId, VeskResourceModule()), locked_(locked) {
  LoadPicturesOnce();
}

void TLockButton::SetLocked(uint32_t locked) {
  locked_ = locked;
  // Before the window exists the flag is only stored, and the first paint shows it.
  if (IsWindow()) Invalidate(true);
}

const TBitmap* TLockButton::CurrentPicture() const {
  const LockPictures& p = Pictures();
  if (locked_ != 0) return focus_ ? p.lockedFocus.get() : p.locked.get();
  return focus_ ? p.unlockedFocus.get() : p.unlocked.get();
}

LRESULT TLockButton::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  // Goes straight to TControl, skipping TButton's own handling.
  return TControl::DefWindowProc(msg, p1, p2);
}

void TLockButton::Paint(TDC& dc, bool, TRect&) {
  if (const TBitmap* picture = CurrentPicture()) dc.DrawBitmap(0, 0, *picture);
}

void TLockButton::Toggle() {
  SetLocked(locked_ != 0 ? 0 : 1);
  // Repaints at once instead of waiting for the next paint message.
  UpdateWindow();
}

void TLockButton::EvLButtonDown(UINT, const TPoint&) {
  SetFocus();
  Toggle();
}

void TLockButton::EvKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SPACE) Toggle();
}

void TLockButton::EvSetFocus(HWND) {
  focus_ = true;
  Invalidate(true);
}

void TLockButton::EvKillFocus(HWND) {
  focus_ = false;
  Invalidate(true);
}

/*
 * Turns a held mouse button into a stream of click messages to the parent that gets faster and
 * then larger. EvLButtonDown starts the window timer, EvTimer sends the steps while the button is
 * held and the pointer is over it, and EvLButtonUp or StopRepeat ends the timer. The current
 * interval and the acceleration counter are shared by the whole module and are set afresh during
 * the delay ticks.
 */
#include "controls/NSpinUpDown.h"

#include <algorithm>

namespace {
// Module-wide: the interval the repeating button runs at and how long it has run at 1 ms.
uint32_t sharedInterval = 0;
uint32_t sharedCounter = 0;

constexpr DWORD kOwnerDrawButton = 0xB;
constexpr uint32_t kDelayTicks = 5;
}  // namespace

DEFINE_RESPONSE_TABLE1(NSpinUpDown, NDesignerButton)
  VESK_ENTRY_(WM_CANCELMODE, VESK_SELF_.EvCancelMode(); return 0;),
  EV_WM_KILLFOCUS,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
  EV_WM_TIMER,
END_RESPONSE_TABLE;

NSpinUpDown::NSpinUpDown(TWindow* parent, int id, int x, int y, int w, int h, uint32_t initialInterval)
    : NDesignerButton(parent, id, x, y, w, h), initialInterval_(initialInterval) {
  Attr.Style |= kOwnerDrawButton;
}

NSpinUpDown::NSpinUpDown(TWindow* parent, int resourceId, uint32_t initialInterval)
    : NDesignerButton(parent, resourceId), initialInterval_(initialInterval) {
  Attr.Style |= kOwnerDrawButton;
}

NSpinUpDown::~NSpinUpDown() { StopRepeat(); }

uint32_t NSpinUpDown::SharedRepeatInterval() { return sharedInterval; }
uint32_t NSpinUpDown::SharedAccelerationCounter() { return sharedCounter; }

void NSpinUpDown::StopRepeat() {
  // Releases the capture only if this button holds it, so another window's capture is left alone.
  if (IsWindow() && GetCapture() == GetHandle()) ReleaseCapture();
  if (timerRunning_ && IsWindow()) KillTimer(kSpinTimerId);
  timerRunning_ = false;
}

void NSpinUpDown::CleanupWindow() {
  // Must run before the base class cleans up, while the window that owns the timer still exists.
  StopRepeat();
  NDesignerButton::CleanupWindow();
}

void NSpinUpDown::EvCancelMode() {
  if (GetCapture() == GetHandle()) ReleaseCapture();
}

void NSpinUpDown::EvKillFocus(HWND) { SetButtonState(IsMouseDown() ? kPressed : kNormal); }

// The second press of a double click starts no timer and no hold.
void NSpinUpDown::EvLButtonDblClk(UINT, const TPoint&) {}

void NSpinUpDown::EvLButtonDown(UINT modKeys, const TPoint& point) {
  timerMsgReceived_ = false;
  // Gives EvTimer a position to test even if the pointer never moves during the hold.
  lastPoint_ = point;
  timerRunning_ = SetTimer(kSpinTimerId, initialInterval_);
  NDesignerButton::EvLButtonDown(modKeys, point);
}

void NSpinUpDown::EvMouseMove(UINT modKeys, const TPoint& point) {
  if ((modKeys & MK_LBUTTON) != 0 && IsMouseDown()) lastPoint_ = point;
  NDesignerButton::EvMouseMove(modKeys, point);
}

void NSpinUpDown::EvLButtonUp(UINT modKeys, const TPoint& point) {
  if (!IsMouseDown()) return;
  lastPoint_ = point;
  NDesignerButton::EvLButtonUp(modKeys, point);  // one step when released over the button
  if (timerRunning_) KillTimer(kSpinTimerId);
  timerRunning_ = false;
}

void NSpinUpDown::SendStep(uint32_t step) {
  if (GetParentO() != nullptr)
    GetParentO()->SendMessage(kMsgDesignerButtonClick, static_cast<WPARAM>(GetId()), static_cast<LPARAM>(step));
}

void NSpinUpDown::EvTimer(UINT timerId) {
  if (timerId != kSpinTimerId || !IsMouseDown()) return;
  ++tickCount_;
  if (tickCount_ <= kDelayTicks) {
    sharedInterval = initialInterval_;
    sharedCounter = 0;
    return;
  }
  // lastPoint_ is in client pixels and must be converted for the comparison with the window
  // rectangle. Off the button, ticks still count but send nothing and do not shorten the interval.
  if (!GetWindowRect().Contains(ClientToScreen(lastPoint_))) return;  // pointer off the button
  SendStep(0);
  // From 100 ms the interval goes 50, 25, 12, 6, 3, 1, reaching 1 at tick 60. Setting the same
  // timer id again replaces the running timer.
  if (tickCount_ % 10 == 0 && sharedInterval > 1) {
    sharedInterval = std::max<uint32_t>(1, sharedInterval / 2);
    timerRunning_ = SetTimer(kSpinTimerId, sharedInterval);
  }
  if (sharedInterval != 1) return;
  // These steps come on top of the single one above: 11 in all per tick for counter values 0 to
  // 40, then 101 up to 120.
  if (sharedCounter <= 40) {
    for (int i = 0; i < 10; ++i) SendStep(1);
  } else if (sharedCounter <= 120) {
    SendStep(100);
  } else if (sharedCounter <= 480) {
    SendStep(1000);
  } else if (sharedCounter <= 2400) {
    SendStep(10000);
  } else {
    SendStep(65000);
    // Held just past the last limit, so the counter stays in this branch and never overflows.
    sharedCounter = 2401;
    return;
  }
  ++sharedCounter;
}

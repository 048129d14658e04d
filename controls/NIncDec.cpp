/*
 * Builds a numeric field with an up and a down button at its right edge from three child windows,
 * and carries steps and keystrokes between them and the parent. The children exist only from
 * SetupWindow on, so the methods that use them check for null first. A button's step goes through
 * ButtonClicked to the edit, which does the range checks; NotifyValue then reads the result back
 * and sends it to the parent. Keystrokes the edit accepted arrive in KeyStroke and end in the same
 * notification.
 */
#include "controls/NIncDec.h"

#include "controls/NOwnerDrawList.h"
#include "controls/NSpinUpDown.h"
#include "module/ModuleState.h"

namespace {
constexpr int kButtonWidth = 15;
// Counts the terminating zero, so 13 characters fit, enough for the ten digits of 4294967295.
constexpr UINT kEditTextLimit = 14;
constexpr uint32_t kRepeatInterval = 100;
constexpr int kPictureIds[6] = {519, 520, 523, 521, 524, 525};
}  // namespace

DEFINE_RESPONSE_TABLE1(NIncDec, TControl)
  EV_COMMAND(kIncDecUpId, UpButtonClicked),
  EV_COMMAND(kIncDecDownId, DownButtonClicked),
  VESK_ENTRY_(kMsgDesignerButtonClick,
              VESK_SELF_.ButtonClicked(static_cast<unsigned>(p1_), static_cast<long>(p2_)); return 0;),
  VESK_ENTRY_(kMsgNumericKeyStroke,
              VESK_SELF_.KeyStroke(static_cast<unsigned>(p1_), static_cast<long>(p2_)); return 0;),
  EV_WM_ENABLE,
  EV_WM_SETFOCUS,
END_RESPONSE_TABLE;

NIncDec::NIncDec(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style)
    : TControl(parent, id, nullptr, x, y, w, h, VeskResourceModule()), parent_(parent), style_(style) {
  Attr.Style |= WS_TABSTOP;
}

NIncDec::NIncDec(TWindow* parent, int resourceId, uint32_t style)
    : TControl(parent, resourceId, VeskResourceModule()), parent_(parent), style_(style) {}

NIncDec::~NIncDec() = default;

void NIncDec::SetupWindow() {
  TControl::SetupWindow();
  const TRect client = GetClientRect();
  const int w = client.Width(), h = client.Height();
  const bool repeat = (style_ & kNumericAutoRepeat) != 0;
  // Both kinds of button sit in the rightmost 15 pixels and the edit gets the rest: with w = 100
  // the buttons start at x = 85 and the edit is 85 wide.
  auto makeButton = [&](int id, int y) -> NDesignerButton* {
    if (repeat) return new NSpinUpDown(this, id, w - kButtonWidth, y, kButtonWidth, h / 2, kRepeatInterval);
    return new NDesignerButton(this, id, w - kButtonWidth, y, kButtonWidth, h / 2);
  };
  up_ = makeButton(kIncDecUpId, 0);
  down_ = makeButton(kIncDecDownId, h / 2);
  edit_ = new NNumericEdit(this, kIncDecEditId, 0, 0, w - kButtonWidth, h, style_, kEditTextLimit);
  up_->Create();
  down_->Create();
  edit_->Create();
  if ((style_ & kNumericReadOnly) != 0) edit_->SetReadOnly(true);
  // The buttons are handed plain pointers, so pictures_ keeps ownership of the bitmaps as long as
  // the control lives.
  for (size_t i = 0; i < pictures_.size(); ++i) pictures_[i] = NOwnerDrawList::LoadPicture(kPictureIds[i]);
  up_->SetBitmap(pictures_[0].get(), pictures_[1].get(), pictures_[2].get());
  down_->SetBitmap(pictures_[3].get(), pictures_[4].get(), pictures_[5].get());
}

// The children cover the control; nothing of its own to draw.
void NIncDec::Paint(TDC&, bool, TRect&) {}

// A 0 can mean that there is no edit yet or that the edit refused the value as out of range.
int NIncDec::SetValue(uint32_t value) { return edit_ != nullptr ? edit_->SetValue(value) : 0; }
int NIncDec::GetValue(uint32_t* value) const { return edit_ != nullptr ? edit_->GetValue(value) : 0; }
int NIncDec::SetRange(uint32_t minValue, uint32_t maxValue) {
  return edit_ != nullptr ? edit_->SetRange(minValue, maxValue) : 0;
}
int NIncDec::GetRange(uint32_t* minValue, uint32_t* maxValue) const {
  return edit_ != nullptr ? edit_->GetRange(minValue, maxValue) : 0;
}

void NIncDec::UpButtonClicked() {
  if (edit_ != nullptr) edit_->IncrementValue(1);
}

void NIncDec::DownButtonClicked() {
  if (edit_ != nullptr) edit_->DecrementValue(1);
}

void NIncDec::NotifyValue() {
  // Stays 0 when there is no edit, because GetValue then leaves it untouched.
  uint32_t value = 0;
  GetValue(&value);
  if (parent_ != nullptr)
    parent_->SendMessage(kMsgIncDecValueChanged, static_cast<WPARAM>(GetId()), static_cast<LPARAM>(value));
}

void NIncDec::ButtonClicked(unsigned id, long step) {
  if (edit_ == nullptr) return;
  const uint32_t amount = step == 0 ? 1 : static_cast<uint32_t>(step);
  if (id == static_cast<unsigned>(kIncDecUpId)) {
    edit_->IncrementValue(amount);
  } else {
    edit_->DecrementValue(amount);
  }
  // Sent even when the edit refused the step: at a maximum of 10 another step up leaves 10, and
  // the parent is told 10 again.
  NotifyValue();
}

void NIncDec::KeyStroke(unsigned, long) {
  if (!firstKeyReported_) {
    // Set before the message goes out, so a keystroke handled during SendMessage cannot report a
    // first one again.
    firstKeyReported_ = true;
    if (parent_ != nullptr) parent_->SendMessage(kMsgIncDecFirstKeyStroke, static_cast<WPARAM>(GetId()), 0);
  }
  NotifyValue();
}

void NIncDec::EvEnable(bool enabled) {
  if (edit_ != nullptr) edit_->EnableWindow(enabled);
  for (NDesignerButton* b : {up_, down_}) {
    if (b == nullptr) continue;
    b->EnableWindow(enabled);
    b->Invalidate(true);
  }
}

// The focus is passed on to the edit, so that typing reaches the number.
void NIncDec::EvSetFocus(HWND) {
  if (edit_ != nullptr) edit_->SetFocus();
}

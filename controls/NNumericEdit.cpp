/*
 * Keeps the text of an edit field a number between min_ and max_, with the text as the only store
 * of the value. ReadValue parses it and WriteValue formats it for setters, steps, typing and loss
 * of focus alike. A typed digit is first let into the field, then judged by the number that
 * results, and undone if that is out of range. Deleting is not checked, so the text may be empty
 * or too small for a while; a step or the loss of focus puts that right.
 */
#include "controls/NNumericEdit.h"

#include <atomic>
#include <cctype>
#include <cstdio>

namespace {
std::atomic<uint64_t> beeps{0};
// At most this many characters of the text are read.
constexpr int kReadChars = 24;
}  // namespace

void NumericEntryBeep() { ++beeps; }
uint64_t NumericEntryBeepCount() { return beeps.load(); }

DEFINE_RESPONSE_TABLE1(NNumericEdit, TEdit)
  EV_WM_CHAR,
  EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;

NNumericEdit::NNumericEdit(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, UINT textLimit)
    : TEdit(parent, id, nullptr, x, y, w, h, textLimit), style_(style), owner_(parent) {}

NNumericEdit::NNumericEdit(TWindow* parent, int resourceId, uint32_t style, UINT textLimit, TModule* module)
    : TEdit(parent, resourceId, textLimit, module), style_(style), owner_(parent) {}

uint32_t NNumericEdit::ReadValue() const {
  char text[kReadChars + 1] = {};
  GetWindowText(text, sizeof text);
  uint64_t value = 0;
  // Stops at the first character that is no digit: "12a3" reads as 12. The sum is 64 bits wide, so
  // one more digit on a value within 32 bits cannot overflow before the check.
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    if (value > kNumericMaxValue) return kNumericMaxValue;  // saturates instead of wrapping
  }
  return static_cast<uint32_t>(value);
}

void NNumericEdit::WriteValue(uint32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  SetWindowText(text);
}

int NNumericEdit::SetValue(uint32_t value) {
  if (value < min_ || value > max_) return 0;
  WriteValue(value);
  return 1;
}

int NNumericEdit::GetValue(uint32_t* value) const {
  if (value != nullptr) *value = ReadValue();
  return 1;
}

int NNumericEdit::SetRange(uint32_t minValue, uint32_t maxValue) {
  if (maxValue < minValue) return 0;
  min_ = minValue;
  max_ = maxValue;
  // With min_ not above max_, at most one of the two writes below happens.
  const uint32_t value = ReadValue();
  if (value < min_) WriteValue(min_);
  if (value > max_) WriteValue(max_);
  return 1;
}

int NNumericEdit::GetRange(uint32_t* minValue, uint32_t* maxValue) const {
  if (minValue != nullptr) *minValue = min_;
  if (maxValue != nullptr) *maxValue = max_;
  return 1;
}

int NNumericEdit::IncrementValue(uint32_t step) {
  const uint32_t value = ReadValue();
  if (step == 0 || value == kNumericMaxValue) {
    NumericEntryBeep();
    return 0;
  }
  // The first test keeps value + step from wrapping in the second. With max_ 100, value 95 and
  // step 10 the field becomes 100 and the result is 0.
  if (step > kNumericMaxValue - value || value + step > max_) {
    WriteValue(max_ >= min_ ? max_ : min_);
    NumericEntryBeep();
    return 0;
  }
  // A value still below the range jumps to its start: with min_ 50, a text of 5 and step 1 give
  // 50, which counts as a step that went through.
  WriteValue(value + step < min_ ? min_ : value + step);
  return 1;
}

int NNumericEdit::DecrementValue(uint32_t step) {
  if (step == 0) {
    NumericEntryBeep();
    return 0;
  }
  const uint32_t value = ReadValue();
  // Testing step > value first keeps the subtraction from wrapping below zero.
  if (value == 0 || step > value || value - step < min_) {
    WriteValue(min_);
    NumericEntryBeep();
    return 0;
  }
  WriteValue(value - step);
  return 1;
}

void NNumericEdit::EvChar(UINT key, UINT, UINT) {
  if (style_ == kNumericReadOnly || key == '\b' || key == 0x10 || key == 0x11) {
    DefaultProcessing();
    return;
  }
  const int c = static_cast<int>(key & 0xFF);
  // Only digits pass. The test on the full key rejects codes whose low byte alone would look like
  // a digit.
  if (key > 0xFF || !std::isalnum(c) || std::isalpha(c)) {
    NumericEntryBeep();
    return;
  }
  int selStart = 0, selEnd = 0;
  GetSelection(selStart, selEnd);
  uint32_t before = ReadValue();
  // The text to put back must itself be in range: with min_ 10, typing 3 into an empty field
  // leaves 10.
  if (before < min_) before = min_;
  DefaultProcessing();
  const uint32_t after = ReadValue();
  if (after >= min_ && after <= max_) {
    if (owner_ != nullptr) owner_->SendMessage(kMsgNumericKeyStroke, 0, 0);
    return;
  }
  WriteValue(before);
  // Rewriting the text disturbs the selection, so the one from before the key is set again.
  SetSelection(selStart, selEnd);
  NumericEntryBeep();
}

void NNumericEdit::EvKillFocus(HWND) {
  DefaultProcessing();
  uint32_t value = ReadValue();
  if (value < min_) value = min_;
  if (value > max_) value = max_;
  // Written even when in range, which also tidies the text: "007" becomes "7".
  WriteValue(value);
  TWindow* target = owner_ != nullptr ? owner_->GetParentO() : nullptr;
  if (target != nullptr)
    target->SendMessage(kMsgIncDecValueChanged, static_cast<WPARAM>(owner_->GetId()), static_cast<LPARAM>(value));
}

// NNumericEdit: an edit field that takes only an unsigned 32-bit number within a range.
// The value is not stored: it is the field's text read back as decimal digits. Typing a
// digit that leaves the range puts the old text back and beeps; leaving the field brings
// the value into the range and reports it.
#pragma once

#include <cstdint>

#include "owl/Edit.h"

// Sent to the owner after a digit that kept the value in range: word 0, long 0.
inline constexpr UINT kMsgNumericKeyStroke = 0x659;  // 1625
// Value changed: word the owner's control id, long the value. The edit sends it to its
// owner's parent when it loses the focus; NIncDec sends it to its own parent.
inline constexpr UINT kMsgIncDecValueChanged = 0x784;  // 1924
// NIncDec to its parent, once: the user started typing. Word the control id, long 0.
inline constexpr UINT kMsgIncDecFirstKeyStroke = 0x785;  // 1925

// Style bits shared with NIncDec.
inline constexpr uint32_t kNumericReadOnly = 1;
inline constexpr uint32_t kNumericAutoRepeat = 2;

inline constexpr uint32_t kNumericMaxValue = 4294967295U;

// The warning beep of the numeric controls. The window system stand-in makes no sound, so
// the beeps are counted; callers and tests read the count.
void NumericEntryBeep();
uint64_t NumericEntryBeepCount();

class NNumericEdit : public TEdit {
 public:
  // `parent` is the owner (told of keystrokes); `style` the owner's style bits; `textLimit`
  // as TEdit's (bytes with the terminating zero).
  NNumericEdit(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, UINT textLimit);
  NNumericEdit(TWindow* parent, int resourceId, uint32_t style, UINT textLimit, TModule* module);
  const char* GetClassName() const override { return "NNumericEdit"; }

  // Writes `value` ("%lu") and returns 1; 0 and nothing changed outside [min, max].
  int SetValue(uint32_t value);
  // The leading decimal digits of the text (empty: 0; more than 32 bits can hold: the
  // largest value). Returns 1.
  int GetValue(uint32_t* value) const;
  // 0 when max < min; else stores both, moves the value to the nearer bound when it lies
  // outside and returns 1.
  int SetRange(uint32_t minValue, uint32_t maxValue);
  int GetRange(uint32_t* minValue, uint32_t* maxValue) const;
  // Steps never wrap: a step past a bound sets that bound and beeps. Return 1 when the
  // step went through, 0 when it beeped.
  int IncrementValue(uint32_t step);
  int DecrementValue(uint32_t step);

  void EvChar(UINT key, UINT repeatCount, UINT flags);
  void EvKillFocus(HWND getFocus);

  DECLARE_RESPONSE_TABLE(NNumericEdit);

 private:
  uint32_t ReadValue() const;
  void WriteValue(uint32_t value);

  uint32_t style_;
  uint32_t min_ = 0;
  uint32_t max_ = kNumericMaxValue;
  TWindow* owner_;
};

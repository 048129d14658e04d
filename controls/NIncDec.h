// NIncDec: one numeric edit and two picture buttons (up and down) that together take an
// unsigned number within a range and report every change of value to the parent.
//
// Style bits: kNumericReadOnly makes the edit read-only; kNumericAutoRepeat makes the
// buttons auto-repeating spin buttons instead of plain designer buttons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "controls/NNumericEdit.h"
#include "owl/Bitmap.h"
#include "owl/Control.h"

class NDesignerButton;

// Child control ids.
inline constexpr int kIncDecUpId = 5000;
inline constexpr int kIncDecDownId = 5001;
inline constexpr int kIncDecEditId = 5002;

class NIncDec : public TControl {
 public:
  NIncDec(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style);
  NIncDec(TWindow* parent, int resourceId, uint32_t style);
  ~NIncDec() override;
  const char* GetClassName() const override { return "NIncDec"; }

  // Passed to the edit with its results; 0 before the window exists.
  int SetValue(uint32_t value);
  int GetValue(uint32_t* value) const;
  int SetRange(uint32_t minValue, uint32_t maxValue);
  int GetRange(uint32_t* minValue, uint32_t* maxValue) const;

  // One step up or down, without telling the parent.
  void UpButtonClicked();
  void DownButtonClicked();
  // A step from a button (message 0x658): the up button increments, any other id
  // decrements, by `step` or 1 for 0; then the parent hears the new value.
  void ButtonClicked(unsigned id, long step);
  // A valid keystroke in the edit (message 0x659).
  void KeyStroke(unsigned, long);

  NNumericEdit* GetEdit() const { return edit_; }
  NDesignerButton* GetUpButton() const { return up_; }
  NDesignerButton* GetDownButton() const { return down_; }

  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvEnable(bool enabled);
  void EvSetFocus(HWND lostFocus);

  DECLARE_RESPONSE_TABLE(NIncDec);

 private:
  void NotifyValue();

  TWindow* parent_;
  uint32_t style_;
  NDesignerButton* up_ = nullptr;
  NDesignerButton* down_ = nullptr;
  NNumericEdit* edit_ = nullptr;
  // up normal, pressed, disabled; down normal, pressed, disabled
  std::array<std::unique_ptr<TBitmap>, 6> pictures_;
  bool firstKeyReported_ = false;
};

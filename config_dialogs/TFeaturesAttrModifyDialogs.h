// The two small dialogs that edit one value of the advanced page's attribute list: a text
// (template 401) or a number (template 400). Both show the attribute's name, keep OK
// disabled until the value is changed, and lead to help topic 300.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/VeskTDialog.h"

class NIncDec;
class TEdit;
class TStatic;

inline constexpr int kFeaturesHelpContext = 300;

class TFeaturesAttrModifyTextDialog : public VeskTDialog {
 public:
  enum : int { kName = 403, kValue = 402 };

  // `name` is shown; `text` (borrowed) is shown and, on OK, replaced by what was typed.
  TFeaturesAttrModifyTextDialog(TWindow* parent, const char* name, std::string* text);

  void SetupWindow() override;
  // Refuses an empty text with a beep.
  bool CanClose() override;
  void IdeValue();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TFeaturesAttrModifyTextDialog);

 private:
  std::string name_;
  std::string* text_;
  TStatic* nameLabel_;
  TEdit* edit_;
};

class TFeaturesAttrModifyNumberDialog : public VeskTDialog {
 public:
  enum : int { kName = 403, kValue = 402 };

  // `name` is shown; `text` (borrowed, a decimal number or empty) gives the value and, on
  // OK, is replaced by the new value in decimal. The entry takes `minValue` to `maxValue`.
  TFeaturesAttrModifyNumberDialog(TWindow* parent, const char* name, std::string* text,
                                  uint32_t minValue, uint32_t maxValue);

  void SetupWindow() override;
  bool CanClose() override;
  LRESULT EvValueChanged(WPARAM id, LPARAM value);
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TFeaturesAttrModifyNumberDialog);

 private:
  std::string name_;
  std::string* text_;
  uint32_t min_;
  uint32_t max_;
  TStatic* nameLabel_;
  NIncDec* entry_;
};

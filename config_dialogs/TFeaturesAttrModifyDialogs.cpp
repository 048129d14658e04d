/*
 * Lets the user change one attribute value held in a string that the caller lends. SetupWindow
 * fills the controls from that string and turns OK off, a change reported by the entry turns it
 * on, and CanClose writes the result back through the same pointer. The string must therefore
 * outlive the dialog, and it stays as it was until CanClose accepts.
 */
#include "config_dialogs/TFeaturesAttrModifyDialogs.h"

#include <cstdlib>

#include "controls/HelpFile.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "owl/Edit.h"
#include "owl/Static.h"

namespace {

constexpr UINT kMsgF1Help = 0x539;
constexpr int kHelpButton = 10;
// The extra one is room for the terminator, so 55 characters can be typed.
constexpr UINT kNameLimit = 55 + 1;
constexpr UINT kValueLimit = 55 + 1;

void EnableOk(TWindow& dialog, bool enable) {
  if (TWindow* ok = dialog.ChildWithId(IDOK)) ok->EnableWindow(enable);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TFeaturesAttrModifyTextDialog, VeskTDialog)
  EV_EN_CHANGE(TFeaturesAttrModifyTextDialog::kValue, IdeValue),
  EV_COMMAND(kHelpButton, IdbHelp),
  EV_MESSAGE(kMsgF1Help, F1Help),
END_RESPONSE_TABLE;

TFeaturesAttrModifyTextDialog::TFeaturesAttrModifyTextDialog(TWindow* parent, const char* name,
                                                             std::string* text)
    : VeskTDialog(parent, TResId(401)),
      name_(name != nullptr ? name : ""),
      text_(text),
      nameLabel_(new TStatic(this, kName, kNameLimit)),
      edit_(new TEdit(this, kValue, kValueLimit)) {}

void TFeaturesAttrModifyTextDialog::SetupWindow() {
  VeskTDialog::SetupWindow();
  nameLabel_->SetText(name_.c_str());
  edit_->SetText(text_ != nullptr ? text_->c_str() : "");
  // Comes after SetText because filling an edit control sends EN_CHANGE, which runs IdeValue and
  // would enable OK for a value nobody has changed.
  EnableOk(*this, false);
  edit_->SetFocus();
}

void TFeaturesAttrModifyTextDialog::IdeValue() { EnableOk(*this, edit_->GetWindowTextLength() > 0); }

bool TFeaturesAttrModifyTextDialog::CanClose() {
  if (edit_->GetWindowTextLength() == 0) {
    NumericEntryBeep();
    return false;
  }
  // Written only after the check above, so a refused close leaves the caller's string alone.
  if (text_ != nullptr) *text_ = edit_->GetText();
  return true;
}

void TFeaturesAttrModifyTextDialog::IdbHelp() {
  HeyShowHelpContext(GetHandle(), GetHelpFileType(), kFeaturesHelpContext);
}

LRESULT TFeaturesAttrModifyTextDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

DEFINE_RESPONSE_TABLE1(TFeaturesAttrModifyNumberDialog, VeskTDialog)
  EV_MESSAGE(kMsgIncDecValueChanged, EvValueChanged),
  EV_COMMAND(kHelpButton, IdbHelp),
  EV_MESSAGE(kMsgF1Help, F1Help),
END_RESPONSE_TABLE;

TFeaturesAttrModifyNumberDialog::TFeaturesAttrModifyNumberDialog(TWindow* parent, const char* name,
                                                                 std::string* text, uint32_t minValue,
                                                                 uint32_t maxValue)
    : VeskTDialog(parent, TResId(400)),
      name_(name != nullptr ? name : ""),
      text_(text),
      min_(minValue),
      max_(maxValue),
      nameLabel_(new TStatic(this, kName, kNameLimit)),
      entry_(new NIncDec(this, kValue, 0)) {}

void TFeaturesAttrModifyNumberDialog::SetupWindow() {
  VeskTDialog::SetupWindow();
  nameLabel_->SetText(name_.c_str());
  if (text_ != nullptr && !text_->empty()) entry_->GetEdit()->SetWindowText(text_->c_str());
  entry_->SetRange(min_, max_);
  entry_->SetFocus();
  // Comes last, so that a change reported while the value and range are being set cannot leave OK
  // enabled.
  EnableOk(*this, false);
}

LRESULT TFeaturesAttrModifyNumberDialog::EvValueChanged(WPARAM id, LPARAM) {
  // Reports from other controls are ignored. Once enabled, OK stays so, even when the user returns
  // to the starting value.
  if (static_cast<int>(id) == kValue) EnableOk(*this, true);
  return 0;
}

bool TFeaturesAttrModifyNumberDialog::CanClose() {
  uint32_t value = 0;
  entry_->GetValue(&value);
  if (text_ != nullptr) *text_ = std::to_string(value);
  return true;
}

void TFeaturesAttrModifyNumberDialog::IdbHelp() {
  HeyShowHelpContext(GetHandle(), GetHelpFileType(), kFeaturesHelpContext);
}

LRESULT TFeaturesAttrModifyNumberDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

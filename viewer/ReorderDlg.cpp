/*
 * Lets the user pick a new queue position for one job. The constructor fixes the permitted range
 * and the starting position, SetupWindow hands them to the controls, and each change message
 * decides again whether OK can be pressed. The choice reaches the caller's int only in CanClose,
 * so that variable must outlive the dialog.
 */
#include "viewer/ReorderDlg.h"

#include <algorithm>

#include "admin/CvAdmin.h"
#include "controls/NIncDec.h"
#include "owl/Button.h"
#include "owl/Static.h"
#include "win/Help.h"

DEFINE_RESPONSE_TABLE1(ReorderDlg, VeskTDialog)
  EV_MESSAGE(kMsgIncDecValueChanged, IdePositionChange),
  EV_COMMAND(ReorderDlg::kHelpId, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
END_RESPONSE_TABLE;

namespace {
// Flags value the dialog creates its position control with: spin buttons that repeat.
constexpr uint32_t kPositionStyle = 2;
}  // namespace

// The bounds are brought to 0 <= lowest_ <= highest_, which std::clamp requires: -2 and -5 become
// 0 and 0.
ReorderDlg::ReorderDlg(TWindow* parent, char* label, int* position, int lowest, int highest)
    : VeskTDialog(parent, TResId(kTemplateId)),
      label_(label != nullptr ? label : ""),
      target_(position),
      initial_(position != nullptr ? *position : lowest),
      lowest_(std::max(lowest, 0)),
      highest_(std::max(std::max(lowest, 0), highest)) {
  // The limit counts the terminator: the label's length alone would cut its last character.
  labelText_ = new TStatic(this, kLabelId, static_cast<UINT>(label_.size() + 1));
  position_ = new NIncDec(this, kPositionId, kPositionStyle);
  ok_ = new TButton(this, IDOK);
}

void ReorderDlg::SetupWindow() {
  VeskTDialog::SetupWindow();
  // OK starts disabled because nothing has changed yet. From a start of 3, moving to 4 enables it
  // and going back to 3 disables it again.
  ok_->EnableWindow(false);
  position_->SetRange(static_cast<uint32_t>(lowest_), static_cast<uint32_t>(highest_));
  position_->SetValue(static_cast<uint32_t>(std::clamp(initial_, lowest_, highest_)));
  labelText_->SetText(label_.c_str());
}

int ReorderDlg::ChosenPosition() const {
  uint32_t value = 0;
  position_->GetValue(&value);
  return static_cast<int>(std::clamp<uint32_t>(value, static_cast<uint32_t>(lowest_),
                                               static_cast<uint32_t>(highest_)));
}

LRESULT ReorderDlg::IdePositionChange(WPARAM, LPARAM) {
  ok_->EnableWindow(ChosenPosition() != initial_);
  return 1;
}

bool ReorderDlg::CanClose() {
  if (target_ != nullptr) *target_ = ChosenPosition();
  return true;
}

void ReorderDlg::IdbHelp() { WinHelp(nullptr, HELP_CONTEXT, kHelpContext); }

LRESULT ReorderDlg::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

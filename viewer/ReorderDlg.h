// ReorderDlg: asks for a job's new position in its printer's queue. The caller performs
// the reorder with the position the dialog leaves in the caller's variable on OK.
#pragma once

#include <string>

#include "controls/VeskTDialog.h"

class NIncDec;
class TButton;
class TStatic;

class ReorderDlg : public VeskTDialog {
 public:
  static constexpr int kTemplateId = 830;
  static constexpr int kLabelId = 832;
  static constexpr int kPositionId = 837;
  static constexpr int kHelpId = 10;
  static constexpr unsigned long kHelpContext = 450;

  // `label` is copied; `position` holds the job's current position on entry and receives
  // the chosen one on OK (left alone otherwise); `lowest` to `highest` is what may be chosen.
  ReorderDlg(TWindow* parent, char* label, int* position, int lowest, int highest);

  void SetupWindow() override;
  bool CanClose() override;
  LRESULT IdePositionChange(WPARAM, LPARAM);
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  NIncDec* GetPositionControl() const { return position_; }

  DECLARE_RESPONSE_TABLE(ReorderDlg);

 private:
  // The control's value brought into lowest..highest.
  int ChosenPosition() const;

  std::string label_;
  int* target_;
  int initial_;
  int lowest_;
  int highest_;
  TStatic* labelText_ = nullptr;
  NIncDec* position_ = nullptr;
  TButton* ok_ = nullptr;
};

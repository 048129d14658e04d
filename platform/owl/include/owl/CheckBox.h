// TCheckBox: a check box (BS_AUTOCHECKBOX unless the template says otherwise). Clicking an
// automatic one toggles its state; BM_GETCHECK/BM_SETCHECK read and set it.
#pragma once

#include "owl/Button.h"

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
            TGroupBox* group = nullptr, TModule* module = nullptr);
  TCheckBox(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);

  UINT GetCheck() const { return check_; }
  void SetCheck(UINT check);  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
  void Check() { SetCheck(BST_CHECKED); }
  void Uncheck() { SetCheck(BST_UNCHECKED); }
  void Toggle();
  bool IsChecked() const { return check_ == BST_CHECKED; }
  TGroupBox* GetGroup() const { return group_; }

  // The control's own handling (what a derived class reaches through DefaultProcessing).
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 protected:
  void Clicked() override;
  bool IsAuto() const;

 private:
  UINT check_ = BST_UNCHECKED;
  TGroupBox* group_ = nullptr;
};

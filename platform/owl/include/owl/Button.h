// TButton: a push button. A click (left button down and up inside, space bar pressed and
// released, or BM_CLICK) sends BN_CLICKED to the parent.
#pragma once

#include "owl/Control.h"

class TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
          bool isDefault = false, TModule* module = nullptr);
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() const override { return "BUTTON"; }

  // Simulates a click: BM_CLICK.
  void Click() { SendMessage(BM_CLICK); }
  bool IsPushed() const { return pushed_; }
  bool IsDefault() const { return (Attr.Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
  // The control's own handling (what a derived class reaches through DefaultProcessing).
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 protected:
  // What a completed click does: checks boxes and radio buttons, then BN_CLICKED.
  virtual void Clicked();
  void SetPushed(bool pushed);

 private:
  bool pushed_ = false;
  bool tracking_ = false;
};

// TGroupBox: a labelled frame around other controls; draws only.
#pragma once

#include "owl/Control.h"

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
            TModule* module = nullptr);
  TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() const override { return "BUTTON"; }
  void Paint(TDC& dc, bool erase, TRect& rect) override;
};

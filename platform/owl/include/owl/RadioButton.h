// TRadioButton: a radio button (BS_AUTORADIOBUTTON unless the template says otherwise).
// Checking an automatic one unchecks the others of its group: the siblings between the
// nearest WS_GROUP boundaries.
#pragma once

#include "owl/CheckBox.h"

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
               TGroupBox* group = nullptr, TModule* module = nullptr);
  TRadioButton(TWindow* parent, int resourceId, TGroupBox* group = nullptr,
               TModule* module = nullptr);
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 protected:
  void Clicked() override;
};

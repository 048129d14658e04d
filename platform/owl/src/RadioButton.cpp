/*
 * Builds a radio button on TCheckBox; clicking an automatic one checks it and clears the other
 * radio buttons of its group before the parent is told.
 */
#include "owl/RadioButton.h"

#include "ControlPaint.h"

TRadioButton::TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                           TGroupBox* group, TModule* module)
    : TCheckBox(parent, id, title, x, y, w, h, group, module) {
  // Replaces only the type bits and keeps the other style bits that TCheckBox set.
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TCheckBox(parent, resourceId, group, module) {
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

void TRadioButton::Clicked() {
  if (IsAuto()) {
    SetCheck(BST_CHECKED);
    // The group: siblings from the nearest WS_GROUP at or before this one to the next.
    if (TWindow* parent = GetParentO()) {
      const auto& kids = parent->GetChildren();
      size_t self = 0;
      while (self < kids.size() && kids[self] != this) ++self;
      // Example: with children A (WS_GROUP), B, C (WS_GROUP) and D, a click on B goes back to A,
      // clears A and stops at C, so D keeps its state. Without any WS_GROUP the group runs over
      // all the siblings.
      size_t first = self;
      while (first > 0 && (kids[first]->GetStyle() & WS_GROUP) == 0) --first;
      for (size_t i = first; i < kids.size(); ++i) {
        if (i > first && (kids[i]->GetStyle() & WS_GROUP) != 0) break;
        // Other kinds of control may lie within the group; they are passed over and do not end it.
        auto* radio = dynamic_cast<TRadioButton*>(kids[i]);
        if (radio != nullptr && radio != this) radio->SetCheck(BST_UNCHECKED);
      }
    }
  }
  // Sent last, so the parent's handler sees the final state of the group. A button that is not
  // automatic sends it too, but its check is left unchanged here.
  NotifyParent(BN_CLICKED);
}

void TRadioButton::Paint(TDC& dc, bool, TRect&) {
  dc.FillRect(GetClientRect(), TBrush(TColor::Sys(COLOR_BTNFACE)));
  owl::detail::DrawCheck(dc, GetClientRect(), GetText(), GetEffectiveFont(), GetCheck(), true, HasFocus(),
                         IsWindowEnabled(), (Attr.Style & BS_LEFTTEXT) != 0);
}

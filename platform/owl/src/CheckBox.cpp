/*
 * Adds a check state to TButton, which still does the mouse and key tracking and ends a press in
 * Clicked. Changes go through SetCheck, whether from a click or from BM_SETCHECK, so check_ stays
 * within what the style allows.
 */
#include "owl/CheckBox.h"

#include "ControlPaint.h"

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                     TGroupBox* group, TModule* module)
    : TButton(parent, id, title, x, y, w, h, false, module), group_(group) {
  // The type bits from the base constructor are cleared first, since types are values of one field
  // and not separate flags.
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TButton(parent, resourceId, module), group_(group) {
  Attr.Style |= BS_AUTOCHECKBOX;
}

bool TCheckBox::IsAuto() const {
  DWORD type = Attr.Style & BS_TYPEMASK;
  return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

void TCheckBox::SetCheck(UINT check) {
  if (check > BST_INDETERMINATE) check = BST_CHECKED;
  DWORD type = Attr.Style & BS_TYPEMASK;
  // A two-state box cannot be indeterminate, so that request checks it.
  if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
  if (check_ == check) return;
  check_ = check;
  Invalidate();
}

void TCheckBox::Toggle() {
  DWORD type = Attr.Style & BS_TYPEMASK;
  bool three = type == BS_3STATE || type == BS_AUTO3STATE;
  if (three) {
    // Cycles unchecked 0, checked 1, indeterminate 2, then back to 0.
    SetCheck((check_ + 1) % 3);
  } else {
    SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  }
}

void TCheckBox::Clicked() {
  // Toggled before the notification, so the parent's handler reads the new state.
  if (IsAuto()) Toggle();
  NotifyParent(BN_CLICKED);
}

LRESULT TCheckBox::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case BM_GETCHECK:
      return static_cast<LRESULT>(check_);
    case BM_SETCHECK:
      SetCheck(static_cast<UINT>(p1));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON;
    default:
      return TButton::DefWindowProc(msg, p1, p2);
  }
}

void TCheckBox::Paint(TDC& dc, bool, TRect&) {
  dc.FillRect(GetClientRect(), TBrush(TColor::Sys(COLOR_BTNFACE)));
  owl::detail::DrawCheck(dc, GetClientRect(), GetText(), GetEffectiveFont(), check_, false, HasFocus(),
                         IsWindowEnabled(), (Attr.Style & BS_LEFTTEXT) != 0);
}

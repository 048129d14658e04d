/*
 * Draws a group box as a frame whose top edge runs through the middle of its label. Both
 * constructors add BS_GROUPBOX, and Paint draws the frame first and then the label over it.
 */
#include "owl/GroupBox.h"

#include "ControlPaint.h"

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                     TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
}

TGroupBox::TGroupBox(TWindow* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {
  Attr.Style |= BS_GROUPBOX;
}

void TGroupBox::Paint(TDC& dc, bool, TRect&) {
  // Only the frame and the label: the controls inside paint themselves over the dialog.
  TRect r = GetClientRect();
  dc.SelectObject(GetEffectiveFont());
  std::string label = owl::detail::StripMnemonic(GetText());
  // Measured without the mnemonic mark, which takes up no width when drawn.
  TSize ext = dc.GetTextExtent(label.c_str(), static_cast<int>(label.size()));
  // For a label 13 pixels high the top edge lies 6 pixels down.
  int mid = r.top + ext.cy / 2;
  dc.SelectObject(TPen(TColor::Sys(COLOR_BTNSHADOW)));
  dc.SelectObject(TBrush::Null());
  dc.Rectangle(TRect(r.left, mid, r.right, r.bottom));
  dc.RestoreObjects();
  if (!label.empty()) {
    dc.SelectObject(GetEffectiveFont());
    // Clears the line behind the label, with 2 pixels to spare on either side.
    dc.FillRect(TRect(r.left + 6, r.top, r.left + 10 + ext.cx, r.top + ext.cy), TBrush(TColor::Sys(COLOR_BTNFACE)));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? TColor::Black : TColor::Sys(COLOR_GRAYTEXT));
    TRect at(r.left + 8, r.top, r.left + 8 + ext.cx, r.top + ext.cy);
    dc.DrawText(GetText(), at, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
  }
}

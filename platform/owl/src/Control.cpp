/*
 * The common base of child controls: it fills in the creation attributes, reports events to the
 * parent as WM_COMMAND, and paints a box labelled with the class name unless a control has its own
 * Paint.
 */
#include "owl/Control.h"

#include "owl/DC.h"

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                   TModule* module)
    : TWindow(parent, title, module) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
}

TControl::TControl(TWindow* parent, int resourceId, TModule* module)
    : TWindow(parent, nullptr, module), fromResource_(true) {
  Attr.Id = resourceId;
  // Unlike the other constructor, this one sets no position, size or tab stop.
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

void TControl::NotifyParent(int code) {
  TWindow* parent = GetParentO();
  // Nothing is sent while the control has no window.
  if (parent == nullptr || !IsWindow()) return;
  // Id in the low word, code in the high one; an id of -1 arrives as 65535.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetId()), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(GetHandle()));
}

void TControl::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  dc.FillRect(r, TBrush(TColor::Sys(COLOR_WINDOW)));
  dc.FrameRect(r, TBrush(TColor::Gray));
  dc.SelectObject(GetEffectiveFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TColor::Gray);
  std::string label = std::string("[") + GetClassName() + "]";
  if (!GetText().empty()) label += " " + GetText();
  TRect inner = r.InflatedBy(-2, -2);
  dc.DrawText(label, inner, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
}

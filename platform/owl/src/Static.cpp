#include "owl/Static.h"

#include "ControlPaint.h"

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                 UINT textLimit, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module), textLimit_(textLimit) {
  Attr.Style = WS_CHILD | WS_VISIBLE | SS_LEFT;
  SetText(title);
}

TStatic::TStatic(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), textLimit_(textLimit) {}

void TStatic::SetText(const char* text) {
  std::string t = text != nullptr ? text : "";
  if (textLimit_ > 0 && t.size() > textLimit_ - 1) t.resize(textLimit_ - 1);
  SetWindowText(t.c_str());
}

void TStatic::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  DWORD type = Attr.Style & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT:
      dc.FillRect(r, TBrush(TColor::Black));
      return;
    case SS_GRAYRECT:
      dc.FillRect(r, TBrush(TColor::Gray));
      return;
    case SS_WHITERECT:
      dc.FillRect(r, TBrush(TColor::White));
      return;
    case SS_BLACKFRAME:
      dc.FrameRect(r, TBrush(TColor::Black));
      return;
    case SS_GRAYFRAME:
    case SS_ETCHEDFRAME:
      dc.FrameRect(r, TBrush(TColor::Gray));
      return;
    case SS_WHITEFRAME:
      dc.FrameRect(r, TBrush(TColor::White));
      return;
    case SS_ETCHEDHORZ:
      dc.FillRect(TRect(r.left, r.top, r.right, r.top + 1), TBrush(TColor::Gray));
      dc.FillRect(TRect(r.left, r.top + 1, r.right, r.top + 2), TBrush(TColor::White));
      return;
    case SS_ETCHEDVERT:
      dc.FillRect(TRect(r.left, r.top, r.left + 1, r.bottom), TBrush(TColor::Gray));
      return;
    case SS_ICON:
    case SS_BITMAP:
      // The picture is the resource named by the text; drawn as a marked place holder.
      dc.FrameRect(r, TBrush(TColor::Gray));
      return;
    case SS_OWNERDRAW:
      owl::detail::SendOwnerDraw(*this, dc, ODT_STATIC, 0, ODA_DRAWENTIRE, 0, r, 0);
      return;
    default:
      break;
  }
  dc.SelectObject(GetEffectiveFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(IsWindowEnabled() ? TColor::Black : TColor::Sys(COLOR_GRAYTEXT));
  UINT format = DT_NOPREFIX;
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
  else format |= DT_LEFT | DT_SINGLELINE;
  if ((Attr.Style & SS_CENTERIMAGE) != 0) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  std::string text = (Attr.Style & SS_NOPREFIX) != 0 ? GetText() : owl::detail::StripMnemonic(GetText());
  dc.DrawText(text, r, format);
}

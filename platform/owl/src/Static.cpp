/*
 * Implements a control that shows text, a rectangle, a frame, a line or a picture, as the type
 * bits of its style say. Paint chooses the form and leaves icons and bitmaps to PaintPicture,
 * which prefers a handle set by message and otherwise uses the control's text as a resource name
 * in its module. Picture handles are not freed here: setting a new one returns the old one to the
 * sender.
 */
#include "owl/Static.h"

#include <cstdlib>

#include "ControlPaint.h"
#include "owl/Icon.h"
#include "owl/Module.h"

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                 UINT textLimit, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module), textLimit_(textLimit) {
  Attr.Style = WS_CHILD | WS_VISIBLE | SS_LEFT;
  // The base class was given a null title, so the text enters through SetText and the limit
  // applies to it.
  SetText(title);
}

TStatic::TStatic(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), textLimit_(textLimit) {}

void TStatic::SetText(const char* text) {
  std::string t = text != nullptr ? text : "";
  // The limit counts the ending zero of a C string: a limit of 5 cuts "Hello" to "Hell". A limit
  // of 0 means none, and testing for it first keeps the unsigned subtraction from wrapping.
  if (textLimit_ > 0 && t.size() > textLimit_ - 1) t.resize(textLimit_ - 1);
  SetWindowText(t.c_str());
}

LRESULT TStatic::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case STM_SETIMAGE:
    case STM_SETICON: {
      bool asIcon = msg == STM_SETICON || p1 != 0;  // IMAGE_BITMAP is 0
      // Read before the new handle replaces it, as the old one is the message's result.
      LRESULT old = asIcon ? reinterpret_cast<LRESULT>(icon_) : reinterpret_cast<LRESULT>(bitmap_);
      if (asIcon) {
        // STM_SETICON carries the handle in the first parameter; STM_SETIMAGE has the image type
        // there and the handle in the second.
        icon_ = reinterpret_cast<HICON>(msg == STM_SETICON ? static_cast<LPARAM>(p1) : p2);
      } else {
        bitmap_ = reinterpret_cast<HBITMAP>(p2);
      }
      Invalidate();
      return old;
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(icon_);
    case STM_GETIMAGE:
      return p1 != 0 ? reinterpret_cast<LRESULT>(icon_) : reinterpret_cast<LRESULT>(bitmap_);
    case WM_LBUTTONDOWN:
      // The parent hears of clicks only with SS_NOTIFY, but the message ends here in either case
      // and does not reach TControl.
      if ((Attr.Style & SS_NOTIFY) != 0) NotifyParent(STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if ((Attr.Style & SS_NOTIFY) != 0) NotifyParent(STN_DBLCLK);
      return 0;
    default:
      return TControl::DefWindowProc(msg, p1, p2);
  }
}

void TStatic::PaintPicture(TDC& dc, const TRect& r, bool icon) {
  // A handle is used only if it is of the kind the style asks for, so an icon set on an SS_BITMAP
  // control is not drawn.
  if (const TIcon* i = TIcon::FromHandle(icon_); icon && i != nullptr) {
    dc.DrawIcon(r.left, r.top, *i);
    return;
  }
  if (const TBitmap* b = TBitmap::FromHandle(bitmap_); !icon && b != nullptr) {
    dc.DrawBitmap(r.left, r.top, *b);
    return;
  }
  const TModule* module = GetModule();
  const std::string& name = GetText();
  const VeskResPicture* pic = nullptr;
  if (module != nullptr && !name.empty()) {
    // The text "#12" means resource number 12, and other text is a name. A "#" without digits
    // gives 0, which the module's finders treat as no id, so the frame below is drawn.
    TResId id = name[0] == '#' ? TResId(std::atoi(name.c_str() + 1)) : TResId(name);
    pic = icon ? module->FindIcon(id) : module->FindBitmap(id);
  }
  if (pic == nullptr) {
    dc.FrameRect(r, TBrush(TColor::Gray));  // a picture that cannot be found: its place
    return;
  }
  // The PNG is decoded anew at each paint, and an icon found in the resources is drawn as a bitmap
  // too.
  TBitmap b(pic->png, pic->pngSize);
  dc.DrawBitmap(r.left, r.top, b);
}

void TStatic::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  // The types are numbers within the mask and not separate flags, so they are compared as a whole
  // after the other bits are removed.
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
      // A grey line with a white one just below it gives the look of a groove.
      dc.FillRect(TRect(r.left, r.top, r.right, r.top + 1), TBrush(TColor::Gray));
      dc.FillRect(TRect(r.left, r.top + 1, r.right, r.top + 2), TBrush(TColor::White));
      return;
    case SS_ETCHEDVERT:
      dc.FillRect(TRect(r.left, r.top, r.left + 1, r.bottom), TBrush(TColor::Gray));
      return;
    case SS_ICON:
    case SS_BITMAP:
      PaintPicture(dc, r, type == SS_ICON);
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
  UINT format = (Attr.Style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
  // Left, right and centred text wraps at the control's width; the remaining types stay on one
  // line.
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
  else format |= DT_LEFT | DT_SINGLELINE;
  // DrawText centres vertically only in single-line mode, so wrapping has to be switched off.
  if ((Attr.Style & SS_CENTERIMAGE) != 0) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  dc.DrawText(GetText(), r, format);
}

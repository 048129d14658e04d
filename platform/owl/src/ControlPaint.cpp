/*
 * Shared drawing for the controls, with two text helpers. The functions keep no state: callers
 * pass in pushed, focused, checked and enabled at each paint. SendOwnerDraw draws nothing and
 * hands the job to the control's parent.
 */
#include "ControlPaint.h"

namespace owl::detail {

// "&Save && E&xit" becomes "Save & Exit" with mark 0. The mark is an index into the stripped text,
// or npos when no key is named.
std::string StripMnemonic(const std::string& text, size_t* mark) {
  std::string out;
  if (mark != nullptr) *mark = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      } else if (mark != nullptr && *mark == std::string::npos && i + 1 < text.size()) {
        *mark = out.size();  // the first marker names the key; later ones only vanish
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Counts the byte at `at` plus the continuation bytes (10xxxxxx) after it, so C3 A9 gives 2. At
// the end of the text it returns 0, so a loop stepping by it must test for the end.
size_t Utf8Length(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

void DrawPushButton(TDC& dc, const TRect& r, const std::string& text, const TFont& font,
                    bool pushed, bool focused, bool isDefault, bool enabled) {
  dc.FillRect(r, TBrush(TColor::Sys(COLOR_BTNFACE)));
  TRect face = r;
  if (isDefault) {
    dc.FrameRect(r, TBrush(TColor::Black));
    // The black default frame takes one pixel, and the face shrinks to stay inside it.
    face = r.InflatedBy(-1, -1);
  }
  if (pushed) {
    dc.FrameRect(face, TBrush(TColor::Sys(COLOR_BTNSHADOW)));
  } else {
    dc.Draw3dEdge(face, false);
  }
  dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(enabled ? TColor::Sys(COLOR_BTNTEXT) : TColor::Sys(COLOR_GRAYTEXT));
  TRect t = face.InflatedBy(-3, -2);
  // The label moves with the pressed face, down and right by one pixel.
  if (pushed) t = t.OffsetBy(1, 1);
  dc.DrawText(text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused) dc.DrawFocusRect(face.InflatedBy(-3, -3));
}

void DrawCheck(TDC& dc, const TRect& r, const std::string& text, const TFont& font, UINT check,
               bool radio, bool focused, bool enabled, bool leftText) {
  const int box = 13;
  // Centres the 13-pixel box: a height of 21 leaves 4 above it.
  int top = r.top + (r.Height() - box) / 2;
  int boxLeft = leftText ? r.right - box : r.left;
  TRect b(boxLeft, top, boxLeft + box, top + box);
  TColor ink = enabled ? TColor::Black : TColor::Sys(COLOR_GRAYTEXT);
  dc.SelectObject(TPen(TColor::Sys(COLOR_BTNSHADOW)));
  dc.SelectObject(TBrush(enabled ? TColor::White : TColor::Sys(COLOR_BTNFACE)));
  if (radio) {
    dc.Ellipse(b);
    if (check == BST_CHECKED) {
      dc.SelectObject(TPen(ink));
      dc.SelectObject(TBrush(ink));
      // Four pixels off each side of 13 leaves a dot 5 wide.
      dc.Ellipse(b.InflatedBy(-4, -4));
    }
  } else {
    dc.Rectangle(b);
    if (check == BST_CHECKED) {
      dc.SelectObject(TPen(ink, 2));
      dc.MoveTo(b.left + 3, b.top + 6);
      dc.LineTo(b.left + 5, b.top + 9);
      dc.LineTo(b.left + 10, b.top + 3);
    } else if (check == BST_INDETERMINATE) {
      dc.FillRect(b.InflatedBy(-3, -3), TBrush(TColor::Gray));
    }
  }
  dc.RestorePen();
  dc.RestoreBrush();
  dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(ink);
  TRect t = leftText ? TRect(r.left, r.top, b.left - 4, r.bottom) : TRect(b.right + 4, r.top, r.right, r.bottom);
  // Used just for measuring. The draw call gets the raw text, as without DT_NOPREFIX it handles
  // the '&' itself.
  std::string label = StripMnemonic(text);
  dc.DrawText(text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (focused && !label.empty()) {
    TRect calc = t;
    // DT_CALCRECT draws nothing; it fits calc to the label.
    dc.DrawText(label, calc, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    int h = calc.Height();
    // One pixel around the centred text: for a height of 21 and text of 15, from 2 to 19 below the
    // top.
    TRect f(t.left - 1, t.top + (t.Height() - h) / 2 - 1, t.left + calc.Width() + 1, t.top + (t.Height() + h) / 2 + 1);
    dc.DrawFocusRect(f);
  }
}

void DrawField(TDC& dc, const TRect& r, bool enabled) {
  dc.FillRect(r, TBrush(enabled ? TColor::Sys(COLOR_WINDOW) : TColor::Sys(COLOR_BTNFACE)));
  dc.Draw3dEdge(r, true);
}

void SendOwnerDraw(TWindow& control, TDC& dc, UINT ctlType, UINT itemId, UINT action, UINT state,
                   const TRect& rect, ULONG_PTR itemData) {
  TWindow* parent = control.GetParentO();
  if (parent == nullptr) return;
  // Lives on the stack and is valid just during the SendMessage call, so the parent must not keep
  // the pointer.
  DRAWITEMSTRUCT dis{ctlType, static_cast<UINT>(control.GetId()), itemId, action, state,
                     control.GetHandle(), dc.GetHDC(), rect, itemData};
  parent->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(control.GetId()), reinterpret_cast<LPARAM>(&dis));
}

}  // namespace owl::detail

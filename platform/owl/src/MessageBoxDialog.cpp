/*
 * Shows a message box as a modal dialog built from the call's text and flags. Layout measures the
 * text and produces a template in dialog units, the dialog adds the icon and the closing rules,
 * and AnswerOnScreen runs it and settles on an answer the box offers.
 */
#include "owl/MessageBoxDialog.h"

#include <algorithm>
#include <string>

#include "owl/DC.h"
#include "owl/GdiObject.h"

namespace owl {

namespace {

// Dialog units, as the system lays out its boxes.
constexpr int kMargin = 7;
constexpr int kIconSize = 21;
constexpr int kIconGap = 9;
constexpr int kTextMaxWidth = 230;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kTextId = 0xffff;

TSize PixelsToUnits(TSize px) {
  TSize base = TDialog::GetDialogBaseUnits();
  // Rounds up so that the measured text is never cut: with a base width of 8, 101 pixels become 51
  // units, which is 102 pixels.
  return TSize((px.cx * 4 + base.cx - 1) / base.cx, (px.cy * 8 + base.cy - 1) / base.cy);
}

TDialogTemplate Layout(const MessageBoxCall& call) {
  TDialogTemplate t;
  t.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.Caption = call.caption;
  const bool icon = (call.flags & MB_ICONMASK) != 0;
  const int textX = kMargin + (icon ? kIconSize + kIconGap : 0);

  // The text's wrapped size, measured with the font the box draws with.
  TRasterDC measure(1, 1);
  measure.SelectObject(TFont::SystemFont());
  const TSize base = TDialog::GetDialogBaseUnits();
  // The wrapping width is converted to pixels because text is measured in pixels; a base width of
  // 8 makes it 460.
  TRect text(0, 0, kTextMaxWidth * base.cx / 4, 0);
  measure.DrawText(call.text, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  TSize units = PixelsToUnits(TSize(text.Width(), std::max(text.Height(), 1)));
  int textY = kMargin;
  // A text 8 units high beside the icon moves down by 6, to 13.
  if (icon && units.cy < kIconSize) textY += (kIconSize - units.cy) / 2;  // centred on the icon

  std::vector<int> buttons = MessageBoxButtons(call.flags);
  const int buttonsWidth =
      static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
  // The wider of text and button row decides. Three buttons take 3 * 50 + 2 * 4 = 158 units, so
  // the box is at least 172 wide.
  t.Cx = std::max(textX + units.cx + kMargin, buttonsWidth + 2 * kMargin);
  const int buttonsY = std::max(textY + units.cy, kMargin + (icon ? kIconSize : 0)) + 2 * kMargin;
  t.Cy = buttonsY + kButtonHeight + kMargin;

  t.Items.push_back({kTextId, "STATIC", SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0, textX, textY, units.cx, units.cy,
                     call.text});
  const int def = MessageBoxDefaultAnswer(call.flags);
  int x = (t.Cx - buttonsWidth) / 2;
  for (int answer : buttons) {
    DWORD style = (answer == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | WS_VISIBLE;
    t.Items.push_back(
        {answer, "BUTTON", style, 0, x, buttonsY, kButtonWidth, kButtonHeight, TMessageBoxDialog::ButtonText(answer)});
    x += kButtonWidth + kButtonGap;
  }
  return t;
}

}  // namespace

const char* TMessageBoxDialog::ButtonText(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
  }
}

TMessageBoxDialog::TMessageBoxDialog(const MessageBoxCall& call)
    : TDialog(TWindow::GetWindowPtr(call.owner), Layout(call)), flags_(call.flags) {
  // The box draws with the font it was measured with, whatever its owner uses.
  SetWindowFont(TFont::SystemFont().GetHandle(), false);
}

void TMessageBoxDialog::SetupWindow() {
  TDialog::SetupWindow();
  if ((flags_ & MB_ICONMASK) != 0) {
    icon_ = TRect(kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize);
    MapDialogRect(icon_);
    // Horizontal and vertical dialog units differ in pixels, so the mapped rectangle need not be
    // square.
    icon_.right = icon_.left + icon_.Height();  // round
  }
  if (TWindow* def = ChildWithId(MessageBoxDefaultAnswer(flags_))) def->SetFocus();
}

// The icon: a red disc with a cross (stop), a yellow triangle with "!" (warning), a blue
// disc with "i" or "?".
void TMessageBoxDialog::Paint(TDC& dc, bool erase, TRect& rect) {
  TDialog::Paint(dc, erase, rect);
  // Without an icon flag, SetupWindow never sets the rectangle.
  if (icon_.Width() <= 0) return;
  const uint32_t kind = flags_ & MB_ICONMASK;
  const TRect& r = icon_;
  const int cx = r.left + r.Width() / 2;
  dc.SelectObject(TPen(TColor(40, 40, 40)));
  const char* mark = "i";
  if (kind == MB_ICONEXCLAMATION) {
    TPoint corners[] = {{cx, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    dc.SelectObject(TBrush(TColor(250, 200, 30)));
    dc.Polygon(corners, 3);
    mark = "!";
  } else {
    dc.SelectObject(TBrush(kind == MB_ICONHAND ? TColor(200, 30, 30) : TColor(30, 90, 200)));
    dc.Ellipse(r);
    mark = kind == MB_ICONHAND ? "X" : kind == MB_ICONQUESTION ? "?" : "i";
  }
  TFont bold(TFont::SystemFont().GetFaceName().c_str(), r.Height() * 2 / 3, 0, 0, 0, FW_BOLD);
  dc.SelectObject(bold);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kind == MB_ICONEXCLAMATION ? TColor::Black : TColor::White);
  TRect markRect = r;
  // The triangle is narrow at the top, so its mark sits lower.
  if (kind == MB_ICONEXCLAMATION) markRect.top += r.Height() / 6;
  dc.DrawText(mark, -1, markRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The DC has to give up the bold font before that local object is destroyed on return.
  dc.RestoreObjects();
}

// Esc and the close box ask for IDCANCEL. A box with just OK answers IDOK then, while a Yes/No box
// stays open.
void TMessageBoxDialog::CloseWindow(int retVal) {
  if (MessageBoxOffers(flags_, retVal)) {
    TDialog::CloseWindow(retVal);
  } else if (retVal == IDCANCEL && (flags_ & MB_TYPEMASK) == MB_OK) {
    TDialog::CloseWindow(IDOK);
  }
  // Otherwise the box has no way out but its buttons.
}

LRESULT TMessageBoxDialog::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) {
  // IDCANCEL is let through even without a Cancel button, so that CloseWindow can decide what it
  // means.
  if (notifyCode == BN_CLICKED && (MessageBoxOffers(flags_, static_cast<int>(id)) || id == IDCANCEL)) {
    CloseWindow(static_cast<int>(id));
    return 0;
  }
  return TDialog::EvCommand(id, hWndCtl, notifyCode);
}

int AnswerOnScreen(const MessageBoxCall& call) {
  TMessageBoxDialog box(call);
  const int answer = box.Execute();
  if (MessageBoxOffers(call.flags, answer)) return answer;
  // Execute can end with a value that no button stands for. The most cautious answer on offer then
  // replaces it: IDNO for a Yes/No box, the default answer for one with neither Cancel nor No.
  for (int fallback : {IDCANCEL, IDNO}) {
    if (MessageBoxOffers(call.flags, fallback)) return fallback;
  }
  return MessageBoxDefaultAnswer(call.flags);
}

}  // namespace owl

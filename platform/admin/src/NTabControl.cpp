/*
 * Draws a strip of titled tabs above a page frame and tells the parent when the user picks another
 * tab. Tab positions are not stored: GetTabRect adds up text widths on each call, and painting and
 * hit testing both use it, so they agree. Clicks and arrow keys go through UserSelect, which
 * notifies; SetCurSel changes the tab silently, so the parent can call it from its own handler.
 */
#include "admin/NTabControl.h"

#include <algorithm>

#include "owl/DC.h"

namespace {
constexpr int kTabPadding = 8;  // pixels left and right of a title
constexpr int kTabLift = 2;     // the current tab stands this much taller
}  // namespace

DEFINE_RESPONSE_TABLE1(NTabControl, TControl)
  EV_MESSAGE(TCM_GETITEMCOUNT, TcmGetItemCount),
  EV_MESSAGE(TCM_GETCURSEL, TcmGetCurSel),
  EV_WM_LBUTTONDOWN,
  EV_WM_KEYDOWN,
  EV_WM_GETDLGCODE,
END_RESPONSE_TABLE;

NTabControl::NTabControl(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style |= WS_TABSTOP;
}

int NTabControl::AddTab(const char* title) {
  titles_.emplace_back(title ? title : "");
  Invalidate();
  return GetTabCount() - 1;
}

const std::string& NTabControl::GetTabTitle(int index) const {
  // Static, so the reference returned for a bad index stays valid after the call.
  static const std::string kNone;
  return index >= 0 && index < GetTabCount() ? titles_[static_cast<size_t>(index)] : kNone;
}

// Returns true also when the tab is already current; only a bad index gives false.
bool NTabControl::SetCurSel(int index) {
  if (index < 0 || index >= GetTabCount()) return false;
  if (index != current_) {
    current_ = index;
    Invalidate();
  }
  return true;
}

int NTabControl::GetStripHeight() const {
  return GetEffectiveFont().GetPixelSize() + 10;
}

int NTabControl::TabWidth(int index) const {
  TClientDC dc(const_cast<NTabControl&>(*this));
  dc.SelectObject(GetEffectiveFont());
  return dc.GetTextExtent(GetTabTitle(index).c_str()).cx + 2 * kTabPadding;
}

TRect NTabControl::GetTabRect(int index) const {
  if (index < 0 || index >= GetTabCount()) return TRect();
  int left = 2;
  // Tabs 56 and 40 pixels wide span 2 to 58 and 58 to 98.
  for (int i = 0; i < index; ++i) left += TabWidth(i);
  return TRect(left, kTabLift, left + TabWidth(index), GetStripHeight());
}

// The result is in this control's own coordinates; a parent that places a page there must add the
// control's position.
TRect NTabControl::GetPageArea() const {
  TRect client = GetClientRect();
  return TRect(client.left + 2, GetStripHeight() + 2, client.right - 2, client.bottom - 2);
}

void NTabControl::Paint(TDC& dc, bool, TRect&) {
  const TRect client = GetClientRect();
  const int strip = GetStripHeight();
  dc.SelectObject(GetEffectiveFont());
  dc.SetBkMode(TRANSPARENT);
  // The page frame below the tabs.
  dc.SelectObject(TPen(TColor::Sys(COLOR_BTNSHADOW)));
  dc.SelectObject(TBrush::Null());
  dc.Rectangle(TRect(client.left, strip, client.right, client.bottom));
  for (int i = 0; i < GetTabCount(); ++i) {
    TRect tab = GetTabRect(i);
    if (i == current_) {
      // With a strip height of 22, a plain tab runs from 2 to 22 and the current one from 0 to 23,
      // so its fill wipes out the frame line at 22.
      tab = tab.OffsetBy(0, -kTabLift);
      tab.bottom += kTabLift + 1;  // opens into the page frame
      dc.FillSolidRect(tab, TColor::Sys(COLOR_BTNFACE));
    }
    dc.SelectObject(TPen(TColor::Sys(COLOR_BTNSHADOW)));
    dc.MoveTo(tab.left, tab.bottom - 1);
    dc.LineTo(tab.left, tab.top);
    dc.LineTo(tab.right, tab.top);
    dc.LineTo(tab.right, tab.bottom - 1);
    dc.SetTextColor(TColor::Sys(COLOR_BTNTEXT));
    TRect text = tab;
    dc.DrawText(GetTabTitle(i), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (i == current_ && HasFocus()) dc.DrawFocusRect(tab.InflatedBy(-3, -3));
  }
  dc.RestoreObjects();
}

void NTabControl::UserSelect(int index) {
  // SetCurSel accepts the current tab, so without the first test an arrow key at either end would
  // notify the parent of no change.
  if (index == current_ || !SetCurSel(index)) return;
  NotifyParent(kTabSelChange);
}

void NTabControl::EvLButtonDown(UINT, const TPoint& point) {
  for (int i = 0; i < GetTabCount(); ++i) {
    if (GetTabRect(i).InflatedBy(0, kTabLift).Contains(point)) {
      SetFocus();
      UserSelect(i);
      return;
    }
  }
}

void NTabControl::EvKeyDown(UINT key, UINT, UINT) {
  if (GetTabCount() == 0) return;
  if (key == VK_LEFT) UserSelect(std::max(0, current_ - 1));
  if (key == VK_RIGHT) UserSelect(std::min(GetTabCount() - 1, current_ + 1));
}

// Without this the dialog manager would use the arrow keys to move the focus, and EvKeyDown would
// not see them.
UINT NTabControl::EvGetDlgCode(const MSG*) { return DLGC_WANTARROWS; }

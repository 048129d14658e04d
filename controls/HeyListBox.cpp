/*
 * Measures each text before the base list box takes it and raises the horizontal extent when the
 * text sets a new record. The record and the hidden-bar flag last between calls until ClearList
 * resets the one and may set the other.
 */
#include "controls/HeyListBox.h"

#include "module/ModuleState.h"
#include "owl/DC.h"

HeyListBox::HeyListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TListBox(parent, id, x, y, w, h, module ? module : VeskResourceModule()) {}

HeyListBox::HeyListBox(TWindow* parent, int resourceId, TModule* module)
    : TListBox(parent, resourceId, module ? module : VeskResourceModule()) {}

void HeyListBox::Widen(const char* str) {
  if (str == nullptr || !IsWindow()) return;
  TClientDC dc(*this);
  dc.SelectObject(GetEffectiveFont());
  const int width = dc.GetTextExtent(str).cx;
  if (width <= widest_) return;
  widest_ = width;
  // The extent is in device units; the context's mapping turns the logical width into them.
  const TPoint windowOrg = dc.GetWindowOrg();
  const TSize windowExt = dc.GetWindowExt();
  const TPoint viewportOrg = dc.GetViewportOrg();
  const TSize viewportExt = dc.GetViewportExt();
  // With both origins 0, a window extent of 100 and a viewport extent of 200, a width of 50 gives
  // 200 * 50 / 100 = 100 pixels. A zero window extent would divide by zero, so the width is then
  // used unchanged.
  const int device = windowExt.cx != 0
                         ? viewportOrg.x + viewportExt.cx * (width - windowOrg.x) / windowExt.cx
                         : width;
  SetHorizontalExtent(device);
  // A bar that ClearList hid comes back once there is something to scroll to.
  if (barHidden_) {
    ModifyStyle(0, WS_HSCROLL);
    barHidden_ = false;
  }
}

int HeyListBox::AddString(const char* str) {
  Widen(str);
  return TListBox::AddString(str);
}

int HeyListBox::InsertString(const char* str, int index) {
  Widen(str);
  return TListBox::InsertString(str, index);
}

void HeyListBox::ClearList() {
  workBuffer_.fill(0);
  TListBox::ClearList();
  SetHorizontalExtent(0);
  widest_ = 0;
  // Both bits are masked but only WS_HSCROLL may be set, so a list with LBS_DISABLENOSCROLL keeps
  // its bar.
  if ((GetStyle() & (LBS_DISABLENOSCROLL | WS_HSCROLL)) == WS_HSCROLL) {
    ModifyStyle(WS_HSCROLL, 0);
    barHidden_ = true;
  }
}

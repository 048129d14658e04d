// NTabControl: the strip of tabs above the pages of a tabbed dialog. It only draws the
// tabs and tracks which one is current; the dialog owns the pages and shows the one that
// belongs to the current tab. A click on a tab, or the left and right arrow keys while the
// strip has the focus, make that tab current and tell the parent by WM_COMMAND with code
// kTabSelChange.
#pragma once

#include <string>
#include <vector>

#include "owl/Control.h"

// Notification code sent to the parent when the user makes another tab current.
inline constexpr int kTabSelChange = 1;

class NTabControl : public TControl {
 public:
  // `parent` owns the control; x, y, w, h in the parent's client pixels.
  NTabControl(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  const char* GetClassName() const override { return "VeskTabControl"; }

  // Appends a tab; the title is copied. Returns its index.
  int AddTab(const char* title);
  int GetTabCount() const { return static_cast<int>(titles_.size()); }
  const std::string& GetTabTitle(int index) const;
  // The current tab, -1 while there is none.
  int GetCurSel() const { return current_; }
  // Makes `index` current without notifying; returns false for an index out of range.
  bool SetCurSel(int index);

  // The rectangle of tab `index` in client coordinates (empty when out of range).
  TRect GetTabRect(int index) const;
  // The area below the tabs where pages go, in client coordinates.
  TRect GetPageArea() const;
  // Height of the row of tabs in pixels.
  int GetStripHeight() const;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // The tab messages, for whoever holds only the window (scripts): the count, the current.
  LRESULT TcmGetItemCount(WPARAM, LPARAM) { return GetTabCount(); }
  LRESULT TcmGetCurSel(WPARAM, LPARAM) { return GetCurSel(); }

  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  UINT EvGetDlgCode(const MSG* msg);

  DECLARE_RESPONSE_TABLE(NTabControl);

 private:
  // Makes `index` current and notifies the parent, when it is another tab.
  void UserSelect(int index);
  int TabWidth(int index) const;

  std::vector<std::string> titles_;
  int current_ = -1;
};

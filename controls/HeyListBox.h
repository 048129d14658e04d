// HeyListBox: a list box whose horizontal scroll range grows to the widest text it has
// been given, so long rows can be scrolled into view. Removing rows never narrows it;
// only ClearList starts over.
#pragma once

#include <array>
#include <cstdint>

#include "owl/ListBox.h"

class HeyListBox : public TListBox {
 public:
  // `parent` owns the control; x, y, w, h in the parent's client pixels. A null module
  // means the resource module opened at start-up.
  HeyListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  // A list box of the parent's dialog template.
  HeyListBox(TWindow* parent, int resourceId, TModule* module = nullptr);

  // Add or insert like the plain list box and return its result, after widening the
  // horizontal extent when `str` is wider than every text so far.
  int AddString(const char* str) override;
  int InsertString(const char* str, int index) override;
  // Removes every row, resets the extent to 0 and forgets the widest width; the
  // horizontal scroll bar is hidden unless the list keeps disabled scroll bars
  // (LBS_DISABLENOSCROLL).
  void ClearList() override;

  // The widest text width seen so far, in logical units.
  int32_t GetWidestWidth() const { return widest_; }
  // Whether the horizontal scroll bar is shown.
  bool IsHorizontalScrollBarShown() const { return (GetStyle() & WS_HSCROLL) != 0; }

 private:
  void Widen(const char* str);

  int32_t widest_ = 0;
  bool barHidden_ = false;  // ClearList hid the horizontal scroll bar
  std::array<uint8_t, 16> workBuffer_{};
};

// TComboBox: an edit field (or, with CBS_DROPDOWNLIST, a fixed text) over a list that
// drops down. Choosing a row puts its text in the field and notifies CBN_SELCHANGE;
// typing in a drop-down's field notifies CBN_EDITUPDATE and CBN_EDITCHANGE. The CB_
// messages work as on the window system.
#pragma once

#include "owl/ListBox.h"

class TComboBox : public TListBox {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT textLimit,
            TModule* module = nullptr);
  TComboBox(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
  const char* GetClassName() const override { return "COMBOBOX"; }

  int SetSelIndex(int index) override;
  // The field's text.
  int GetText(char* buffer, int maxChars) const { return GetWindowText(buffer, maxChars); }
  using TWindow::GetText;
  void SetText(const char* text);
  int GetTextLen() const { return GetWindowTextLength(); }
  void ShowList(bool show = true);
  void HideList() { ShowList(false); }
  bool GetDroppedState() const { return dropped_; }
  UINT GetTextLimit() const { return textLimit_; }
  // The drop-down list's rectangle in the combo box's client coordinates.
  TRect GetDroppedRect() const;
  // Height of the field part (the list drops below it).
  int GetFieldHeight() const;

  // The control's own handling (what a derived class reaches through DefaultProcessing).
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  bool HitTest(const TPoint& clientPoint) const override;

 protected:
  bool IsMultipleSel() const override { return false; }
  bool IsOwnerDraw() const override { return (Attr.Style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  bool HasStrings() const override { return !IsOwnerDraw() || (Attr.Style & CBS_HASSTRINGS) != 0; }
  bool IsSorted() const override { return (Attr.Style & CBS_SORT) != 0; }
  bool NotifiesParent() const override { return true; }
  bool IsExtendedSel() const override { return false; }
  UINT OwnerDrawType() const override { return ODT_COMBOBOX; }
  TRect RowsArea() const override { return GetDroppedRect(); }
  bool IsEditable() const { return (Attr.Style & 3) != CBS_DROPDOWNLIST; }
  bool IsListShown() const { return dropped_ || (Attr.Style & 3) == CBS_SIMPLE; }

 private:
  void Choose(int index, bool notify);
  void NotifyCombo(int code);
  void SetEditText(const std::string& text);

  UINT textLimit_ = 0;
  bool dropped_ = false;
  // The field's selection: all of its text (what the next character or Delete replaces),
  // or none, the caret after the text.
  bool allSelected_ = false;
};

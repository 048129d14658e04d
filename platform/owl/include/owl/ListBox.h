// TListBox: a list of rows, each a text and a pointer-sized item data. Single selection by
// default; LBS_MULTIPLESEL toggles rows on click; LBS_EXTENDEDSEL selects ranges with
// shift and adds with control. LBS_SORT keeps texts in order (owner-drawn lists without
// LBS_HASSTRINGS ask their parent with WM_COMPAREITEM). LBS_OWNERDRAWFIXED asks the parent
// for the row height once (WM_MEASUREITEM) and to draw each row (WM_DRAWITEM); deleting
// rows of an owner-drawn list tells the parent (WM_DELETEITEM).
//
// Rows wider than the list scroll sideways: with WS_HSCROLL and a horizontal extent wider
// than the rows' area, a bar along the bottom shows and moves the rows (WM_HSCROLL, a click
// on the bar, or Left and Right).
//
// User actions notify the parent (LBS_NOTIFY): LBN_SELCHANGE, LBN_DBLCLK, focus codes.
// The methods below and the LB_ messages change the list without notifying, as the
// window system does.
#pragma once

#include <string>
#include <vector>

#include "owl/Control.h"

class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  // Destroys the window while the list's own handling still runs, so the owner of
  // owner-drawn rows hears of each row (WM_DELETEITEM).
  ~TListBox() override;
  const char* GetClassName() const override { return "LISTBOX"; }

  // Each returns what the corresponding LB_ message returns (LB_ERR on a bad index).
  virtual int AddString(const char* str);
  virtual int InsertString(const char* str, int index);  // -1 appends
  virtual int DeleteString(int index);
  virtual void ClearList();
  virtual int GetCount() const;
  virtual int FindString(const char* prefix, int startIndex = -1) const;
  virtual int FindExactString(const char* str, int startIndex = -1) const;
  // Copies the row's text with its terminating zero; the buffer must hold GetStringLen+1.
  virtual int GetString(char* buffer, int index) const;
  std::string GetStringAt(int index) const;
  virtual int GetStringLen(int index) const;
  virtual LPARAM GetItemData(int index) const;
  virtual int SetItemData(int index, LPARAM data);
  // Single selection.
  virtual int GetSelIndex() const;
  virtual int SetSelIndex(int index);  // -1 clears
  virtual int SetSelString(const char* prefix, int startIndex = -1);
  // Multiple selection.
  int GetSelCount() const;
  // Fills up to `maxCount` indexes of selected rows; returns how many were filled.
  int GetSelIndexes(int* indexes, int maxCount) const;
  std::vector<int> GetSelIndexes() const;
  int SetSel(int index, bool select);  // -1 for all rows
  bool GetSel(int index) const;
  int GetTopIndex() const { return top_; }
  int SetTopIndex(int index);
  int GetHorizontalExtent() const { return horizontalExtent_; }
  void SetHorizontalExtent(int extent);
  // How far the rows are scrolled sideways, in pixels (0 unless the bar shows).
  int GetHorizontalPos() const { return left_; }
  int GetItemHeight() const { return itemHeight_; }
  int SetItemHeight(int height);
  // The row's rectangle in client coordinates (may lie outside when scrolled away).
  TRect GetItemRect(int index) const;
  // The row under a client point, or -1.
  int ItemFromPoint(const TPoint& p) const;
  virtual bool IsMultipleSel() const { return (Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  virtual bool IsOwnerDraw() const { return (Attr.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

  // The control's own handling (what a derived class reaches through DefaultProcessing).
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 protected:
  struct Row {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
  };
  // The list's own handling of the LB_ messages.
  LRESULT HandleListMessage(UINT msg, WPARAM p1, LPARAM p2);
  int InsertRow(Row row, int index, bool sorted);
  int SortedPosition(const Row& row) const;
  // User selection of a row by mouse or key; notifies LBN_SELCHANGE when it changed.
  void UserSelect(int index, UINT modKeys);
  void NotifyOwner(int code);
  void DrawRows(TDC& dc, const TRect& area);
  void EnsureVisible(int index);
  int VisibleRows() const;
  // Which bars show, and the rows' area without them.
  struct Bars {
    bool vertical = false;
    bool horizontal = false;
  };
  Bars ShownBars() const;
  TRect ListArea() const;
  TRect HorizontalBarRect() const;  // empty when the bar does not show
  TRect HorizontalThumbRect() const;
  int MaxHorizontalPos() const;
  void ScrollHorizontally(int code, int thumbPos = 0);
  // Style questions, answered from the combo box's own bits there.
  virtual bool HasStrings() const;
  virtual bool IsSorted() const { return (Attr.Style & LBS_SORT) != 0; }
  virtual bool NotifiesParent() const { return (Attr.Style & LBS_NOTIFY) != 0; }
  virtual bool IsExtendedSel() const { return (Attr.Style & LBS_EXTENDEDSEL) != 0; }
  virtual UINT OwnerDrawType() const { return ODT_LISTBOX; }
  // Where the rows are drawn, in client coordinates.
  virtual TRect RowsArea() const { return GetClientRect().InflatedBy(-2, -2); }
  void MeasureRows();
  void SendDrawItem(TDC& dc, int index, const TRect& r, UINT state);

  std::vector<Row> rows_;
  int caret_ = -1;
  int anchor_ = -1;
  int top_ = 0;
  int horizontalExtent_ = 0;
  int left_ = 0;  // pixels scrolled sideways
  int itemHeight_ = 16;
  bool measured_ = false;
};

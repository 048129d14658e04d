// NOwnerDrawList: the common base of the owner-drawn list controls (tree, check list, icon
// view). The window library sends an owner-drawn list's WM_DRAWITEM to its parent, which in
// the class library reflects it back to the control; here the control paints its rows
// itself, one DRAWITEMSTRUCT per row, so the owner need not know how its controls draw.
#pragma once

#include <memory>

#include "owl/Bitmap.h"
#include "owl/ListBox.h"

class NOwnerDrawList : public TListBox {
 public:
  // As TListBox; the module is the resource module opened at start-up.
  NOwnerDrawList(TWindow* parent, int id, int x, int y, int w, int h);
  NOwnerDrawList(TWindow* parent, int resourceId);

  // Draws one row. `drawInfo.rcItem` is the row's rectangle in client pixels.
  virtual void EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo) = 0;
  // The field, then every row that shows, each through EvDrawItem.
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  // The picture `id` of the resource module as a new picture owned by the caller; null
  // when there is no resource module or it lacks the picture.
  static std::unique_ptr<TBitmap> LoadPicture(int id);

  // The row's rectangle in client pixels (the icon view lays rows out in columns).
  virtual TRect RowRect(int index) const { return GetItemRect(index); }

 protected:
  // Whether row rectangle `r` and every later one lie past the painted `area`.
  virtual bool PastArea(const TRect& r, const TRect& area) const { return r.top >= area.bottom; }
  // The row under a client point counted from the top row's rectangle, as the list's
  // geometry stands (top row index + y / row height); -1 above the rows or below the last.
  int RowFromPoint(const TPoint& point) const;
  // The owner-draw state of a row as painting would give it.
  UINT RowState(int index) const;
  // Redraws one row (negative and missing rows are ignored).
  void InvalidateRow(int index);
};

#include "controls/NOwnerDrawList.h"

#include "module/ModuleState.h"
#include "owl/Color.h"
#include "owl/DC.h"
#include "owl/Module.h"

NOwnerDrawList::NOwnerDrawList(TWindow* parent, int id, int x, int y, int w, int h)
    : TListBox(parent, id, x, y, w, h, VeskResourceModule()) {}

NOwnerDrawList::NOwnerDrawList(TWindow* parent, int resourceId) : TListBox(parent, resourceId, VeskResourceModule()) {}

std::unique_ptr<TBitmap> NOwnerDrawList::LoadPicture(int id) {
  const TModule* module = VeskResourceModule();
  const VeskResPicture* picture = module != nullptr ? module->FindBitmap(TResId(id)) : nullptr;
  if (picture == nullptr) return nullptr;
  auto bitmap = std::make_unique<TBitmap>(picture->png, picture->pngSize);
  if (!bitmap->IsValid()) return nullptr;
  return bitmap;
}

UINT NOwnerDrawList::RowState(int index) const {
  const Row& row = rows_[static_cast<size_t>(index)];
  return (row.selected ? ODS_SELECTED : 0) | (HasFocus() && index == caret_ ? ODS_FOCUS : 0) |
         (IsWindowEnabled() ? 0 : ODS_DISABLED);
}

void NOwnerDrawList::Paint(TDC& dc, bool, TRect&) {
  const TRect client = GetClientRect();
  dc.FillRect(client, TBrush(TColor::Sys(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE)));
  dc.Draw3dEdge(client, true);
  const TRect area = RowsArea();
  dc.SaveDC();
  dc.IntersectClipRect(area);
  dc.SetBkMode(TRANSPARENT);
  for (int i = top_; i < static_cast<int>(rows_.size()); ++i) {
    const TRect r = RowRect(i);
    if (PastArea(r, area)) break;
    if (r.Intersection(area).IsEmpty()) continue;
    DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetId()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                       RowState(i), GetHandle(), dc.GetHDC(), r,
                       static_cast<ULONG_PTR>(rows_[static_cast<size_t>(i)].data)};
    EvDrawItem(static_cast<UINT>(GetId()), dis);
  }
  dc.RestoreDC();
}

int NOwnerDrawList::RowFromPoint(const TPoint& point) const {
  const int h = GetItemHeight();
  if (rows_.empty() || h <= 0) return -1;
  const int dy = point.y - RowRect(top_).top;
  if (dy < 0) return -1;
  const int row = top_ + dy / h;
  return row < static_cast<int>(rows_.size()) ? row : -1;
}

void NOwnerDrawList::InvalidateRow(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size()) || !IsWindow()) return;
  InvalidateRect(RowRect(index), false);
}

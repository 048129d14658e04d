#include "controls/NOwnerDrawList.h"

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "module/ModuleState.h"
#include "owl/Color.h"
#include "owl/DC.h"
#include "owl/Module.h"

NOwnerDrawList::NOwnerDrawList(TWindow* parent, int id, int x, int y, int w, int h)
    : TListBox(parent, id, x, y, w, h, VeskResourceModule()) {}

NOwnerDrawList::NOwnerDrawList(TWindow* parent, int resourceId) : TListBox(parent, resourceId, VeskResourceModule()) {}

namespace {

// Decoding a PNG is most of what making a picture control costs, and a module's pictures never
// change: each one is decoded once and handed out as copies, which share the pixels. Entries are
// found by the PNG's address and kept only while the bytes there are still the same, so a
// module loaded later at the same place cannot be given another module's picture.
struct DecodedPicture {
  std::vector<unsigned char> png;
  std::unique_ptr<TBitmap> bitmap;
};

std::mutex& CacheLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::unordered_map<const unsigned char*, DecodedPicture>& Cache() {
  static auto* cache = new std::unordered_map<const unsigned char*, DecodedPicture>;
  return *cache;
}

}  // namespace

std::unique_ptr<TBitmap> NOwnerDrawList::LoadPicture(int id) {
  const TModule* module = VeskResourceModule();
  const VeskResPicture* picture = module != nullptr ? module->FindBitmap(TResId(id)) : nullptr;
  if (picture == nullptr) return nullptr;
  std::lock_guard guard(CacheLock());
  DecodedPicture& entry = Cache()[picture->png];
  const bool same = entry.bitmap != nullptr && entry.png.size() == picture->pngSize &&
                    std::memcmp(entry.png.data(), picture->png, picture->pngSize) == 0;
  if (!same) {
    auto decoded = std::make_unique<TBitmap>(picture->png, picture->pngSize);
    if (!decoded->IsValid()) {
      Cache().erase(picture->png);
      return nullptr;
    }
    entry.png.assign(picture->png, picture->png + picture->pngSize);
    entry.bitmap = std::move(decoded);
  }
  return std::make_unique<TBitmap>(*entry.bitmap);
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

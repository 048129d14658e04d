/*
 * Shows items as icons with captions beneath, in columns that fill from top to bottom. Each row
 * holds either a pointer to a heap record or zero, in which case an item source is asked for its
 * caption and icon; changing such a row first gives it a record. Adding rows only marks them as
 * unmeasured, and Layout measures them in one pass before the column width and row height are
 * used. Mouse presses become drags reported to the owner. WindowProc offers each message to
 * HandleDrop before the list sees it, and file and object drops share one target and one inverted
 * outline.
 */
#include "controls/NIconView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "admin/CvAdmin.h"
#include "core/Memory.h"
#include "owl/Color.h"
#include "owl/DC.h"
#include "owl/GdiObject.h"
#include "owl/Icon.h"
#include "owl/WindowApi.h"

// One item, from the library's allocator, owned by the view. The caption it is added with
// lives in the same block, just behind the record (one allocation a row, not two); a caption
// set later is a block of its own.
struct NIconView::Item {
  // The caller's own number, only stored and handed back; a record made for a source row starts
  // with 0.
  uint32_t handle;
  // Borrowed: removing the item frees the record and its caption but not the icon.
  TIcon* icon;
  char* caption;
  // While this is false the row is counted in unmeasured_, so RemoveItem knows whether to lower
  // that count.
  bool measured;  // its caption counts in the column width and row height

  // Points just past the record, which is valid only because the block is allocated as
  // sizeof(Item) plus the caption's length.
  char* Inline() { return reinterpret_cast<char*>(this + 1); }
  // Frees only a caption set later; the inline one goes with the record. It must run before the
  // record itself is freed, since it reads the record.
  void FreeCaption() {
    if (caption != Inline()) MyFree(caption);
  }
};

namespace {

// The system's large icon size.
constexpr int kIconWidth = 32;
constexpr int kIconHeight = 32;
// Differs from -1 because -1 is both the whole view as a target and the result of a point that
// hits no row; ObjectHighlight stores such a miss directly as the target.
constexpr int kTargetNone = -2;
constexpr int kTargetView = -1;
constexpr int kOutlineWidth = 2;

// The caller owns the copy and releases it with MyFree; null means the allocation failed.
char* CopyCaption(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(HeyMallocChecked(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

// Folds unknown modes into NVDropNone, so the drop code has only four values to tell apart.
NVFileDrop Normalized(NVFileDrop mode) {
  return mode == NVDropAll || mode == NVDropObject || mode == NVDropContainer ? mode : NVDropNone;
}

// The drag protocol's registered messages, registered the first time a view asks.
struct DragMessages {
  UINT drop = CvARegisterDragDropMessage(kMSG_DROPOBJECT);
  UINT query = CvARegisterDragDropMessage(kMSG_QUERYDROP);
  UINT loop = CvARegisterDragDropMessage(kMSG_DRAGLOOP);
  UINT enter = CvARegisterDragDropMessage(kMSG_DRAGENTER);
  UINT leave = CvARegisterDragDropMessage(kMSG_DRAGLEAVE);
  UINT move = CvARegisterDragDropMessage(kMSG_DRAGMOVE);
};
// The static is built on the first call and then shared by all views. InitStyle calls this so that
// the ids exist once a view has been constructed.
const DragMessages& Registered() {
  static const DragMessages messages;
  return messages;
}

}  // namespace

// ---- the outline ----

NDragDropSelection::NDragDropSelection(TWindow& view) : view_(view) {}
NDragDropSelection::~NDragDropSelection() = default;

// Inverting the same pixels twice restores them, so one routine both draws and erases. The four
// strips must not overlap: the side strips start 2 pixels below the top and end 2 above the
// bottom, or the corners would be inverted twice and vanish.
void NDragDropSelection::Invert() {
  if (!dc_) dc_ = std::make_unique<TClientDC>(view_);
  const TRect& r = rect_;
  const int w = kOutlineWidth;
  dc_->InvertRect(TRect(r.left, r.top, r.right, r.top + w));
  dc_->InvertRect(TRect(r.left, r.top + w, r.left + w, r.bottom - w));
  dc_->InvertRect(TRect(r.right - w, r.top + w, r.right, r.bottom - w));
  dc_->InvertRect(TRect(r.left, r.bottom - w, r.right, r.bottom));
}

void NDragDropSelection::Show(const TRect& rect) {
  // The old outline must be erased while rect_ still holds its position.
  Hide();
  rect_ = rect;
  Invert();
  shown_ = true;
}

void NDragDropSelection::Hide() {
  // Without this test, hiding an outline that is not on screen would draw one.
  if (!shown_) return;
  Invert();
  shown_ = false;
}

// ---- the view ----

DEFINE_RESPONSE_TABLE1(NIconView, TListBox)
  EV_WM_KEYDOWN,
  EV_WM_GETDLGCODE,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
  EV_WM_RBUTTONDOWN,
  EV_WM_RBUTTONUP,
END_RESPONSE_TABLE;

NIconView::NIconView(TWindow* parent, int id, int x, int y, int w, int h, uint32_t styleFlags, TFont* font)
    : NOwnerDrawList(parent, id, x, y, w, h), owner_(parent), font_(font) {
  InitStyle(styleFlags);
}

NIconView::NIconView(TWindow* parent, int resourceId, TModule*, uint32_t styleFlags, TFont* font)
    : NOwnerDrawList(parent, resourceId), owner_(parent), font_(font) {
  InitStyle(styleFlags);
}

// Rows hold plain pointers, so the records must be freed before the base class drops the rows.
// After CleanupWindow there are none left.
NIconView::~NIconView() { RemoveAllItems(); }

void NIconView::InitStyle(uint32_t styleFlags) {
  styleFlags_ = styleFlags;
  // Sorting, string and selection bits are cleared first, so those of a dialog template do not
  // survive; only styleFlags can bring sorting and extended selection back. Running this twice
  // gives the same style.
  DWORD style = (Attr.Style & ~static_cast<DWORD>(LBS_SORT | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) |
                LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT;
  if ((styleFlags & kIconViewExtendedSel) != 0) style |= LBS_EXTENDEDSEL;
  if ((styleFlags & kIconViewSorted) != 0) style |= LBS_SORT;
  Attr.Style = style;
  Registered();
}

void NIconView::SetupWindow() {
  // A template gives the control its own style: keep the view's own list style bits.
  InitStyle(styleFlags_);
  NOwnerDrawList::SetupWindow();
  // Until this exists, Outline and HideOutline do nothing.
  outline_ = std::make_unique<NDragDropSelection>(*this);
  ShowWindow(SW_SHOW);
}

void NIconView::CleanupWindow() {
  RemoveAllItems();
  // The outline may hold a device context of this window, so it is released before the base class
  // cleans up.
  outline_.reset();
  NOwnerDrawList::CleanupWindow();
}

// Null means either a bad row or a source row without a record; callers that must tell them apart
// test ValidRow first.
NIconView::Item* NIconView::RecordOf(int row) const {
  if (!ValidRow(row)) return nullptr;
  return reinterpret_cast<Item*>(rows_[static_cast<size_t>(row)].data);
}

// The result is not null: a bad row, or a source that leaves the caption unset, gives an empty
// string. For a row with a record the pointer lasts only until the caption is changed or the row
// removed.
const char* NIconView::CaptionOf(int row) const {
  if (const Item* item = RecordOf(row)) return item->caption;
  const char* caption = nullptr;
  TIcon* icon = nullptr;
  if (source_ && ValidRow(row)) source_(row, &caption, &icon);
  return caption != nullptr ? caption : "";
}

TIcon* NIconView::IconOf(int row) const {
  if (const Item* item = RecordOf(row)) return item->icon;
  const char* caption = nullptr;
  TIcon* icon = nullptr;
  if (source_ && ValidRow(row)) source_(row, &caption, &icon);
  return icon;
}

// Turns a source row into one with its own record, after which the source is no longer asked about
// it. With a valid row and a source, null can only mean that memory ran out.
NIconView::Item* NIconView::OwnRecord(int row) {
  if (Item* item = RecordOf(row)) return item;
  if (!source_ || !ValidRow(row)) return nullptr;
  const char* caption = CaptionOf(row);
  const size_t length = std::strlen(caption) + 1;
  auto* item = static_cast<Item*>(HeyMallocChecked(sizeof(Item) + length));
  if (item == nullptr) return nullptr;
  item->caption = item->Inline();
  // The text is copied before IconOf calls the source a second time, so the first answer need not
  // outlast that call.
  std::memcpy(item->caption, caption, length);
  item->handle = 0;
  item->icon = IconOf(row);
  // Its caption counts as the source's rows have: measured, unless they wait for a layout.
  item->measured = !sourceUnmeasured_;
  if (!item->measured) ++unmeasured_;
  rows_[static_cast<size_t>(row)].data = reinterpret_cast<LPARAM>(item);
  return item;
}

// ---- items ----

int NIconView::SortedIndex(const char* caption) const {
  // Locale-aware, as the platform's string compare: before the first caption above it.
  for (int i = 0; i < GetCount(); ++i) {
    // Strictly greater, so a caption goes behind its equals: adding b to a, b, b, c gives index 3.
    if (std::strcoll(CaptionOf(i), caption) > 0) return i;
  }
  // No caption is greater, or the view is empty.
  return -1;
}

// The caption is copied, null counting as empty, while the icon is only pointed to. Returns the
// row where the item landed.
int NIconView::AddItem(const char* caption, TIcon* icon, uint32_t handle, int index) {
  // Rows live in the window: without one the record would have nowhere to go.
  if (!IsWindow()) return kIconViewBadRow;
  if (caption == nullptr) caption = "";
  const size_t length = std::strlen(caption) + 1;
  auto* item = static_cast<Item*>(HeyMallocChecked(sizeof(Item) + length));
  if (item == nullptr) return kIconViewNoMemory;
  item->caption = item->Inline();
  std::memcpy(item->caption, caption, length);
  item->handle = handle;
  item->icon = icon;
  item->measured = false;

  // Only a negative index is replaced by the sorted place; an explicit one is used even in a
  // sorted view.
  if (index < 0 && IsSorted()) index = SortedIndex(item->caption);
  // The list's own insertion, as its insert message does it for rows without strings; a
  // long listing adds thousands of rows, and nothing but the list handles that message.
  Row row;
  row.data = reinterpret_cast<LPARAM>(item);
  const int at = InsertRow(std::move(row), index, false);
  if (at < 0) {  // an index past the end
    // The list did not take the record, so it is freed here; its caption is inline and goes with
    // it.
    MyFree(item);
    return kIconViewBadRow;
  }
  // Measured when the view is next laid out, with one device context for a whole listing.
  ++unmeasured_;
  return at;
}

// Returns the first new row: with 5 rows and a count of 3, rows 5 to 7 are added and 5 is
// returned. A count of 0 changes nothing.
int NIconView::AddSourceItems(int count) {
  if (!IsWindow() || !source_ || count < 0) return kIconViewBadRow;
  const int first = GetCount();
  if (count == 0) return first;
  // Appended in one step: rows without records need nothing of the list's insertion but room.
  rows_.resize(rows_.size() + static_cast<size_t>(count));
  // Source rows have no record to carry a measured mark, so one flag stands for them all and the
  // next layout measures every row without a record.
  sourceUnmeasured_ = true;
  Invalidate();
  return first;
}

// The cast lets const geometry queries trigger the pending measurement; with nothing pending this
// costs two tests.
void NIconView::Layout() const {
  if (unmeasured_ != 0 || sourceUnmeasured_) const_cast<NIconView*>(this)->MeasureCaptions();
}

namespace {

// Whether a caption is one line of printable 7-bit text, whose width the advances of its
// characters give.
bool PlainAscii(const char* text) {
  // Control characters, line breaks among them, and bytes from 0x7F up fail the test; an empty
  // caption passes with an estimate of 0.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p < 0x20 || *p >= 0x7F) return false;
  }
  return true;
}

}  // namespace

int NIconView::Advance(TDC& dc, unsigned char c) {
  // A negative entry means not measured yet. MeasureCaptions resets the table when the face
  // changes.
  int& width = advances_[c];
  if (width < 0) {
    const char text[2] = {static_cast<char>(c), 0};
    width = dc.GetTextExtent(text, 1).cx;
  }
  return width;
}

void NIconView::MeasureCaptions() {
  // Both marks are cleared before the work, so a Layout reached from a call further down finds
  // nothing pending and does not start over.
  unmeasured_ = 0;
  const bool sourceRows = sourceUnmeasured_;
  sourceUnmeasured_ = false;
  TWindow& measureIn = owner_ != nullptr && owner_->IsWindow() ? *owner_ : *this;
  TClientDC dc(measureIn);
  if (font_ != nullptr) {
    dc.SelectObject(*font_);
  } else {
    dc.SelectObject(GetEffectiveFont());
  }
  // The advances belong to the face the captions are measured in.
  const TFont& face = dc.GetFont();
  std::string faceKey = face.GetFaceName();
  // Size and style are part of the key because they change the advances too: a bold face named
  // Sans at 16 pixels gives Sans/16b.
  faceKey += '/' + std::to_string(face.GetPixelSize()) + (face.IsBold() ? "b" : "") + (face.IsItalic() ? "i" : "");
  if (faceKey != advancesFace_) {
    advancesFace_ = std::move(faceKey);
    std::fill(std::begin(advances_), std::end(advances_), -1);
  }

  // Shaping every caption of a long listing costs far more than the listing itself, and
  // only the widest caption sets the column width. A one-line 7-bit caption is first
  // estimated by the advances of its characters; the few widest by that estimate are then
  // measured exactly, and the difference they show between estimate and measure (kerning)
  // stands for the rest.
  constexpr size_t kMeasuredExactly = 8;
  struct Estimate {
    int width;
    const char* caption;
  };
  std::vector<Estimate> widest;  // at most kMeasuredExactly + 1, widest first
  int width = 0;                 // the widest caption so far, in logical units
  int textHeight = 0;
  bool any = false;
  for (size_t row = 0; row < rows_.size(); ++row) {
    auto* item = reinterpret_cast<Item*>(rows_[row].data);
    const char* caption = nullptr;
    if (item != nullptr) {
      // Rows measured earlier can be skipped because their captions are already contained in
      // columnWidth_ and rowHeight_, which the comparisons at the end only let grow.
      if (item->measured) continue;
      item->measured = true;
      caption = item->caption;
    } else {
      // A row of the item source: all of them were measured at once when none was added
      // since.
      if (!sourceRows) continue;
      caption = CaptionOf(static_cast<int>(row));
    }
    any = true;
    if (PlainAscii(caption)) {
      int estimate = 0;
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(caption); *p != 0; ++p) {
        const int advance = advances_[*p];
        estimate += advance >= 0 ? advance : Advance(dc, *p);
      }
      // Up to nine estimates are kept: eight to measure exactly and a ninth as the upper bound for
      // all the rest. Once nine are held, a caption must beat the last one to enter.
      if (widest.size() <= kMeasuredExactly || estimate > widest.back().width) {
        // Inserting before the first smaller estimate keeps the list in descending order.
        auto at = std::find_if(widest.begin(), widest.end(), [&](const Estimate& e) { return e.width < estimate; });
        widest.insert(at, Estimate{estimate, caption});
        if (widest.size() > kMeasuredExactly + 1) widest.pop_back();
      }
      continue;
    }
    TRect text(0, 0, 0, 0);
    if (std::strchr(caption, '\n') == nullptr) {  // one line: its extent is the whole box
      const TSize extent = dc.GetTextExtent(caption);
      text = TRect(0, 0, extent.cx, extent.cy);
    } else {
      // The same flags as EvDrawItem uses, so the box measured here is the box drawn there.
      dc.DrawText(caption, -1, text, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    }
    width = std::max(width, text.Width());
    textHeight = std::max(textHeight, text.Height());
  }
  // Nothing new was measured, so the present width and height stand.
  if (!any) return;
  if (!widest.empty()) {
    // Starts at the lowest value because kerning can make every difference negative.
    int correction = INT_MIN;
    for (size_t i = 0; i < widest.size() && i < kMeasuredExactly; ++i) {
      const TSize extent = dc.GetTextExtent(widest[i].caption);
      width = std::max(width, extent.cx);
      textHeight = std::max(textHeight, extent.cy);
      correction = std::max(correction, extent.cx - widest[i].width);
    }
    // The ninth estimate plus the largest difference seen covers the captions not measured. If it
    // is 180 and the eight measured 3 to 5 less than estimated, the correction is -3 and the width
    // at least 177.
    if (widest.size() > kMeasuredExactly) width = std::max(width, widest.back().width + correction);
  }
  // The captions were measured in logical units but the grid works in pixels. Converting two
  // corners and subtracting them cancels any shift of the origin.
  TPoint corners[2] = {TPoint(0, 0), TPoint(width, textHeight)};
  bool widened = false;
  if (!dc.LPtoDP(corners, 2)) {
    columnWidth_ = kIconWidth + 3;
  } else if (corners[1].x - corners[0].x > columnWidth_) {
    // The icon sets the lower limit: a widest caption of 20 pixels gives 35, one of 120 gives 120.
    columnWidth_ = std::max(corners[1].x - corners[0].x, kIconWidth + 3);
    widened = true;
  }
  // The 13 is the 10 pixels EvDrawItem leaves above the icon plus the 3 between icon and caption,
  // so the two must change together. A caption 16 high gives 32 + 16 + 13 = 61.
  const int height = std::max(rowHeight_, kIconHeight + (corners[1].y - corners[0].y) + 13);
  if (widened) Invalidate();
  if (height > rowHeight_) {
    rowHeight_ = height;
    SetItemHeight(rowHeight_);
  }
}

// A null caption or icon leaves that part as it was; both null is refused.
int NIconView::SetItemInfo(int row, const char* caption, TIcon* icon) {
  if (caption == nullptr && icon == nullptr) return kIconViewBothNull;
  if (!ValidRow(row)) return kIconViewBadRow;
  Item* item = OwnRecord(row);
  if (item == nullptr) return source_ ? kIconViewNoMemory : kIconViewNoRecord;
  if (caption != nullptr) {
    // Copied before the old caption is freed, so a failed allocation leaves the item's text intact
    // and the argument may even be the item's present caption.
    char* copy = CopyCaption(caption);
    if (copy == nullptr) return kIconViewNoMemory;
    item->FreeCaption();
    item->caption = copy;
  }
  if (icon != nullptr) item->icon = icon;
  Invalidate();
  return 0;
}

// The buffer must have room for the whole caption and its terminating zero, as no size is passed.
// Either output may be null, but not both.
int NIconView::GetItemInfo(int row, char* buffer, TIcon** icon) const {
  if (buffer == nullptr && icon == nullptr) return kIconViewBothNull;
  if (!ValidRow(row)) return kIconViewBadRow;
  if (RecordOf(row) == nullptr && !source_) return kIconViewNoRecord;
  if (buffer != nullptr) {
    const char* caption = CaptionOf(row);
    std::memcpy(buffer, caption, std::strlen(caption) + 1);
  }
  if (icon != nullptr) *icon = IconOf(row);
  return 0;
}

int NIconView::GetItemHandle(int row, uint32_t* handle) const {
  if (!ValidRow(row)) return kIconViewBadRow;
  const Item* item = RecordOf(row);
  if (item == nullptr && !source_) return kIconViewNoRecord;
  // A source row without a record reports 0. A null pointer is allowed and makes the call a mere
  // check of the row.
  if (handle != nullptr) *handle = item != nullptr ? item->handle : 0;
  return 0;
}

int NIconView::SetItemHandle(int row, uint32_t handle) {
  if (!ValidRow(row)) return kIconViewBadRow;
  // A handle needs a record to live in, so this gives a source row its own copy of caption and
  // icon.
  Item* item = OwnRecord(row);
  if (item == nullptr) return source_ ? kIconViewNoMemory : kIconViewNoRecord;
  item->handle = handle;
  return 0;
}

int NIconView::RemoveItem(int row) {
  if (!ValidRow(row)) return kIconViewBadRow;
  Item* item = RecordOf(row);
  // The record was looked up before its row disappears and is freed only afterwards, so it can
  // still be read during the deletion.
  DeleteString(row);
  if (item != nullptr) {
    if (!item->measured) --unmeasured_;
    item->FreeCaption();
    MyFree(item);
  }
  return 0;
}

void NIconView::RemoveAllItems() {
  for (Row& r : rows_) {
    auto* item = reinterpret_cast<Item*>(r.data);
    // Cleared before the block is freed, so no row points at released memory.
    r.data = 0;
    if (item == nullptr) continue;
    item->FreeCaption();
    MyFree(item);
  }
  unmeasured_ = 0;
  sourceUnmeasured_ = false;
  if (rows_.empty()) return;
  // Emptied at once: the records are freed already, and the list's own reset would tell
  // the owner of every row one by one.
  rows_.clear();
  // Set by hand because the list's own reset is not used; otherwise they could refer to rows that
  // are gone.
  caret_ = anchor_ = -1;
  top_ = 0;
  Invalidate();
}

// Moves a row by removing and adding it again, so the target index counts the rows left after
// removal: with A B C D, moving 0 to 2 gives B C A D. A moved source row comes back with a record
// of its own.
int NIconView::ReorderItem(int from, int to) {
  if (!ValidRow(from)) return kIconViewBadRow;
  const Item* item = RecordOf(from);
  if (item == nullptr && !source_) return kIconViewBadRow;
  // The record and its inline caption are freed by RemoveItem, so caption, icon and handle are all
  // taken out first.
  char* caption = CopyCaption(CaptionOf(from));
  if (caption == nullptr) return kIconViewNoMemory;
  TIcon* icon = IconOf(from);
  const uint32_t handle = item != nullptr ? item->handle : 0;
  RemoveItem(from);
  const int row = AddItem(caption, icon, handle, to);
  MyFree(caption);
  return row;
}

// One row at a time carries the overlay. A bad row or a null icon removes it, and the result is
// then -1.
int NIconView::SetIconMask(int row, TIcon* icon) {
  if (ValidRow(row) && icon != nullptr) {
    overlayRow_ = row;
    overlayIcon_ = icon;
  } else {
    overlayRow_ = -1;
    overlayIcon_ = nullptr;
  }
  Invalidate();
  return overlayRow_;
}

// ---- geometry ----

int NIconView::RowsPerColumn() const {
  Layout();
  const int h = GetItemHeight();
  // At least 1 even in a view lower than one row, because RowRect and ShowRow divide by it.
  return h > 0 ? std::max(1, RowsArea().Height() / h) : 1;
}

TRect NIconView::RowRect(int index) const {
  Layout();
  const TRect area = RowsArea();
  const int h = GetItemHeight();
  const int perColumn = RowsPerColumn();
  const int width = columnWidth_ > 0 ? columnWidth_ : area.Width();
  const int rel = index - top_;
  // Rows before top_ need rounding downwards, while integer division rounds towards zero. With 4
  // per column, an offset of -1 gives column -1 and place 3, the bottom of the column to the left;
  // -5 gives column -2 and place 3.
  const int column = rel >= 0 ? rel / perColumn : -1 - (-rel - 1) / perColumn;
  const int inColumn = rel - column * perColumn;
  const int left = area.left + column * width, top = area.top + inColumn * h;
  return TRect(left, top, left + width, top + h);
}

int NIconView::GetIndexFromPoint(const TPoint& point) const {
  Layout();
  const int count = GetCount();
  const int h = GetItemHeight();
  if (count == 0 || h <= 0) return -1;
  const TRect first = RowRect(top_);
  const int x = point.x - first.left, y = point.y - first.top;
  if (x < 0 || y < 0) return -1;
  // Not raised to 1 as in RowsPerColumn: in a view lower than a row this is 0 and every point
  // misses.
  const int perColumn = RowsArea().Height() / h;
  const int width = columnWidth_ > 0 ? columnWidth_ : first.Width();
  const int inColumn = y / h;
  // The strip below the last full row belongs to no item.
  if (inColumn >= perColumn) return -1;
  // With top_ 8, 4 rows a column and cells of 100 by 60, the point 230, 130 is place 2 in column
  // 2: 8 + 2 + 8 = 18.
  const int index = top_ + inColumn + perColumn * (x / width);
  return index < count ? index : -1;
}

// ---- drawing ----

void NIconView::EvDrawItem(UINT, const DRAWITEMSTRUCT& d) {
  TDC* dc = TDC::FromHandle(d.hDC);
  const Item* item = reinterpret_cast<const Item*>(d.itemData);
  const int row = static_cast<int>(d.itemID);
  if (dc == nullptr || (item == nullptr && !source_)) return;
  const char* captionText = item != nullptr ? item->caption : CaptionOf(row);
  TIcon* icon = item != nullptr ? item->icon : IconOf(row);
  const TRect cell(d.rcItem);
  const bool disabled = (d.itemState & ODS_DISABLED) != 0;
  // A disabled row is not shown as selected, so grey text does not land on the highlight colour.
  const bool selected = (d.itemState & ODS_SELECTED) != 0 && !disabled;
  const bool focused = (d.itemState & ODS_FOCUS) != 0;
  if (font_ != nullptr) dc->SelectObject(*font_);

  const int iconLeft = cell.left + (cell.Width() - kIconWidth) / 2;
  const int iconTop = cell.top + 10;
  TRect caption(0, 0, 0, 0);
  // Only computes the size, so that the box can be centred under the icon before anything is
  // drawn.
  dc->DrawText(captionText, -1, caption, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
  const int w = caption.Width(), h = caption.Height();
  caption.left = cell.left + (cell.Width() - w) / 2;
  caption.right = caption.left + w;
  caption.top = iconTop + kIconHeight + 3;
  caption.bottom = caption.top + h;

  if (d.itemAction == 0) {  // only the focus changed
    if (focused && !disabled) dc->DrawFocusRect(caption);
    return;
  }
  // Only the caption's box is filled, so the highlight does not reach behind the icon.
  dc->FillRect(caption, TBrush(TColor::Sys(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
  dc->SetTextColor(TColor::Sys(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  if (icon != nullptr) dc->DrawIcon(iconLeft, iconTop, *icon);
  // Drawn after the item's icon and at the same place, so it lies on top.
  if (static_cast<int>(d.itemID) == overlayRow_ && overlayIcon_ != nullptr)
    dc->DrawIcon(iconLeft, iconTop, *overlayIcon_);
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(captionText, -1, caption, DT_CENTER | DT_NOPREFIX);
  if (selected && focused) dc->DrawFocusRect(caption);
  if (font_ != nullptr) dc->RestoreFont();
}

// ---- keys ----

UINT NIconView::EvGetDlgCode(const MSG*) { return DLGC_WANTARROWS; }

// Scrolls by whole columns, keeping top_ a multiple of the rows per column. With 4 rows a column
// and 3 columns in view from row 0, showing row 17 (column 4) makes column 2 the first and top_ 8.
void NIconView::ShowRow(int row) {
  Layout();
  const int perColumn = RowsPerColumn();
  const int width = columnWidth_ > 0 ? columnWidth_ : RowsArea().Width();
  // A column only partly in view is not counted, but at least one is assumed.
  const int columns = std::max(1, RowsArea().Width() / std::max(1, width));
  const int column = row / perColumn;
  int firstColumn = top_ / perColumn;
  if (column < firstColumn) firstColumn = column;
  if (column >= firstColumn + columns) firstColumn = column - columns + 1;
  top_ = firstColumn * perColumn;
  Invalidate();
}

void NIconView::MoveSelection(int to) {
  if (IsMultipleSel()) {
    // An index of -1 clears the selection of all rows, so just the new one is left selected.
    SetSel(-1, false);
    SetSel(to, true);
  } else {
    SetSelIndex(to);
  }
  caret_ = anchor_ = to;
  ShowRow(to);
  // Posted, so the owner reacts after the move is complete; the Return key's notice is sent and
  // handled at once.
  if (owner_ != nullptr)
    owner_->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetId()), LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(GetHandle()));
}

void NIconView::EvKeyDown(UINT key, UINT, UINT) {
  const int count = GetCount();
  // With multiple selection there may be no single selected row, so the caret is the starting
  // point.
  int sel = IsMultipleSel() ? caret_ : GetSelIndex();
  // A caret left beyond the end counts as no position; Right or Down then starts at row 0.
  if (sel >= count) sel = -1;
  switch (key) {
    case VK_RETURN:
      if (owner_ != nullptr)
        owner_->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetId()), LBN_DBLCLK),
                            reinterpret_cast<LPARAM>(GetHandle()));
      break;
    // Left and Up are the same step back in item order, as Right and Down are one step forward;
    // neither jumps across a column.
    case VK_LEFT:
    case VK_UP:
      if (sel > 0) MoveSelection(sel - 1);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (sel < count - 1) MoveSelection(sel + 1);
      break;
    default:
      break;
  }
}

// ---- mouse ----

void NIconView::Press(UINT msg, UINT modKeys, const TPoint& point) {
  // The list's own handling, by this view's column geometry.
  SetFocus();
  const int row = GetIndexFromPoint(point);
  if (row >= 0) {
    if (msg == WM_LBUTTONDOWN) {
      UserSelect(row, modKeys);
      ShowRow(row);
    } else {
      NotifyOwner(LBN_DBLCLK);
    }
  }
  pressPoint_ = point;
  if (row >= 0) {
    // The capture keeps moves and the release coming when the pointer leaves the view. A row in
    // pressedRow_ means that a drag may still start.
    SetCapture();
    pressedRow_ = row;
  } else {
    pressedRow_ = -1;
  }
}

void NIconView::EvLButtonDown(UINT modKeys, const TPoint& point) { Press(WM_LBUTTONDOWN, modKeys, point); }
void NIconView::EvLButtonDblClk(UINT modKeys, const TPoint& point) { Press(WM_LBUTTONDBLCLK, modKeys, point); }

void NIconView::EvMouseMove(UINT, const TPoint& point) {
  if (pressedRow_ < 0) return;
  if (std::abs(point.x - pressPoint_.x) > kIconViewDragDistance ||
      std::abs(point.y - pressPoint_.y) > kIconViewDragDistance) {
    // Capture and pressedRow_ are given up before the owner is told, because the owner may run the
    // whole drag inside this call and later moves must not start a second one.
    ReleaseCapture();
    const int row = pressedRow_;
    pressedRow_ = -1;
    if (owner_ != nullptr) owner_->SendMessage(kMsgIconViewStartDrag, static_cast<WPARAM>(row), 0);
  }
}

void NIconView::EvLButtonUp(UINT, const TPoint&) {
  DefaultProcessing();
  // Once a drag has started, or after a press beside the rows, there is no capture of this press
  // to release.
  if (pressedRow_ < 0) return;
  pressedRow_ = -1;
  ReleaseCapture();
}

void NIconView::EvRButtonDown(UINT, const TPoint&) {
  if (owner_ != nullptr) owner_->SendMessage(kMsgIconViewRButtonDown, 0, 0);
}

void NIconView::EvRButtonUp(UINT, const TPoint&) {
  if (owner_ != nullptr) owner_->SendMessage(kMsgIconViewRButtonUp, 0, 0);
}

// ---- drops ----

void NIconView::SetDragCursor(const TPoint& screenPoint) { ::SetCursorPos(screenPoint.x, screenPoint.y); }

TPoint NIconView::GetDragCursor() {
  POINT at{};
  ::GetCursorPos(&at);
  return TPoint(at.x, at.y);
}

void NIconView::AcceptDropFiles(NVFileDrop mode) {
  fileDrop_ = Normalized(mode);
  // Modes 2 to 5 register for shell file drops, even "none"; any other value does not.
  if (mode >= NVDropNone && mode <= NVDropContainer) {
    Attr.ExStyle |= WS_EX_ACCEPTFILES;
  } else {
    Attr.ExStyle &= ~static_cast<DWORD>(WS_EX_ACCEPTFILES);
  }
}

void NIconView::AcceptCvADragDrop(NVFileDrop mode) { objectDrop_ = Normalized(mode); }

// Uses the present cursor position, not the coordinates of the message; -1 when it is over no row.
int NIconView::CursorRow() const { return GetIndexFromPoint(ScreenToClient(GetDragCursor())); }

void NIconView::HideOutline() {
  if (outline_) outline_->Hide();
}

void NIconView::Outline(int target) {
  if (!outline_) return;
  if (target == kTargetNone) {
    outline_->Hide();
  } else {
    outline_->Show(target == kTargetView ? GetClientRect() : RowRect(target));
  }
}

// Move messages keep coming, so the outline is redrawn only when the target changes. The result
// tells whether a drop would be taken here.
LRESULT NIconView::FileHighlight() {
  const int row = CursorRow();
  switch (fileDrop_) {
    case NVDropObject:
      if (row != target_) Outline(row >= 0 ? row : kTargetNone);
      target_ = row >= 0 ? row : kTargetNone;
      return row >= 0 ? 1 : 0;
    case NVDropContainer:
      if (target_ == kTargetNone) {
        Outline(kTargetView);
        target_ = kTargetView;
      }
      return 1;
    case NVDropAll: {
      // Off the rows, this mode falls back to the view as a whole.
      const int target = row >= 0 ? row : kTargetView;
      if (target != target_) Outline(target);
      target_ = target;
      return 1;
    }
    default:
      return 0;
  }
}

LRESULT NIconView::ObjectHighlight(WPARAM, LPARAM p2) {
  if (objectDrop_ == NVDropContainer) {
    if (target_ == kTargetNone) {
      Outline(kTargetView);
      target_ = kTargetView;
    }
    return 1;
  }
  if (objectDrop_ != NVDropObject && objectDrop_ != NVDropAll) return 0;
  const int row = CursorRow();
  if (row < 0 && objectDrop_ == NVDropObject) {
    HideOutline();
    target_ = kTargetNone;
    return 0;
  }
  if (row == target_) return 1;
  // A new target: the owner says whether it takes the drop (1), takes it for the whole
  // view (other non-zero) or refuses it (0).
  target_ = row;
  // Stays 0 without an owner, which counts as a refusal and hides the outline.
  LRESULT answer = 0;
  if (owner_ != nullptr)
    answer = owner_->SendMessage(kMsgIconViewQueryDrop, static_cast<WPARAM>(static_cast<intptr_t>(row)), p2);
  // An answer of 1 with the cursor off the rows goes on to the next branch and outlines the whole
  // view.
  if (answer == 1 && row >= 0) {
    Outline(row);
  } else if (answer != 0) {
    Outline(kTargetView);
  } else {
    HideOutline();
  }
  return answer;
}

// Returns true when the message is dealt with and result holds the answer; false leaves it to the
// list. The registered ids are known only at run time, so the messages are compared one by one.
bool NIconView::HandleDrop(UINT msg, WPARAM p1, LPARAM p2, LRESULT& result) {
  const DragMessages& m = Registered();
  auto toOwner = [this](UINT message, WPARAM w, LPARAM l) -> LRESULT {
    return owner_ != nullptr ? owner_->SendMessage(message, w, l) : 0;
  };
  // The owner gets -1 when the drop is not on a row.
  const auto rowParam = [this] { return static_cast<WPARAM>(static_cast<intptr_t>(CursorRow())); };
  if (msg == WM_QUERYDROPOBJECT) {
    result = fileDrop_ != NVDropNone &&
                     (CursorRow() >= 0 || fileDrop_ == NVDropContainer || fileDrop_ == NVDropAll)
                 ? 1
                 : 0;
  } else if (msg == WM_DRAGSELECT) {
    if (fileDrop_ == NVDropNone) {
      result = 0;
      return true;
    }
    if (p1 != 0) {
      // Forgetting the target makes the first move of the new drag draw its outline.
      target_ = kTargetNone;
    } else {
      HideOutline();
      target_ = kTargetNone;
    }
    result = 1;
  } else if (msg == WM_DRAGMOVE || msg == WM_DRAGLOOP) {
    result = FileHighlight();
  } else if (msg == WM_DROPFILES) {
    result = 0;
    if (fileDrop_ == NVDropNone) return true;
    // The outline is erased before the owner is told: its handler may redraw the view, and
    // inverting afterwards would leave marks instead of removing them.
    HideOutline();
    target_ = kTargetNone;
    toOwner(kMsgIconViewFilesDropped, rowParam(), static_cast<LPARAM>(p1));
  } else if (msg == m.query) {
    const int row = CursorRow();
    if (objectDrop_ == NVDropNone ||
        (row < 0 && objectDrop_ != NVDropContainer && objectDrop_ != NVDropAll)) {
      result = 0;
    } else {
      const LRESULT answer = toOwner(kMsgIconViewQueryDrop, p1, p2);
      // Positive answers become 1; zero and negative ones pass unchanged.
      result = answer > 0 ? 1 : answer;
    }
  } else if (msg == m.enter) {
    target_ = kTargetNone;
    result = 1;
  } else if (msg == m.leave) {
    HideOutline();
    target_ = kTargetNone;
    result = 1;
  } else if (msg == m.move || msg == m.loop) {
    result = ObjectHighlight(p1, p2);
  } else if (msg == m.drop) {
    HideOutline();
    target_ = kTargetNone;
    result = objectDrop_ == NVDropNone ? 0 : toOwner(kMsgIconViewObjectDropped, rowParam(), p2);
  } else {
    return false;
  }
  return true;
}

void NIconView::Paint(TDC& dc, bool erase, TRect& rect) {
  // The grid must be settled before the list places its rows; this also serves a view filled while
  // hidden.
  Layout();
  NOwnerDrawList::Paint(dc, erase, rect);
}

LRESULT NIconView::WindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  // Whatever the list does with a message may use the row geometry once it shows; a hidden
  // view lays out when it paints or is asked for its geometry.
  if (IsWindowVisible()) Layout();
  LRESULT result = 0;
  if (HandleDrop(msg, p1, p2, result)) return result;
  return NOwnerDrawList::WindowProc(msg, p1, p2);
}

/*
 * Implements a list box whose rows, selection and scroll position live in the object itself. Most
 * public methods send an LB_ message; DefWindowProc passes that range to HandleListMessage, which
 * reads or changes rows_. Mouse and keyboard input goes through UserSelect instead, which also
 * tells the parent when the selection changed. Drawing and hit testing share one geometry:
 * ShownBars decides which scroll bars fit, ListArea subtracts them, and row rectangles follow from
 * top_ and itemHeight_. Code that adds or removes rows has to keep caret_, anchor_ and top_ in
 * step with rows_.
 */
#include "owl/ListBox.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "ControlPaint.h"

namespace {
constexpr int kBarSize = 16;  // thickness of a scroll bar
constexpr int kLineStep = 8;  // pixels one step of the horizontal bar moves the rows

// Compares without regard to case. An empty prefix matches any string, and a string shorter than
// the prefix never matches.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}
}  // namespace

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_STANDARD;
}

TListBox::TListBox(TWindow* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {}

// Destroyed here rather than in a base destructor: messages sent meanwhile still reach this
// class's DefWindowProc, and rows_ still exists.
TListBox::~TListBox() { Destroy(); }

// A list that is not owner-drawn has strings whatever its style says; LBS_HASSTRINGS matters only
// for owner-drawn ones.
bool TListBox::HasStrings() const { return !IsOwnerDraw() || (Attr.Style & LBS_HASSTRINGS) != 0; }

// ---- methods: each goes through the control's messages ----

int TListBox::AddString(const char* str) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(str)));
}
int TListBox::InsertString(const char* str, int index) {
  // A negative index survives the trip through the unsigned WPARAM, because HandleListMessage
  // casts it back to a signed int; -1 therefore arrives as -1 and appends the row.
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(index)),
                                      reinterpret_cast<LPARAM>(str)));
}
int TListBox::DeleteString(int index) {
  return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(static_cast<intptr_t>(index))));
}
void TListBox::ClearList() { SendMessage(LB_RESETCONTENT); }
int TListBox::GetCount() const { return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(LB_GETCOUNT)); }
int TListBox::FindString(const char* prefix, int startIndex) const {
  return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(
      LB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(startIndex)), reinterpret_cast<LPARAM>(prefix)));
}
int TListBox::FindExactString(const char* str, int startIndex) const {
  return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(
      LB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<intptr_t>(startIndex)), reinterpret_cast<LPARAM>(str)));
}
// The buffer needs room for GetStringLen(index) + 1 bytes, since no size is passed along. In a
// list without strings it receives the row's LPARAM instead of text.
int TListBox::GetString(char* buffer, int index) const {
  return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(
      LB_GETTEXT, static_cast<WPARAM>(static_cast<intptr_t>(index)), reinterpret_cast<LPARAM>(buffer)));
}
// Reads the row directly, so no buffer is needed. A bad index gives an empty string, the same
// result as a row with empty text.
std::string TListBox::GetStringAt(int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return std::string();
  return rows_[static_cast<size_t>(index)].text;
}
int TListBox::GetStringLen(int index) const {
  return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(
      LB_GETTEXTLEN, static_cast<WPARAM>(static_cast<intptr_t>(index))));
}
LPARAM TListBox::GetItemData(int index) const {
  return const_cast<TListBox*>(this)->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(static_cast<intptr_t>(index)));
}
int TListBox::SetItemData(int index, LPARAM data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(static_cast<intptr_t>(index)), data));
}
int TListBox::GetSelIndex() const { return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(LB_GETCURSEL)); }
int TListBox::SetSelIndex(int index) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index))));
}
int TListBox::SetSelString(const char* prefix, int startIndex) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(startIndex)),
                                      reinterpret_cast<LPARAM>(prefix)));
}
int TListBox::GetSelCount() const { return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(LB_GETSELCOUNT)); }
int TListBox::GetSelIndexes(int* indexes, int maxCount) const {
  return static_cast<int>(const_cast<TListBox*>(this)->SendMessage(
      LB_GETSELITEMS, static_cast<WPARAM>(std::max(0, maxCount)), reinterpret_cast<LPARAM>(indexes)));
}
// Looks at the rows themselves, so it also works for a single-selection list, where the message
// behind the other overload answers LB_ERR.
std::vector<int> TListBox::GetSelIndexes() const {
  std::vector<int> out;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].selected) out.push_back(static_cast<int>(i));
  }
  return out;
}
int TListBox::SetSel(int index, bool select) {
  // LB_SETSEL takes its parameters the other way round from most list messages: the state in the
  // first, the index in the second. Index -1 applies the state to every row.
  return static_cast<int>(SendMessage(LB_SETSEL, select ? 1 : 0, index));
}
bool TListBox::GetSel(int index) const {
  // The comparison turns LB_ERR, which is negative, into false for a bad index.
  return const_cast<TListBox*>(this)->SendMessage(LB_GETSEL, static_cast<WPARAM>(static_cast<intptr_t>(index))) > 0;
}
int TListBox::SetTopIndex(int index) {
  return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(static_cast<intptr_t>(index))));
}
void TListBox::SetHorizontalExtent(int extent) {
  // A negative extent has to become 0 here; converted to WPARAM as it is, it would be a huge
  // number that the handler caps at 0x7FFF.
  SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(std::max(0, extent)));
}
int TListBox::SetItemHeight(int height) {
  return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, 0, height));
}

// The index is not checked, and a row scrolled out of view gets a rectangle outside the list area.
// With top_ 3 and rows 16 pixels high, row 5 starts 32 pixels below the top and row 2 starts 16
// above it.
TRect TListBox::GetItemRect(int index) const {
  TRect area = ListArea();
  int y = area.top + (index - top_) * itemHeight_;
  return TRect(area.left, y, area.right, y + itemHeight_);
}

// Gives -1 for a point on a scroll bar, outside the list or below the last row, so callers need no
// further range check.
int TListBox::ItemFromPoint(const TPoint& p) const {
  TRect area = ListArea();
  if (!area.Contains(p) || itemHeight_ <= 0) return -1;
  int index = top_ + (p.y - area.top) / itemHeight_;
  return index < static_cast<int>(rows_.size()) ? index : -1;
}

// Counts whole rows only: 100 pixels hold 6 rows of 16. The minimum of 1 keeps page steps moving
// when the list is lower than one row.
int TListBox::VisibleRows() const {
  return itemHeight_ > 0 ? std::max(1, ListArea().Height() / itemHeight_) : 1;
}

// Each bar takes room from the other's direction, so a horizontal bar can make the rows
// need a vertical one and the other way round.
TListBox::Bars TListBox::ShownBars() const {
  // Works from RowsArea and its own row count; ListArea and VisibleRows both depend on this method
  // and would recurse without end.
  const TRect area = RowsArea();
  const int count = static_cast<int>(rows_.size());
  auto rowsFit = [&](int height) { return itemHeight_ > 0 ? std::max(1, height / itemHeight_) : 1; };
  const bool wantV = (Attr.Style & WS_VSCROLL) != 0;
  const bool wantH = (Attr.Style & WS_HSCROLL) != 0;
  Bars bars;
  bars.horizontal = wantH && horizontalExtent_ > area.Width();
  bars.vertical = wantV && count > rowsFit(area.Height() - (bars.horizontal ? kBarSize : 0));
  // The second look is for a vertical bar that narrows the rows. With an area of 210 by 100, an
  // extent of 200 and ten rows of 16, no horizontal bar is needed at first, but 10 rows exceed the
  // 6 that fit. The vertical bar leaves 194 pixels, less than 200, so both bars show.
  if (!bars.horizontal && bars.vertical && wantH && horizontalExtent_ > area.Width() - kBarSize) {
    bars.horizontal = true;
    bars.vertical = count > rowsFit(area.Height() - kBarSize);
  }
  return bars;
}

TRect TListBox::ListArea() const {
  TRect area = RowsArea();
  const Bars bars = ShownBars();
  // The limits keep the rectangle from turning inside out when the control is smaller than a bar.
  if (bars.vertical) area.right = std::max(area.left, area.right - kBarSize);
  if (bars.horizontal) area.bottom = std::max(area.top, area.bottom - kBarSize);
  return area;
}

// Spans the width of the list area only; where both bars show, the corner between them belongs to
// neither and Paint fills it.
TRect TListBox::HorizontalBarRect() const {
  if (!ShownBars().horizontal) return TRect();
  const TRect list = ListArea();
  return TRect(list.left, list.bottom, list.right, RowsArea().bottom);
}

// The largest useful left_: an extent of 300 in a list 200 wide gives 100. Without a bar it is 0,
// so clamping to it also brings the rows back to the left edge.
int TListBox::MaxHorizontalPos() const {
  return ShownBars().horizontal ? std::max(0, horizontalExtent_ - ListArea().Width()) : 0;
}

// Steps and pages are relative to left_, while the thumb codes take thumbPos as the new position.
// Whatever results is clamped to the valid range, and the list repaints only if it moved.
void TListBox::ScrollHorizontally(int code, int thumbPos) {
  const int page = std::max(1, ListArea().Width());
  const int last = MaxHorizontalPos();
  int left = left_;
  switch (code) {
    case SB_LINELEFT: left -= kLineStep; break;
    case SB_LINERIGHT: left += kLineStep; break;
    case SB_PAGELEFT: left -= page; break;
    case SB_PAGERIGHT: left += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: left = thumbPos; break;
    case SB_LEFT: left = 0; break;
    case SB_RIGHT: left = last; break;
    default: return;
  }
  left = std::clamp(left, 0, last);
  if (left != left_) {
    left_ = left;
    Invalidate(true);
  }
}

// Scrolls by the least amount that shows the row. With top_ 0 and 6 visible rows, index 8 makes
// top_ 3, so row 8 becomes the last full row. It changes top_ without invalidating.
void TListBox::EnsureVisible(int index) {
  if (index < 0) return;
  if (index < top_) top_ = index;
  int visible = VisibleRows();
  if (index >= top_ + visible) top_ = index - visible + 1;
}

void TListBox::MeasureRows() {
  TClientDC dc(*this);
  dc.SelectObject(GetEffectiveFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(tm);
  // The font's height plus two pixels is the row height, and for owner-drawn lists the proposal
  // the parent may change.
  itemHeight_ = tm.tmHeight + 2;
  if (IsOwnerDraw() && GetParentO() != nullptr) {
    // One height serves all rows, so the parent is asked once with item 0. A parent that leaves
    // the field alone, or sets it to 0, gets the font-based height.
    MEASUREITEMSTRUCT mis{OwnerDrawType(), static_cast<UINT>(GetId()), 0, static_cast<UINT>(GetClientRect().Width()),
                          static_cast<UINT>(itemHeight_), 0};
    GetParentO()->SendMessage(WM_MEASUREITEM, static_cast<WPARAM>(GetId()), reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0) itemHeight_ = static_cast<int>(mis.itemHeight);
  }
  measured_ = true;
}

// Owner-drawn sorted lists without strings ask the parent; the rest compare texts.
int TListBox::SortedPosition(const Row& row) const {
  bool askParent = IsOwnerDraw() && !HasStrings();
  // Stops at the first row that sorts after the new one, so equal rows keep the order they were
  // added in: "Apple" added to "apple", "pear" gets index 1.
  for (size_t i = 0; i < rows_.size(); ++i) {
    int cmp;
    // If there is no parent to ask, the texts are compared instead; they are empty in such a list,
    // so the new row goes last.
    if (askParent && GetParentO() != nullptr) {
      // The new row is not in the list yet and has no index, so it is passed as item -1 and known
      // to the parent by its data.
      COMPAREITEMSTRUCT cis{OwnerDrawType(), static_cast<UINT>(GetId()), GetHandle(), static_cast<UINT>(i),
                            static_cast<ULONG_PTR>(rows_[i].data), static_cast<UINT>(-1),
                            static_cast<ULONG_PTR>(row.data), 0};
      cmp = static_cast<int>(GetParentO()->SendMessage(WM_COMPAREITEM, static_cast<WPARAM>(GetId()),
                                                      reinterpret_cast<LPARAM>(&cis)));
    } else {
      cmp = strcasecmp(rows_[i].text.c_str(), row.text.c_str());
    }
    if (cmp > 0) return static_cast<int>(i);
  }
  return static_cast<int>(rows_.size());
}

// A sorted insert ignores the index. Otherwise a negative index appends, an index equal to the row
// count is still valid, and a larger one is refused with LB_ERR.
int TListBox::InsertRow(Row row, int index, bool sorted) {
  int count = static_cast<int>(rows_.size());
  if (sorted) index = SortedPosition(row);
  if (index < 0) index = count;
  if (index > count) return LB_ERR;
  rows_.insert(rows_.begin() + index, std::move(row));
  // Caret and anchor stay with their rows: a caret on row 2 moves to 3 when a row goes in at 1. A
  // value of -1 means none and is left as it is.
  if (caret_ >= index) ++caret_;
  if (anchor_ >= index) ++anchor_;
  Invalidate();
  return index;
}

// Reached from user input and focus changes. HandleListMessage never calls it, so a program that
// changes the selection by message gets no notification for it.
void TListBox::NotifyOwner(int code) {
  if (NotifiesParent()) NotifyParent(code);
}

void TListBox::UserSelect(int index, UINT modKeys) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  // The flags are kept from before the change, so that the end of the method can tell whether the
  // selection really differs.
  std::vector<bool> before;
  for (const Row& r : rows_) before.push_back(r.selected);
  size_t i = static_cast<size_t>(index);
  if (!IsMultipleSel()) {
    for (Row& r : rows_) r.selected = false;
    rows_[i].selected = true;
  } else if (!IsExtendedSel()) {
    rows_[i].selected = !rows_[i].selected;
  } else if ((modKeys & MK_SHIFT) != 0 && anchor_ >= 0) {
    // Shift selects from the anchor to the row and leaves the anchor alone. With anchor 2, Shift
    // on 5 selects 2 to 5, and Shift on 1 afterwards selects 1 to 2. Holding Ctrl as well adds the
    // range to what was selected.
    if ((modKeys & MK_CONTROL) == 0) {
      for (Row& r : rows_) r.selected = false;
    }
    int a = std::min(anchor_, index), b = std::max(anchor_, index);
    for (int k = a; k <= b; ++k) rows_[static_cast<size_t>(k)].selected = true;
  } else if ((modKeys & MK_CONTROL) != 0) {
    rows_[i].selected = !rows_[i].selected;
    anchor_ = index;
  } else {
    for (Row& r : rows_) r.selected = false;
    rows_[i].selected = true;
    anchor_ = index;
  }
  // Sets the first anchor in the branches that do not set one, so a later Shift selection has a
  // row to start from.
  if (anchor_ < 0) anchor_ = index;
  caret_ = index;
  EnsureVisible(index);
  Invalidate();
  bool changed = false;
  for (size_t k = 0; k < rows_.size(); ++k) changed = changed || before[k] != rows_[k].selected;
  // Selecting the already selected row of a single-selection list sends nothing. It comes last so
  // that a parent reacting by changing the list finds caret, anchor and scroll position settled.
  if (changed) NotifyOwner(LBN_SELCHANGE);
}

// Carries out the LB_ messages on rows_. Bad indexes, operations that do not suit the selection
// mode and messages without a case here answer LB_ERR.
LRESULT TListBox::HandleListMessage(UINT msg, WPARAM p1, LPARAM p2) {
  const int count = static_cast<int>(rows_.size());
  const int index = static_cast<int>(static_cast<intptr_t>(p1));
  auto valid = [&](int i) { return i >= 0 && i < count; };
  switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Row row;
      if (HasStrings()) {
        const char* s = reinterpret_cast<const char*>(p2);
        row.text = s != nullptr ? s : "";
      } else {
        row.data = p2;  // owner-drawn rows without strings carry only their data
      }
      // Adding follows the sort order; inserting keeps the caller's index even in a sorted list.
      if (msg == LB_ADDSTRING) return InsertRow(std::move(row), -1, IsSorted());
      return InsertRow(std::move(row), index, false);
    }
    case LB_DELETESTRING: {
      if (!valid(index)) return LB_ERR;
      // The parent hears of the row before it is erased, while its data is still there to be read
      // and freed.
      if (IsOwnerDraw() && GetParentO() != nullptr) {
        DELETEITEMSTRUCT dis{OwnerDrawType(), static_cast<UINT>(GetId()), static_cast<UINT>(index), GetHandle(),
                             static_cast<ULONG_PTR>(rows_[static_cast<size_t>(index)].data)};
        GetParentO()->SendMessage(WM_DELETEITEM, static_cast<WPARAM>(GetId()), reinterpret_cast<LPARAM>(&dis));
      }
      rows_.erase(rows_.begin() + index);
      // Moves the caret up when an earlier row went away or when it would point past the end. On
      // row 2 of three, deleting row 0 or row 2 makes it 1; deleting the only row makes it -1. The
      // anchor follows the same rule.
      if (caret_ > index || caret_ >= static_cast<int>(rows_.size())) --caret_;
      if (anchor_ > index || anchor_ >= static_cast<int>(rows_.size())) --anchor_;
      top_ = std::max(0, std::min(top_, static_cast<int>(rows_.size()) - 1));
      Invalidate();
      return static_cast<LRESULT>(rows_.size());
    }
    // Deletes row by row through LB_DELETESTRING, so the parent of an owner-drawn list gets
    // WM_DELETEITEM for each. Going from the end avoids shifting the rows that remain.
    case LB_RESETCONTENT:
      while (!rows_.empty()) HandleListMessage(LB_DELETESTRING, rows_.size() - 1, 0);
      caret_ = anchor_ = -1;
      top_ = 0;
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETTEXT: {
      if (!valid(index) || p2 == 0) return LB_ERR;
      const Row& r = rows_[static_cast<size_t>(index)];
      if (!HasStrings()) {
        std::memcpy(reinterpret_cast<void*>(p2), &r.data, sizeof r.data);
        return static_cast<LRESULT>(sizeof r.data);
      }
      // The copy includes the terminating zero, but the returned length does not count it.
      std::memcpy(reinterpret_cast<char*>(p2), r.text.c_str(), r.text.size() + 1);
      return static_cast<LRESULT>(r.text.size());
    }
    case LB_GETTEXTLEN:
      if (!valid(index)) return LB_ERR;
      return HasStrings() ? static_cast<LRESULT>(rows_[static_cast<size_t>(index)].text.size())
                          : static_cast<LRESULT>(sizeof(LPARAM));
    case LB_GETITEMDATA:
      // A row whose data is -1 gives the same answer as a bad index.
      return valid(index) ? rows_[static_cast<size_t>(index)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(index)) return LB_ERR;
      rows_[static_cast<size_t>(index)].data = p2;
      return 0;
    case LB_SETCURSEL:
      if (IsMultipleSel()) return LB_ERR;
      for (Row& r : rows_) r.selected = false;
      Invalidate();
      // An index without a row, such as -1, is the way to clear the selection. The answer is
      // LB_ERR even though the clearing took effect.
      if (!valid(index)) {
        caret_ = -1;
        return LB_ERR;
      }
      rows_[static_cast<size_t>(index)].selected = true;
      caret_ = anchor_ = index;
      EnsureVisible(index);
      return index;
    case LB_GETCURSEL:
      // With multiple selection there is no single selected row, so the caret answers instead.
      // Below, the flags are searched rather than the caret trusted, because LB_SETCARETINDEX
      // moves the caret without selecting.
      if (IsMultipleSel()) return valid(caret_) ? caret_ : LB_ERR;
      for (int i = 0; i < count; ++i) {
        if (rows_[static_cast<size_t>(i)].selected) return i;
      }
      return LB_ERR;
    case LB_SETSEL: {
      if (!IsMultipleSel()) return LB_ERR;
      int which = static_cast<int>(p2);
      // Index -1 changes every row but leaves the caret where it was.
      if (which == -1) {
        for (Row& r : rows_) r.selected = p1 != 0;
      } else {
        if (!valid(which)) return LB_ERR;
        rows_[static_cast<size_t>(which)].selected = p1 != 0;
        caret_ = which;
      }
      Invalidate();
      return 0;
    }
    case LB_SELITEMRANGE: {
      if (!IsMultipleSel()) return LB_ERR;
      // The first row is in the low word and the last in the high word, both included: MAKELONG(2,
      // 5) covers rows 2 to 5. The end is cut to the last row, and a first row beyond the last
      // changes nothing.
      int a = std::max(0, static_cast<int>(LOWORD(static_cast<uintptr_t>(p2))));
      int b = std::min(count - 1, static_cast<int>(HIWORD(static_cast<uintptr_t>(p2))));
      for (int i = a; i <= b; ++i) rows_[static_cast<size_t>(i)].selected = p1 != 0;
      Invalidate();
      return 0;
    }
    case LB_GETSEL:
      return valid(index) ? (rows_[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!IsMultipleSel()) return LB_ERR;
      return static_cast<LRESULT>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
    }
    case LB_GETSELITEMS: {
      if (!IsMultipleSel()) return LB_ERR;
      int* out = reinterpret_cast<int*>(p2);
      int max = static_cast<int>(p1), n = 0;
      // Writes at most as many indexes as the caller has room for, in ascending order; a null
      // buffer gives a count of 0.
      for (int i = 0; i < count && out != nullptr && n < max; ++i) {
        if (rows_[static_cast<size_t>(i)].selected) out[n++] = i;
      }
      return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      if (count == 0) return LB_ERR;
      // The search begins after the given row and wraps round, trying that row last. With 5 rows
      // and index 3 the order is 4, 0, 1, 2, 3. An invalid index becomes -1, which makes row 0 the
      // first.
      int start = valid(index) ? index : -1;
      for (int k = 1; k <= count; ++k) {
        int i = (start + k) % count;
        const Row& r = rows_[static_cast<size_t>(i)];
        bool match;
        if (!HasStrings()) {
          // Rows without strings are found by their data value, for all three messages.
          match = r.data == p2;
        } else {
          const char* s = reinterpret_cast<const char*>(p2);
          if (s == nullptr) s = "";
          match = msg == LB_FINDSTRINGEXACT ? strcasecmp(r.text.c_str(), s) == 0 : StartsWithNoCase(r.text, s);
        }
        if (match) {
          if (msg == LB_SELECTSTRING) {
            if (IsMultipleSel()) return LB_ERR;
            return HandleListMessage(LB_SETCURSEL, static_cast<WPARAM>(i), 0);
          }
          return i;
        }
      }
      return LB_ERR;
    }
    case LB_GETTOPINDEX:
      return top_;
    case LB_SETTOPINDEX:
      // Index 0 is also accepted for an empty list. Unlike WM_VSCROLL, this does not stop at the
      // last full page, so even the last row can become the top one.
      if (!valid(index) && !(index == 0 && count == 0)) return LB_ERR;
      top_ = index;
      Invalidate();
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return horizontalExtent_;
    case LB_SETHORIZONTALEXTENT:
      horizontalExtent_ = static_cast<int>(std::min<WPARAM>(p1, 0x7FFF));
      // A smaller extent can leave the rows scrolled too far, so left_ is pulled back to the new
      // maximum.
      left_ = std::min(left_, MaxHorizontalPos());
      Invalidate();
      return 0;
    case LB_GETITEMHEIGHT:
      return itemHeight_;
    case LB_SETITEMHEIGHT:
      // Heights from 1 to 255 are accepted. In a list that is not owner-drawn, the next WM_SETFONT
      // measures again and replaces the height set here.
      if (p2 <= 0 || p2 > 255) return LB_ERR;
      itemHeight_ = static_cast<int>(p2);
      Invalidate();
      return 0;
    case LB_GETITEMRECT: {
      if (!valid(index) || p2 == 0) return LB_ERR;
      *reinterpret_cast<RECT*>(p2) = GetItemRect(index);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      TPoint p(GET_X_LPARAM(p2), GET_Y_LPARAM(p2));
      int i = ItemFromPoint(p);
      // The low word is the row and the high word tells whether the point missed. In a list of 5
      // rows, a point that hits none gives row 4 with 1 in the high word.
      return i >= 0 ? MAKELONG(static_cast<WORD>(i), 0) : MAKELONG(static_cast<WORD>(std::max(0, count - 1)), 1);
    }
    case LB_SETCARETINDEX:
      if (!valid(index)) return LB_ERR;
      caret_ = index;
      EnsureVisible(index);
      return 0;
    case LB_GETCARETINDEX:
      return caret_;
    case LB_SETANCHORINDEX:
      if (!valid(index)) return LB_ERR;
      anchor_ = index;
      return 0;
    case LB_GETANCHORINDEX:
      return anchor_;
    case LB_SETTABSTOPS:
      return TRUE;
    default:
      return LB_ERR;
  }
}

LRESULT TListBox::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  // A message outside this range never reaches HandleListMessage, so a new case there must have a
  // number within it.
  if (msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT) return HandleListMessage(msg, p1, p2);
  switch (msg) {
    case WM_CREATE:
      MeasureRows();
      return 0;
    case WM_VSCROLL: {
      // The scroll bar's requests move the top row; the last page ends with the last row.
      const int page = VisibleRows();
      // With 20 rows and 6 visible, top_ goes no further than 14; if all rows fit, the limit is 0.
      const int last = std::max(0, static_cast<int>(rows_.size()) - page);
      int top = top_;
      switch (static_cast<int>(LOWORD(p1))) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = static_cast<int>(HIWORD(p1)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = last; break;
        default: return 0;
      }
      top = std::clamp(top, 0, last);
      if (top != top_) {
        top_ = top;
        Invalidate(true);
      }
      return 0;
    }
    case WM_HSCROLL:
      ScrollHorizontally(static_cast<int>(LOWORD(p1)), static_cast<int>(HIWORD(p1)));
      return 0;
    case WM_DESTROY:
      // Owners of owner-drawn rows free what the rows carry.
      if (IsOwnerDraw()) HandleListMessage(LB_RESETCONTENT, 0, 0);
      return 0;
    case WM_SETFONT:
      // The base class handles the new font first, because MeasureRows then measures with the
      // effective font. Owner-drawn lists keep the height agreed with the parent.
      TControl::DefWindowProc(msg, p1, p2);
      if (!IsOwnerDraw()) MeasureRows();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus();
      const TPoint at(GET_X_LPARAM(p2), GET_Y_LPARAM(p2));
      const TRect hbar = HorizontalBarRect();
      // A click on the thumb itself does nothing. A double-click on the bar skips this block but
      // ends below, since the bar lies outside the area ItemFromPoint accepts.
      if (msg == WM_LBUTTONDOWN && !hbar.IsEmpty() && hbar.Contains(at)) {
        // Pages towards the side of the thumb that was clicked.
        const TRect thumb = HorizontalThumbRect();
        if (at.x < thumb.left) ScrollHorizontally(SB_PAGELEFT);
        if (at.x >= thumb.right) ScrollHorizontally(SB_PAGERIGHT);
        return 0;
      }
      int i = ItemFromPoint(at);
      if (i < 0) return 0;
      // The first press of a double-click has already selected the row, so the second only
      // notifies.
      if (msg == WM_LBUTTONDOWN) {
        UserSelect(i, static_cast<UINT>(p1));
      } else {
        NotifyOwner(LBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int count = static_cast<int>(rows_.size());
      if (count == 0) return 0;
      // Without a caret, Up and Down go to row 0, and the page keys count from row 0.
      int c = caret_ < 0 ? 0 : caret_;
      int page = VisibleRows();
      int target;
      switch (p1) {
        case VK_UP: target = std::max(0, caret_ < 0 ? 0 : c - 1); break;
        case VK_DOWN: target = std::min(count - 1, caret_ < 0 ? 0 : c + 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        case VK_PRIOR: target = std::max(0, c - page); break;
        case VK_NEXT: target = std::min(count - 1, c + page); break;
        case VK_LEFT:
        case VK_RIGHT:
          ScrollHorizontally(p1 == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
          return 0;
        case VK_SPACE:
          // Passing MK_CONTROL makes an extended list toggle the caret row and keep the others;
          // with 0 it would drop the rest of the selection.
          if (IsMultipleSel() && caret_ >= 0) UserSelect(caret_, IsExtendedSel() ? MK_CONTROL : 0);
          return 0;
        default:
          return 0;
      }
      if (IsMultipleSel() && !IsExtendedSel()) {
        caret_ = target;  // a multiple-selection list moves only its caret
        EnsureVisible(target);
        Invalidate();
      } else {
        // No modifiers are passed, so in an extended list a movement key selects just the target
        // row and moves the anchor there.
        UserSelect(target, 0);
      }
      return 0;
    }
    case WM_CHAR: {
      // Type-ahead: the next row whose text starts with the character.
      char s[2] = {static_cast<char>(p1 & 0xFF), 0};
      // Control characters such as Enter and Backspace are ignored. The unsigned cast keeps
      // characters from 0x80 up from counting as negative and being dropped with them.
      if (!HasStrings() || static_cast<unsigned char>(s[0]) < 0x20) return 0;
      // Starting from the caret finds the next match, so typing the same letter again steps
      // through the rows that begin with it.
      int i = static_cast<int>(HandleListMessage(LB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(caret_)),
                                                 reinterpret_cast<LPARAM>(s)));
      if (i >= 0) UserSelect(i, 0);
      return 0;
    }
    case WM_SETFOCUS:
      // The focus rectangle is drawn only while the list has the focus, so both focus changes need
      // a repaint.
      Invalidate();
      NotifyOwner(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Invalidate();
      NotifyOwner(LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // Asks a dialog to leave arrow keys and characters to the list instead of using them for
      // navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return TControl::DefWindowProc(msg, p1, p2);
  }
}

void TListBox::SendDrawItem(TDC& dc, int index, const TRect& r, UINT state) {
  ULONG_PTR data = index >= 0 && index < static_cast<int>(rows_.size())
                       ? static_cast<ULONG_PTR>(rows_[static_cast<size_t>(index)].data)
                       : 0;
  owl::detail::SendOwnerDraw(*this, dc, OwnerDrawType(), static_cast<UINT>(index), ODA_DRAWENTIRE, state, r, data);
}

void TListBox::DrawRows(TDC& dc, const TRect& area) {
  bool enabled = IsWindowEnabled();
  bool focused = HasFocus();
  int visible = VisibleRows();
  dc.SelectObject(GetEffectiveFont());
  dc.SetBkMode(TRANSPARENT);
  // One row more than the whole ones is drawn, to show the part of a row at the bottom edge.
  for (int i = top_; i < static_cast<int>(rows_.size()) && i < top_ + visible + 1; ++i) {
    TRect r = GetItemRect(i).Intersection(area);
    if (r.IsEmpty()) continue;
    // The intersection only tests visibility. Drawing uses the full rectangle, so text in a partly
    // hidden row is not centred in the visible part; Paint's clipping cuts it off.
    r = GetItemRect(i);
    const Row& row = rows_[static_cast<size_t>(i)];
    UINT state = (row.selected ? ODS_SELECTED : 0) | (focused && i == caret_ ? ODS_FOCUS : 0) |
                 (enabled ? 0 : ODS_DISABLED);
    if (IsOwnerDraw()) {
      // The owner draws the whole row, scrolled as the rows are.
      SendDrawItem(dc, i, TRect(r.left - left_, r.top, std::max(r.right, r.left + horizontalExtent_) - left_, r.bottom),
                   state);
      continue;
    }
    if (row.selected) {
      dc.FillRect(r, TBrush(TColor::Sys(COLOR_HIGHLIGHT)));
      dc.SetTextColor(TColor::Sys(COLOR_HIGHLIGHTTEXT));
    } else {
      dc.SetTextColor(enabled ? TColor::Black : TColor::Sys(COLOR_GRAYTEXT));
    }
    // Text moves with the horizontal scroll while the highlight stays in place. In a list 200 wide
    // with extent 300 and left_ 50, the text runs from -48 to 250 relative to the row's left edge.
    TRect t(r.left + 2 - left_, r.top, std::max(r.right, r.left + horizontalExtent_) - left_, r.bottom);
    dc.DrawText(row.text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((state & ODS_FOCUS) != 0) dc.DrawFocusRect(r);
  }
}

void TListBox::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  owl::detail::DrawField(dc, r, IsWindowEnabled());
  // Resizing or a change in the rows can lower the maximum without passing through
  // ScrollHorizontally, so the position is checked again before drawing.
  left_ = std::min(left_, MaxHorizontalPos());
  const TRect list = ListArea();
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(list);
  DrawRows(dc, list);
  // The clipping must end here, because the bars drawn next lie outside the list area.
  dc.RestoreDC(saved);
  const Bars bars = ShownBars();
  const TRect rowsArea = RowsArea();
  if (bars.vertical) {
    TRect bar(list.right, rowsArea.top, rowsArea.right, list.bottom);
    dc.FillRect(bar, TBrush(TColor::Sys(COLOR_SCROLLBAR)));
    int count = static_cast<int>(rows_.size());
    // The division is sound because a vertical bar shows only when there are more rows than fit.
    // With 20 rows, 5 visible and a bar of 100, the thumb is 25 high, and top_ 15 puts it at 75,
    // flush with the bottom.
    int h = std::max(8, bar.Height() * VisibleRows() / count);
    int y = bar.top + (bar.Height() - h) * top_ / std::max(1, count - VisibleRows());
    TRect thumb(bar.left, y, bar.right, y + h);
    dc.FillRect(thumb, TBrush(TColor::Sys(COLOR_BTNFACE)));
    dc.Draw3dEdge(thumb, false);
  }
  if (bars.horizontal) {
    dc.FillRect(HorizontalBarRect(), TBrush(TColor::Sys(COLOR_SCROLLBAR)));
    const TRect thumb = HorizontalThumbRect();
    dc.FillRect(thumb, TBrush(TColor::Sys(COLOR_BTNFACE)));
    dc.Draw3dEdge(thumb, false);
  }
  if (bars.vertical && bars.horizontal) {
    dc.FillRect(TRect(list.right, list.bottom, rowsArea.right, rowsArea.bottom), TBrush(TColor::Sys(COLOR_BTNFACE)));
  }
}

// The thumb's share of the bar is the visible share of the extent, at least 8 pixels. A bar and
// list of 200 with extent 400 give a thumb of 100, which starts at 100 when left_ is at its
// maximum of 200.
TRect TListBox::HorizontalThumbRect() const {
  const TRect bar = HorizontalBarRect();
  if (bar.IsEmpty() || horizontalExtent_ <= 0) return TRect();
  const int w = std::max(8, bar.Width() * ListArea().Width() / horizontalExtent_);
  const int x = bar.left + (bar.Width() - w) * left_ / std::max(1, MaxHorizontalPos());
  return TRect(x, bar.top, x + w, bar.bottom);
}

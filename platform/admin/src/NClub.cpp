/*
 * Implements a table control with a header, hideable columns and selectable rows. A row either
 * owns its cells or is a source row, whose cell list is empty and whose contents are fetched from
 * a callback whenever they are needed; writing to a cell turns a source row into an owning one.
 * Mouse and keyboard input runs through UserSelect, which changes the selection and notifies the
 * parent, while the public setters change state silently. Drags start in EvMouseMove and end in
 * DeliverDrop, which talks to the target window through registered messages; WindowProc is the
 * receiving end of the same protocol and passes the questions on to the parent.
 */
#include "admin/NClub.h"

#include <algorithm>
#include <cstdlib>

#include "admin/CvAdmin.h"
#include "owl/Bitmap.h"
#include "owl/DC.h"
#include "owl/Module.h"
#include "win/FileDrop.h"

namespace {
constexpr int kCellPadding = 3;
constexpr int kDragDistance = 4;  // pixels the mouse moves with the button held to start a drag
}  // namespace

DEFINE_RESPONSE_TABLE1(NClub, TControl)
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
  EV_WM_RBUTTONDOWN,
  EV_WM_KEYDOWN,
  EV_WM_GETDLGCODE,
END_RESPONSE_TABLE;

// A table made in code sets its own tab stop; one made from a dialog resource, below, takes its
// style from there.
NClub::NClub(TWindow* parent, int id, int x, int y, int w, int h, int columns, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style |= WS_TABSTOP;
  Init(columns);
}

NClub::NClub(TWindow* parent, int resourceId, int columns, TModule* module)
    : TControl(parent, resourceId, module) {
  Init(columns);
}

// There is at least one column, whatever is asked for. LockFirstColumn relies on that when it uses
// columns_[0], and so does the rule that an empty cell list marks a source row.
void NClub::Init(int columns) { columns_.resize(static_cast<size_t>(std::max(1, columns))); }

// ---- columns ----

bool NClub::SetColumnTitle(int column, const char* title) {
  if (column < 0 || column >= GetColumnCount()) return false;
  columns_[static_cast<size_t>(column)].title = title ? title : "";
  Redraw();
  return true;
}

std::string NClub::GetColumnTitle(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].title : "";
}

bool NClub::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount()) return false;
  columns_[static_cast<size_t>(column)].width = std::max(0, width);
  Redraw();
  return true;
}

int NClub::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].width : 0;
}

// Takes the titles from the module's string table, at control id times 100 plus the column:
// control 205, column 3 reads string 20503. A column without a string keeps its title, and the
// result is the number of titles found.
int NClub::LoadColumnTitles() {
  TModule* module = GetModule();
  if (!module) return 0;
  int found = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const uint32_t id = static_cast<uint32_t>(GetId()) * 100 + static_cast<uint32_t>(c);
    if (!module->HasString(id)) continue;
    columns_[static_cast<size_t>(c)].title = module->LoadString(id);
    ++found;
  }
  Redraw();
  return found;
}

void NClub::LockFirstColumn(int mode) {
  lockMode_ = mode;
  // HideColumn refuses to hide a locked first column, so one hidden earlier has to be shown when
  // the lock is set.
  if (lockMode_ != 0) columns_[0].hidden = false;
  Redraw();
}

void NClub::EnableColumnMenu(const char* text) { columnMenu_ = text ? text : ""; }

// Returns false for a column out of range, -1 included, which lets callers pass the result of
// ColumnFromPoint unchecked.
bool NClub::HideColumn(int column, bool hide) {
  if (column < 0 || column >= GetColumnCount()) return false;
  if (hide && column == 0 && IsFirstColumnLocked()) return false;
  columns_[static_cast<size_t>(column)].hidden = hide;
  Redraw();
  return true;
}

bool NClub::IsColumnHidden(int column) const {
  return column >= 0 && column < GetColumnCount() && columns_[static_cast<size_t>(column)].hidden;
}

void NClub::SetHorizontalOffset(int pixels) {
  hOffset_ = std::max(0, pixels);
  Redraw();
}

// Adds the widths of the visible columns to the left and subtracts the scroll offset. With widths
// 100, 50 and 80 and an offset of 30, column 2 starts at 120. Column 1 starts at 70, which puts
// part of it under a locked first column.
int NClub::ColumnLeft(int column) const {
  int x = 0;
  for (int c = 0; c < column; ++c) {
    if (!columns_[static_cast<size_t>(c)].hidden) x += columns_[static_cast<size_t>(c)].width;
  }
  // The locked first column stays; everything right of it scrolls.
  const bool scrolls = !(IsFirstColumnLocked() && column == 0);
  return scrolls ? x - hOffset_ : x;
}

// ---- rows and cells ----

int NClub::AddRow() {
  Row row;
  row.cells.resize(columns_.size());
  rows_.push_back(std::move(row));
  Redraw();
  return GetRowCount() - 1;
}

// Rows after the deleted one move down by one index. The caret and the top row are pulled back
// into range; deleting the last remaining row leaves the caret at -1 and the top row at 0.
bool NClub::DeleteRow(int row) {
  if (row < 0 || row >= GetRowCount()) return false;
  rows_.erase(rows_.begin() + row);
  if (caret_ >= GetRowCount()) caret_ = GetRowCount() - 1;
  top_ = std::min(top_, std::max(0, GetRowCount() - 1));
  Redraw();
  return true;
}

void NClub::DeleteAllRows() {
  rows_.clear();
  caret_ = -1;
  top_ = 0;
  Redraw();
}

// The new rows get no cells, which is what marks them as source rows, so a large count costs
// little until cells are shown. Returns the index of the first new row; a count of zero or less
// adds nothing and returns the row count.
int NClub::AddSourceRows(int count) {
  const int first = GetRowCount();
  if (count > 0) rows_.resize(rows_.size() + static_cast<size_t>(count));
  Redraw();
  return first;
}

bool NClub::IsSourceRow(int row) const {
  return row >= 0 && row < GetRowCount() && rows_[static_cast<size_t>(row)].cells.empty();
}

void NClub::RedrawRow(int row) {
  if (row >= 0 && row < GetRowCount()) Redraw();
}

bool NClub::InRange(int row, int column) const {
  return row >= 0 && row < GetRowCount() && column >= 0 && column < GetColumnCount();
}

// For reading a cell without changing the row. The result points either into the row or to
// `scratch`, so it is good only while `scratch` lives and the rows stay unchanged. A source row
// without a callback shows blank cells, and null means out of range.
const NClub::Cell* NClub::ShownCell(int row, int column, Cell& scratch) const {
  if (!InRange(row, column)) return nullptr;
  const Row& r = rows_[static_cast<size_t>(row)];
  if (!r.cells.empty()) return &r.cells[static_cast<size_t>(column)];
  // Clears what an earlier call left, since the callback may set only some of the fields.
  scratch = Cell{};
  if (source_) source_(row, column, scratch);
  return &scratch;
}

// For writing to a cell. A source row is first filled with everything the callback gives for it,
// so changing one cell keeps the others as they were. From then on the callback is no longer asked
// for that row.
NClub::Cell* NClub::OwnCell(int row, int column) {
  if (!InRange(row, column)) return nullptr;
  Row& r = rows_[static_cast<size_t>(row)];
  if (r.cells.empty()) {
    // Filled in a separate list because the row counts as a source row for as long as its own list
    // is empty.
    std::vector<Cell> cells(columns_.size());
    if (source_) {
      for (size_t c = 0; c < cells.size(); ++c) source_(row, static_cast<int>(c), cells[c]);
    }
    r.cells = std::move(cells);
  }
  return &r.cells[static_cast<size_t>(column)];
}

// A null text empties the cell. `look` is applied on every call, so gray text stays gray only when
// that is asked for again.
bool NClub::SetCellText(int row, int column, const char* text, NClubText look) {
  Cell* cell = OwnCell(row, column);
  if (!cell) return false;
  cell->text = text ? text : "";
  cell->gray = look == NClubText::kGray;
  Redraw();
  return true;
}

bool NClub::SetCellBitmap(int row, int column, HBITMAP bitmap) {
  Cell* cell = OwnCell(row, column);
  if (!cell) return false;
  cell->bitmap = bitmap;
  Redraw();
  return true;
}

std::string NClub::GetCellText(int row, int column) const {
  Cell scratch;
  const Cell* cell = ShownCell(row, column, scratch);
  return cell ? cell->text : "";
}

bool NClub::IsCellGray(int row, int column) const {
  Cell scratch;
  const Cell* cell = ShownCell(row, column, scratch);
  return cell && cell->gray;
}

HBITMAP NClub::GetCellBitmap(int row, int column) const {
  Cell scratch;
  const Cell* cell = ShownCell(row, column, scratch);
  return cell ? cell->bitmap : nullptr;
}

// The data belongs to the row and not to its cells, so setting it leaves a source row a source
// row.
bool NClub::SetRowData(int row, LPARAM data) {
  if (row < 0 || row >= GetRowCount()) return false;
  rows_[static_cast<size_t>(row)].data = data;
  return true;
}

// Returns 0 for a row out of range as well as for a row whose data is 0.
LPARAM NClub::GetRowData(int row) const {
  return row >= 0 && row < GetRowCount() ? rows_[static_cast<size_t>(row)].data : 0;
}

// ---- drawing ----

void NClub::ResumeDrawing() {
  // Suspensions nest: only the call that brings the count back to zero redraws, and surplus calls
  // are ignored.
  if (suspended_ > 0 && --suspended_ == 0) Redraw();
}

// Does nothing before the window exists or while drawing is suspended, so the setters can call it
// at any time.
void NClub::Redraw() {
  if (IsWindow() && suspended_ == 0) Invalidate();
}

int NClub::GetHeaderHeight() const { return GetEffectiveFont().GetPixelSize() + 8; }

// The minimum of 18 applies to small fonts: a font of 10 pixels gives 18, one of 13 gives 19.
int NClub::GetRowHeight() const { return std::max(GetEffectiveFont().GetPixelSize() + 6, 18); }

// Counts whole rows only. A client height of 200 with a header of 21 and rows of 19 gives 179 / 19
// = 9. The result is at least 1, so paging moves even in a tiny window.
int NClub::VisibleRows() const {
  const int area = GetClientRect().Height() - GetHeaderHeight();
  return std::max(1, area / GetRowHeight());
}

// Returns -1 for the header, for points outside the client area and for the space below the last
// row. With a header of 21, rows of 19 and top row 5, y = 60 gives 5 + 39 / 19 = row 7.
int NClub::RowFromPoint(const TPoint& point) const {
  if (point.y < GetHeaderHeight() || !GetClientRect().Contains(point)) return -1;
  const int row = top_ + (point.y - GetHeaderHeight()) / GetRowHeight();
  return row < GetRowCount() ? row : -1;
}

int NClub::ColumnFromPoint(const TPoint& point) const {
  // The locked first column lies over the scrolled ones, so it is asked first.
  for (int pass = 0; pass < 2; ++pass) {
    for (int c = 0; c < GetColumnCount(); ++c) {
      const bool locked = IsFirstColumnLocked() && c == 0;
      // The first pass looks at the locked column only, the second at all the others.
      if ((pass == 0) != locked || columns_[static_cast<size_t>(c)].hidden) continue;
      const int left = ColumnLeft(c);
      if (point.x >= left && point.x < left + columns_[static_cast<size_t>(c)].width) return c;
    }
  }
  return -1;
}

// The row need not be in view: one above the top row gets a rectangle that lies higher than the
// first row's place. Hidden columns give an empty rectangle.
TRect NClub::GetCellRect(int row, int column) const {
  if (!InRange(row, column) || columns_[static_cast<size_t>(column)].hidden) return TRect();
  const int top = GetHeaderHeight() + (row - top_) * GetRowHeight();
  const int left = ColumnLeft(column);
  return TRect(left, top, left + columns_[static_cast<size_t>(column)].width, top + GetRowHeight());
}

// Repaints the whole client area whatever part is invalid, column by column, each with its title
// and then its rows from the top row down.
void NClub::Paint(TDC& dc, bool, TRect&) {
  const TRect client = GetClientRect();
  dc.FillSolidRect(client, TColor::Sys(COLOR_WINDOW));
  dc.SelectObject(GetEffectiveFont());
  dc.SetBkMode(TRANSPARENT);
  const int header = GetHeaderHeight();
  // Scrolled columns first, then the locked one over them.
  std::vector<int> order;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (!(IsFirstColumnLocked() && c == 0)) order.push_back(c);
  }
  if (IsFirstColumnLocked()) order.push_back(0);
  for (int c : order) {
    const Column& column = columns_[static_cast<size_t>(c)];
    if (column.hidden || column.width == 0) continue;
    const int left = ColumnLeft(c);
    TRect title(left, 0, left + column.width, header);
    dc.FillSolidRect(title, TColor::Sys(COLOR_BTNFACE));
    dc.Draw3dEdge(title, false);
    dc.SetTextColor(TColor::Sys(COLOR_BTNTEXT));
    TRect titleText = title.InflatedBy(-kCellPadding, 0);
    dc.DrawText(column.title, titleText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    for (int r = top_; r < GetRowCount(); ++r) {
      TRect cellRect = GetCellRect(r, c);
      // Rows run downwards, so the first one below the window ends the column. This also keeps the
      // callback from being asked for rows nobody sees.
      if (cellRect.top >= client.bottom) break;
      const Row& row = rows_[static_cast<size_t>(r)];
      Cell scratch;
      // `r` and `c` come from the loops and are in range, so ShownCell does not return null here.
      const Cell& cell = *ShownCell(r, c, scratch);
      dc.FillSolidRect(cellRect, TColor::Sys(row.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      TRect text = cellRect.InflatedBy(-kCellPadding, 0);
      if (const TBitmap* picture = TBitmap::FromHandle(cell.bitmap)) {
        const int y = cellRect.top + (cellRect.Height() - picture->Height()) / 2;
        dc.DrawBitmap(text.left, y, *picture);
        // The text starts right of the picture: one 16 pixels wide moves it by 16 + 3 = 19.
        text.left += picture->Width() + kCellPadding;
      }
      // Gray takes precedence over selection, so a gray cell keeps its gray text on the highlight
      // colour.
      const int color = cell.gray ? COLOR_GRAYTEXT : row.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
      dc.SetTextColor(TColor::Sys(color));
      dc.DrawText(cell.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      if (r == caret_ && HasFocus() && c == order.front()) {
        dc.DrawFocusRect(TRect(client.left, cellRect.top, client.right, cellRect.bottom));
      }
    }
  }
  dc.RestoreObjects();
}

// ---- selection ----

int NClub::GetSelectedRow() const {
  for (int r = 0; r < GetRowCount(); ++r) {
    if (rows_[static_cast<size_t>(r)].selected) return r;
  }
  return -1;
}

std::vector<int> NClub::GetSelectedRows() const {
  std::vector<int> rows;
  for (int r = 0; r < GetRowCount(); ++r) {
    if (rows_[static_cast<size_t>(r)].selected) rows.push_back(r);
  }
  return rows;
}

// For the program's own use: it neither notifies the parent nor scrolls the row into view.
// Deselecting a row leaves the caret where it is.
bool NClub::SelectRow(int row, bool select) {
  if (row < 0 || row >= GetRowCount()) return false;
  if (select && !IsMultipleSelection()) ClearSelection();
  rows_[static_cast<size_t>(row)].selected = select;
  if (select) caret_ = row;
  Redraw();
  return true;
}

void NClub::ClearSelection() {
  for (Row& row : rows_) row.selected = false;
  Redraw();
}

// Scrolls by the smallest amount that shows the row. With 9 visible rows and top row 0, row 12
// makes the top row 4, so rows 4 to 12 are shown.
void NClub::EnsureVisible(int row) {
  if (row < top_) top_ = row;
  if (row >= top_ + VisibleRows()) top_ = row - VisibleRows() + 1;
}

// The common path for mouse and keys. Ctrl toggles a row in a multiple selection table; otherwise
// the row becomes the only one selected. A row of -1, from a click on empty space, leaves the
// selection alone.
void NClub::UserSelect(int row, UINT modKeys) {
  if (row < 0 || row >= GetRowCount()) return;
  const std::vector<int> before = GetSelectedRows();
  if (IsMultipleSelection() && (modKeys & MK_CONTROL) != 0) {
    rows_[static_cast<size_t>(row)].selected = !rows_[static_cast<size_t>(row)].selected;
  } else {
    for (Row& r : rows_) r.selected = false;
    rows_[static_cast<size_t>(row)].selected = true;
  }
  caret_ = row;
  EnsureVisible(row);
  Redraw();
  // Comparing with the earlier selection keeps a click on the row already selected from being
  // reported as a change.
  if (GetSelectedRows() != before) NotifyParent(kClubSelChange);
}

// ---- input ----

void NClub::EvLButtonDown(UINT modKeys, const TPoint& point) {
  SetFocus();
  const int row = RowFromPoint(point);
  UserSelect(row, modKeys);
  pressed_ = true;
  pressPoint_ = point;
  pressRow_ = row;
  // With the mouse captured, moves and the release arrive here even when the pointer has left the
  // table, which a drag to another window depends on.
  SetCapture();
}

void NClub::EvLButtonDblClk(UINT, const TPoint& point) {
  if (RowFromPoint(point) >= 0) NotifyParent(kClubDoubleClick);
}

void NClub::EvMouseMove(UINT modKeys, const TPoint& point) {
  // A press outside the rows has pressRow_ -1 and cannot start a drag. Once dragging_ is set the
  // parent is not asked again.
  if (!pressed_ || dragging_ || (modKeys & MK_LBUTTON) == 0 || pressRow_ < 0) return;
  const int dx = std::abs(point.x - pressPoint_.x);
  const int dy = std::abs(point.y - pressPoint_.y);
  // The larger of the two distances counts: a move by (3, 3) is still a click, one by (4, 0)
  // starts the drag.
  if (std::max(dx, dy) < kDragDistance) return;
  // The parent says whether the pressed row may be dragged.
  dragging_ = SendToParent(kCLBM_STARTDRAG, static_cast<WPARAM>(pressRow_), 0) != 0;
  if (!dragging_) pressed_ = false;
}

void NClub::EvLButtonUp(UINT, const TPoint& point) {
  if (pressed_ || dragging_) ReleaseCapture();
  // Remembered here because both flags are cleared before DeliverDrop sends its messages; a
  // handler that gets back to this table then finds no drag in progress.
  const bool dropped = dragging_;
  pressed_ = false;
  dragging_ = false;
  if (dropped) DeliverDrop(point);
}

// The window under the pointer on release is asked first and, when it takes the object,
// given it, both through the registered messages of the drag protocol; a window that does
// not know them answers 0 and nothing happens. The table itself is no target.
void NClub::DeliverDrop(const TPoint& point) {
  TWindow* root = this;
  while (root->GetParentO() != nullptr) root = root->GetParentO();
  // Screen coordinates link the windows: the point goes from this table to the screen, from there
  // to the topmost parent to find the target, and later into the target's own client area.
  const TPoint screen = ClientToScreen(point);
  TWindow* target = root->ChildWindowFromPoint(root->ScreenToClient(screen));
  if (target == nullptr || target == this || !target->IsWindow()) return;
  // The record lives on the stack, and its address is sent along. It is valid only while
  // SendMessage runs, so a receiver has to copy what it wants to keep.
  NClubDragRecord record;
  record.kind = dragKind_;
  record.source = this;
  record.row = pressRow_;
  const TPoint at = target->ScreenToClient(screen);
  // Each coordinate is packed into 16 bits. WindowProc reads them back as signed values, so -5
  // travels as 0xFFFB and arrives as -5.
  const WPARAM where = MAKELONG(static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y));
  const LPARAM what = reinterpret_cast<LPARAM>(&record);
  // A table passes on its owner's answer of the drag protocol; an icon view answers only
  // yes (1) or no, and its owner looks at the object again when it is dropped.
  const LRESULT answer = target->SendMessage(CvAGetDragDropMessage(kMSG_QUERYDROP), where, what);
  if (answer != kDragAnswerDrop && answer != kDragAnswerYes) return;
  target->SendMessage(CvAGetDragDropMessage(kMSG_DROPOBJECT), where, what);
}

void NClub::EvRButtonDown(UINT, const TPoint& point) {
  if (point.y < GetHeaderHeight()) {
    // The column menu's one entry, chosen at once.
    if (!columnMenu_.empty()) HideColumn(ColumnFromPoint(point));
    return;
  }
  const int row = RowFromPoint(point);
  // A right click on a row that is already selected keeps a multiple selection whole, so the
  // parent can act on all of it. Below the last row nothing is selected or cleared, but the parent
  // is still told.
  if (row >= 0 && !rows_[static_cast<size_t>(row)].selected) UserSelect(row, 0);
  NotifyParent(kClubRightButton);
}

// Keys move from the caret and replace any multiple selection with one row. With no caret yet
// (-1), Up and Down both go to row 0. Enter is reported to the parent as a double click and leaves
// the selection alone.
void NClub::EvKeyDown(UINT key, UINT, UINT) {
  if (GetRowCount() == 0) return;
  int row = caret_;
  switch (key) {
    case VK_UP: row = std::max(0, caret_ - 1); break;
    case VK_DOWN: row = std::min(GetRowCount() - 1, caret_ + 1); break;
    case VK_HOME: row = 0; break;
    case VK_END: row = GetRowCount() - 1; break;
    case VK_PRIOR: row = std::max(0, caret_ - VisibleRows()); break;
    case VK_NEXT: row = std::min(GetRowCount() - 1, caret_ + VisibleRows()); break;
    case VK_RETURN: NotifyParent(kClubDoubleClick); return;
    default: return;
  }
  UserSelect(row, 0);
}

// Without this answer a dialog would use the arrow keys to move the focus between its controls.
UINT NClub::EvGetDlgCode(const MSG*) { return DLGC_WANTARROWS; }

// ---- drops ----

void NClub::AcceptFiles(bool accept) {
  // The wish is remembered, so it can be stated before the window exists; WindowProc then applies
  // it on WM_CREATE.
  filesAccepted_ = accept;
  if (IsWindow()) DragAcceptFiles(GetHandle(), accept ? TRUE : FALSE);
}

// Registers the name if it is new, so the message has a number even when no one asked for it
// before. Without a parent the answer is 0, which callers treat as a refusal.
LRESULT NClub::SendToParent(const char* registeredName, WPARAM p1, LPARAM p2) {
  TWindow* parent = GetParentO();
  if (!parent) return 0;
  return parent->SendMessage(CvARegisterDragDropMessage(registeredName), p1, p2);
}

LRESULT NClub::WindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  if (msg == WM_CREATE && filesAccepted_) DragAcceptFiles(GetHandle(), TRUE);
  if (msg == WM_DROPFILES) {
    // The parent takes the drop and finishes it; a table that takes no files finishes it
    // here so it is not left open.
    if (!filesAccepted_) {
      DragFinish(reinterpret_cast<HDROP>(p1));
      return 0;
    }
    return SendToParent(kCLBM_FILES_DROPPED, p1, p2);
  }
  // Registered messages start at this number, so ordinary messages skip the two name lookups
  // below. A name that is not registered yields 0 there and cannot match.
  if (msg >= 0xC000) {
    // The administration tool's object drags: word parameter the point in client
    // coordinates (low word x, high word y), long parameter the dragged-object record.
    const bool query = msg == CvAGetDragDropMessage(kMSG_QUERYDROP);
    const bool drop = msg == CvAGetDragDropMessage(kMSG_DROPOBJECT);
    if (query || drop) {
      // A table that takes no objects answers 0, which DeliverDrop in the source table reads as a
      // refusal.
      if (objectDropMode_ == 0) return 0;
      const TPoint at(static_cast<int16_t>(LOWORD(p1)), static_cast<int16_t>(HIWORD(p1)));
      // The row may be -1 for a point outside the rows. Widening it through intptr_t keeps the
      // sign, so the parent gets -1 back when it converts the parameter to a signed type.
      const WPARAM row = static_cast<WPARAM>(static_cast<intptr_t>(RowFromPoint(at)));
      // The parent's answer becomes the result of the message and so reaches the window that
      // asked.
      return SendToParent(query ? kCLBM_QUERYDRAG : kCLBM_DRAGDROPPED, row, p2);
    }
  }
  return TControl::WindowProc(msg, p1, p2);
}

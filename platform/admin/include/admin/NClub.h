// NClub: the multi-column list of the administration tool. A header row of column titles
// over rows of cells; a cell holds a text (normal or gray) and optionally a picture drawn
// before it. The first column can be locked so it stays in place while the others scroll
// sideways, and a column menu offers to hide a column. Rows are selected by mouse and
// keyboard, one at a time or several (LBS_MULTIPLESEL in the window style).
//
// The parent hears of user actions by WM_COMMAND with the codes below, and of drops and
// drags by the registered messages "CLBM_FILES_DROPPED", "CLBM_QUERYDRAG",
// "CLBM_STARTDRAG" and "CLBM_DRAGDROPPED" (CvARegisterDragDropMessage).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "owl/Control.h"
#include "owl/RowList.h"

// Notification codes to the parent (high word of WM_COMMAND's word parameter).
inline constexpr int kClubDoubleClick = 1324;  // double click on a row
inline constexpr int kClubRightButton = 1327;  // right button pressed over the table
inline constexpr int kClubSelChange = 1328;    // the user changed the selection

// Whether a cell's text is drawn normally or grayed.
enum class NClubText { kNormal, kGray };

// What one cell shows: a text (normal or gray) and a picture drawn before it (borrowed).
struct NClubCell {
  std::string text;
  bool gray = false;
  HBITMAP bitmap = nullptr;
};

class NClub;

// The answers of the drag protocol: 4 the object may be dropped on the row under the pointer,
// 5 an object of that kind is not taken, 0 not here. 4 lets a drop go on, and so does the
// plain yes (1) of a target that answers only yes or no (an icon view).
inline constexpr int kDragAnswerYes = 1;
inline constexpr int kDragAnswerDrop = 4;
inline constexpr int kDragAnswerWrongKind = 5;

// The record a drag from the table carries in the long parameter of "MSG_QUERYDROP" and
// "MSG_DROPOBJECT": its second word is the dragged row's kind, as the drag protocol reads it;
// the table and row say where the drag came from. It lives only while the drop is delivered.
struct NClubDragRecord {
  uint32_t size = sizeof(NClubDragRecord);
  uint32_t kind = 0;
  NClub* source = nullptr;
  int32_t row = -1;
};

class NClub : public TControl, public owl::RowList {
 public:
  // `parent` owns the table; x, y, w, h in its client pixels. The table has `columns`
  // columns (at least 1), untitled and 100 pixels wide until set.
  NClub(TWindow* parent, int id, int x, int y, int w, int h, int columns, TModule* module = nullptr);
  // A table of the parent's dialog template.
  NClub(TWindow* parent, int resourceId, int columns, TModule* module = nullptr);
  const char* GetClassName() const override { return "NClub"; }

  // ---- columns ----
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  // Each returns false for a column out of range.
  bool SetColumnTitle(int column, const char* title);
  std::string GetColumnTitle(int column) const;
  bool SetColumnWidth(int column, int width);  // pixels, at least 0
  int GetColumnWidth(int column) const;
  // Titles from the module's strings: column c gets string (control id x 100 + c).
  // Returns how many titles were found.
  int LoadColumnTitles();
  // Keeps the first column in place while the others scroll sideways, and keeps it from
  // being hidden. `mode` 0 unlocks; any other value locks.
  void LockFirstColumn(int mode);
  bool IsFirstColumnLocked() const { return lockMode_ != 0; }
  // The column menu: its one entry, `text`, hides the column it was opened on. Null or
  // "" turns the menu off. Without a popup menu system the right button on a title picks
  // the entry at once.
  void EnableColumnMenu(const char* text);
  const std::string& GetColumnMenuText() const { return columnMenu_; }
  bool HideColumn(int column, bool hide = true);  // false for the locked first column
  bool IsColumnHidden(int column) const;
  // Horizontal scroll of the unlocked columns, in pixels.
  void SetHorizontalOffset(int pixels);
  int GetHorizontalOffset() const { return hOffset_; }

  // ---- rows and cells ----
  // Appends an empty row; returns its index.
  int AddRow();
  // Rows whose cells the table does not keep: it asks the cell source each time it draws or
  // reads one of their cells, so a table over thousands of records the owner keeps anyway
  // costs one small row each. Setting a text or picture of such a row first keeps the
  // cells the source gives, and the row is an ordinary one from then on.
  using CellSource = std::function<void(int row, int column, NClubCell& cell)>;
  void SetCellSource(CellSource source) { source_ = std::move(source); }
  // Appends `count` rows drawn from the cell source; returns the index of the first.
  int AddSourceRows(int count);
  bool IsSourceRow(int row) const;
  // Redraws a row after the record behind it changed.
  void RedrawRow(int row);
  bool DeleteRow(int row);
  void DeleteAllRows();
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  // Each returns false for a cell out of range. Texts are copied; pictures are borrowed
  // (the caller keeps them alive while the table shows them; null removes one).
  bool SetCellText(int row, int column, const char* text, NClubText look = NClubText::kNormal);
  bool SetCellBitmap(int row, int column, HBITMAP bitmap);
  std::string GetCellText(int row, int column) const;
  bool IsCellGray(int row, int column) const;
  HBITMAP GetCellBitmap(int row, int column) const;
  bool SetRowData(int row, LPARAM data);
  LPARAM GetRowData(int row) const;

  // ---- drawing ----
  // Nested: drawing resumes (and the table is redrawn) when every suspend has been resumed.
  void SuspendDrawing() { ++suspended_; }
  void ResumeDrawing();
  bool IsDrawingSuspended() const { return suspended_ > 0; }

  // ---- selection ----
  bool IsMultipleSelection() const { return (GetStyle() & LBS_MULTIPLESEL) != 0; }
  // The selected row (the first one with multiple selection), or -1.
  int GetSelectedRow() const;
  std::vector<int> GetSelectedRows() const;
  // Selects or deselects `row` without notifying; with single selection selecting a row
  // deselects the others. False for a row out of range.
  bool SelectRow(int row, bool select = true);
  void ClearSelection();

  // ---- drops ----
  // Windows file drops onto the table: on or off, and how the drop is placed (0 anywhere,
  // 1 on a row, 2 between rows, 3 on a row or anywhere; kept for the parent).
  void AcceptFiles(bool accept);
  void SetDropMode(int mode) { dropMode_ = mode; }
  int GetDropMode() const { return dropMode_; }
  // Objects dragged from the administration tool: 0 refuses them, any other value passes
  // the tool's questions and drops to the parent.
  void SetObjectDropMode(int mode) { objectDropMode_ = mode; }
  int GetObjectDropMode() const { return objectDropMode_; }
  bool IsDragging() const { return dragging_; }
  // What a row of this table is when it is dragged: the kind word of the record a drop
  // carries (0, the default, for rows of no particular kind).
  void SetDragKind(uint32_t kind) { dragKind_ = kind; }

  // Geometry, in client coordinates.
  int GetHeaderHeight() const;
  int GetRowHeight() const;
  // The row under a client point, or -1.
  int RowFromPoint(const TPoint& point) const;
  // The column under a client point (header or rows), or -1.
  int ColumnFromPoint(const TPoint& point) const;
  TRect GetCellRect(int row, int column) const;

  // For scripts and tests that pick rows as a person does (NClubRows.cpp).
  int ListRowCount() const override { return GetRowCount(); }
  bool ListRowShows(int row, const std::string& text) const override;
  TRect ListRowClickRect(int row) override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override;

  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  UINT EvGetDlgCode(const MSG* msg);

  DECLARE_RESPONSE_TABLE(NClub);

 private:
  using Cell = NClubCell;
  struct Row {
    std::vector<Cell> cells;  // none: the row is drawn from the cell source
    LPARAM data = 0;
    bool selected = false;
  };
  struct Column {
    std::string title;
    int width = 100;
    bool hidden = false;
  };
  void Init(int columns);
  bool InRange(int row, int column) const;
  // The cell as shown: the row's own, or from the source (into `scratch`); null out of range.
  const Cell* ShownCell(int row, int column, Cell& scratch) const;
  // The row's own cell for changing it; a source row keeps its cells first.
  Cell* OwnCell(int row, int column);
  // Left edge of `column` in client coordinates (hidden columns have no width).
  int ColumnLeft(int column) const;
  void Redraw();
  // User selection: notifies the parent when it changed.
  void UserSelect(int row, UINT modKeys);
  void EnsureVisible(int row);
  int VisibleRows() const;
  void DeliverDrop(const TPoint& point);
  LRESULT SendToParent(const char* registeredName, WPARAM p1, LPARAM p2);

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  int top_ = 0;
  int caret_ = -1;
  int hOffset_ = 0;
  int lockMode_ = 0;
  std::string columnMenu_;
  int suspended_ = 0;
  int dropMode_ = 0;
  int objectDropMode_ = 0;
  bool filesAccepted_ = false;
  bool pressed_ = false;
  bool dragging_ = false;
  TPoint pressPoint_;
  int pressRow_ = -1;
  uint32_t dragKind_ = 0;
  CellSource source_;
};

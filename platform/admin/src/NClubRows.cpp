// The table's answers to the UI driver: rows are found by any cell's text and picked by a
// click on the row's band, below the header.
#include "admin/NClub.h"

#include <algorithm>

bool NClub::ListRowShows(int row, const std::string& text) const {
  if (row < 0 || row >= GetRowCount()) return false;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (!IsColumnHidden(c) && GetCellText(row, c) == text) return true;
  }
  return false;
}

TRect NClub::ListRowClickRect(int row) {
  if (row < 0 || row >= GetRowCount()) return TRect();
  if (row < top_ || row >= top_ + VisibleRows()) {
    EnsureVisible(row);
    Redraw();
  }
  const TRect client = GetClientRect();
  const int y = GetHeaderHeight() + (row - top_) * GetRowHeight();
  return TRect(client.left, y, client.right, std::min(client.bottom, y + GetRowHeight()));
}

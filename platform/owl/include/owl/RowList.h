// What the UI driver asks of a control that is not a list box but whose rows a person
// picks by clicking (a multi-column table): how many rows, which row shows a text, and
// where to click to pick a row. The driver then clicks there, so the control and its
// owner see exactly what a person's click gives.
#pragma once

#include <string>

#include "owl/Geometry.h"

namespace owl {

class RowList {
 public:
  virtual int ListRowCount() const = 0;
  // Whether one of the row's cells shows exactly `text`.
  virtual bool ListRowShows(int row, const std::string& text) const = 0;
  // Scrolls the row into view and returns its rectangle in client coordinates; empty for
  // a row that does not exist.
  virtual TRect ListRowClickRect(int row) = 0;

 protected:
  ~RowList() = default;
};

}  // namespace owl

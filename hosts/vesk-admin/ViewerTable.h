// A viewer's rows as the user reads them in its table: the column titles and the texts of
// every row, for printing and for telling what changed between two looks.
#pragma once

#include <map>
#include <string>
#include <vector>

class NViewer;

namespace vesk::admin {

struct ViewerTable {
  std::vector<std::string> titles;
  // Each row's texts, and a key that stays with the row while it lives: the job id for a
  // job viewer, the label for a printer viewer.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> keys;
};

// Reads the table of `viewer`; columns that show only a picture are left out.
ViewerTable ReadViewerTable(NViewer& viewer);

// The table aligned in columns under its titles.
std::string FormatViewerTable(const ViewerTable& table);

// What changed from `before` to `after`, one line per row: "+ " a new row, "- " a row gone,
// "~ " a row whose texts changed; each followed by the row's texts joined by two blanks.
std::vector<std::string> TableChanges(const ViewerTable& before, const ViewerTable& after);

}  // namespace vesk::admin

/*
 * Turns a viewer's table into plain text, lays it out for printing and tells two such snapshots
 * apart. Reading fills rows and keys together, so the same index in both means the same row, and
 * comparing relies on that. Formatting needs the titles and rows, while comparing needs the rows
 * and keys and leaves the titles aside.
 */
#include "ViewerTable.h"

#include <algorithm>

#include "AdminText.h"
#include "admin/NClub.h"
#include "viewer/NViewer.h"

namespace vesk::admin {

namespace {

std::string Joined(const std::vector<std::string>& texts) {
  std::string line;
  for (const std::string& t : texts) {
    // A separator goes in only once the line has text, so leading empty texts leave no indent:
    // {"", "a"} gives "a". An empty text further on still gets its separator, so {"a", "", "b"}
    // has four blanks between a and b.
    if (!line.empty()) line += "  ";
    line += t;
  }
  return line;
}

}  // namespace

ViewerTable ReadViewerTable(NViewer& viewer) {
  ViewerTable table;
  NClub* club = viewer.GetTable();
  if (club == nullptr) return table;
  std::vector<int> columns;
  // A column stays when a cell has text or its title is more than blanks. A blank-titled picture
  // column goes, while a titled column with no texts yet stays.
  for (int c = 0; c < club->GetColumnCount(); ++c) {
    bool hasText = false;
    for (int r = 0; r < club->GetRowCount() && !hasText; ++r) {
      hasText = !club->GetCellText(r, c).empty();
    }
    const std::string title = club->GetColumnTitle(c);
    const bool blankTitle = title.find_first_not_of(' ') == std::string::npos;
    if (hasText || !blankTitle) columns.push_back(c);
  }
  // A job is named by its number in commands, so the job table shows it first.
  const bool jobs = viewer.GetItemType() == NVJobs;
  if (jobs) table.titles.push_back("Job");
  for (int c : columns) table.titles.push_back(club->GetColumnTitle(c));
  for (int r = 0; r < club->GetRowCount(); ++r) {
    std::string key;
    if (jobs) {
      unsigned long id = 0;
      // When the number cannot be read the key stays empty, but the row is still added so that
      // rows and keys keep equal lengths.
      if (viewer.GetJobID(&id, r) == kNVOk) key = std::to_string(id);
    } else {
      char label[1028] = "";
      if (viewer.GetName(label, sizeof label, r) == kNVOk) key = label;
    }
    std::vector<std::string> row;
    if (jobs) row.push_back(key);
    for (int c : columns) row.push_back(club->GetCellText(r, c));
    table.rows.push_back(std::move(row));
    table.keys.push_back(key);
  }
  return table;
}

std::string FormatViewerTable(const ViewerTable& table) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> titles;
  for (const std::string& t : table.titles) {
    std::string upper = t;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    titles.push_back(upper);
  }
  rows.push_back(titles);
  for (const auto& row : table.rows) rows.push_back(row);
  return Columns(rows, 2);
}

std::vector<std::string> TableChanges(const ViewerTable& before, const ViewerTable& after) {
  std::vector<std::string> lines;
  std::map<std::string, size_t> old;
  // If a key occurs twice the later row wins: keys 7, 8, 7 leave 7 pointing at row 2.
  for (size_t i = 0; i < before.keys.size(); ++i) old[before.keys[i]] = i;
  std::map<std::string, bool> seen;
  for (size_t i = 0; i < after.keys.size(); ++i) {
    seen[after.keys[i]] = true;
    auto found = old.find(after.keys[i]);
    if (found == old.end()) {
      lines.push_back("+ " + Joined(after.rows[i]));
    } else if (before.rows[found->second] != after.rows[i]) {
      lines.push_back("~ " + Joined(after.rows[i]));
    }
  }
  // Rows that are gone come after the new and changed ones, in their old order.
  for (size_t i = 0; i < before.keys.size(); ++i) {
    if (!seen.count(before.keys[i])) lines.push_back("- " + Joined(before.rows[i]));
  }
  return lines;
}

}  // namespace vesk::admin

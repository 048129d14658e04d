/*
 * Collects what a command reports and writes it in the run's output format. In text mode the calls
 * write to the stream at once; otherwise they fill Parts, which holds the JSON object and the flat
 * rows side by side, and End prints one of the two. The format is asked for anew in each call, so
 * it must stay the same from the first call to End. A Report destroyed without End prints nothing
 * in the JSON and tab forms.
 */
#include "Report.h"

#include <nlohmann/json.hpp>

#include "AdminText.h"
#include "CommandLine.h"

namespace vesk::admin {

namespace {

// One flag for the whole process, not one per Report, so it outlives the Report that set it.
bool& EndedFlag() {
  static bool ended = false;
  return ended;
}

}  // namespace

// Both forms are filled whichever one End will print. `count` counts calls, not rows: a table of
// ten rows adds 1.
struct Report::Parts {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;  // key, cells
  size_t count = 0;
};

Report::Report(std::ostream& out) : out_(out), parts_(std::make_unique<Parts>()) {}
// Defined here because unique_ptr needs the complete Parts to delete it.
Report::~Report() = default;

// "Spool limit (limit1)" gives "spoolLimit": the space sets `upper`, the next letter takes it, and
// the bracketed part is dropped. Labels that differ only in brackets therefore share one key.
std::string CamelCase(const std::string& label) {
  std::string out;
  bool upper = false;
  int depth = 0;  // a part in brackets is a remark for people
  for (char c : label) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth > 0 || c == ')') continue;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) {
      // Separators before the first kept character must not capitalise it.
      upper = !out.empty();
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c;
    upper = false;
  }
  return out;
}

void Report::Line(const std::string& text) {
  if (TheOutputFormat() == OutputFormat::kText) out_ << text << "\n";
}

void Report::Value(const std::string& key, const std::string& value, const std::string& line) {
  if (TheOutputFormat() == OutputFormat::kText) {
    if (!line.empty()) out_ << line << "\n";
    return;
  }
  // A repeated key replaces the JSON member, while the tab rows keep both values.
  parts_->json[key] = value;
  parts_->rows.push_back({key, {value}});
  ++parts_->count;
}

void Report::Fields(const std::string& key, const std::vector<std::vector<std::string>>& rows,
                    size_t indent) {
  if (TheOutputFormat() == OutputFormat::kText) {
    out_ << Columns(rows, indent);
    return;
  }
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  std::string label;
  for (const std::vector<std::string>& row : rows) {
    if (row.empty()) continue;
    const std::string value = row.size() > 1 ? row[1] : "";
    // Values "1", "2", "3" under one label become ["1","2","3"]; only the first continuation wraps
    // the existing text in an array.
    if (row[0].empty() && !label.empty()) {
      // A row without a label goes on with the one above: the value becomes a list.
      nlohmann::ordered_json& slot = fields[CamelCase(label)];
      if (!slot.is_array()) slot = nlohmann::ordered_json::array({slot});
      slot.push_back(value);
    } else {
      label = row[0];
      fields[CamelCase(label)] = value;
    }
    // `label` still holds the last one given, so a continuation row repeats it and can be read
    // alone.
    parts_->rows.push_back({key, {label, value}});
  }
  parts_->json[key] = std::move(fields);
  ++parts_->count;
}

void Report::Table(const std::string& key, const std::vector<std::vector<std::string>>& rows,
                   size_t indent) {
  if (TheOutputFormat() == OutputFormat::kText) {
    if (rows.size() > 1) out_ << Columns(rows, indent);
    return;
  }
  Data(key, rows);
}

void Report::Data(const std::string& key, const std::vector<std::vector<std::string>>& rows) {
  // Without even a header no member is written; a header alone gives an empty array.
  if (TheOutputFormat() == OutputFormat::kText || rows.empty()) return;
  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (size_t i = 1; i < rows.size(); ++i) {
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    for (size_t c = 0; c < rows[0].size(); ++c) {
      // Short rows are filled up with empty text. Cells beyond the header are left out here but
      // stay in the tab rows.
      row[CamelCase(rows[0][c])] = c < rows[i].size() ? rows[i][c] : "";
    }
    table.push_back(std::move(row));
    parts_->rows.push_back({key, rows[i]});
  }
  parts_->json[key] = std::move(table);
  ++parts_->count;
}

void Report::End() {
  // Set in text mode too, although nothing is printed here then.
  EndedFlag() = true;
  if (TheOutputFormat() == OutputFormat::kJson) {
    out_ << parts_->json.dump(2) << "\n";
  } else if (TheOutputFormat() == OutputFormat::kTabs) {
    // The queue listing has two parts, so its rows read "queues", tab, name, tab, interval. With a
    // single part the first cell starts the line, without a tab.
    const bool keyed = parts_->count > 1;
    for (const auto& [key, cells] : parts_->rows) {
      std::string line = keyed ? key : "";
      for (size_t i = 0; i < cells.size(); ++i) {
        std::string cell = cells[i];
        for (char& c : cell) c = c == '\t' || c == '\n' ? ' ' : c;  // one row, its own fields
        line += (keyed || i > 0 ? "\t" : "") + cell;
      }
      out_ << line << "\n";
    }
  }
}

bool ReportEnded() { return EndedFlag(); }
void SetReportEnded(bool ended) { EndedFlag() = ended; }

}  // namespace vesk::admin

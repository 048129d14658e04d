// What a show or listing command prints, in the run's output format (--json, --tsv): the
// same calls give the aligned text for people, one JSON object for programs, or
// tab-separated rows without a header for scripts.
//
// The JSON object has one member per call, in order: a value's text, a field list's
// object (each label in camel case: "Pages printed" is "pagesPrinted"), a table's array of
// objects (keyed by its header so). Tab-separated rows are a field's label and value, or a
// table's cells; when the report has several parts each row starts with the part's key.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::admin {

class Report {
 public:
  explicit Report(std::ostream& out);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // A line of the text only: a heading or a remark.
  void Line(const std::string& text);
  // A named value: in the text only as `line` (nothing when it is empty).
  void Value(const std::string& key, const std::string& value, const std::string& line = "");
  // {label, value} rows: in the text aligned, `indent` spaces in.
  void Fields(const std::string& key, const std::vector<std::vector<std::string>>& rows,
              size_t indent = 2);
  // rows[0] is the header: in the text with it, aligned.
  void Table(const std::string& key, const std::vector<std::vector<std::string>>& rows,
             size_t indent = 2);
  // rows[0] is the header: for --json and --tsv only, the text says it in its own way.
  void Data(const std::string& key, const std::vector<std::vector<std::string>>& rows);
  // Prints the JSON object or the rows; the text has gone out as it came.
  void End();

 private:
  struct Parts;
  std::ostream& out_;
  std::unique_ptr<Parts> parts_;
};

// "Pages printed" -> "pagesPrinted"; "DIRECTORY OBJECT" -> "directoryObject".
std::string CamelCase(const std::string& label);

// Whether a Report has ended since the last reset: a command that printed none has no
// --json or --tsv form.
bool ReportEnded();
void SetReportEnded(bool ended);

}  // namespace vesk::admin

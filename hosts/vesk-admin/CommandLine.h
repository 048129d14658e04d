// What every command of the administrator host shares: its usage errors, finding the
// command word among the options, reporting a refused call and turning what a command
// throws into its exit status.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printsvc/CvDPTypes.h"

namespace vesk::admin {

// A wrong command line; reported with exit status kExitUsage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name that matches no object: the command line is well formed, the world refuses it,
// so it is reported with exit status kExitFailed.
class NotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's line as the grammar took it: the world options, the command word with the
// words after it, and the command's own options in the order given.
struct CommandLineWords {
  std::string world;
  std::string state;
  std::string ipp;  // --ipp: the print server whose printers and jobs the command reads
  std::vector<std::string> words;  // the command word and its arguments
  std::vector<std::pair<std::string, std::string>> options;  // {"--png", FILE}; a flag has ""
  // The clauses after the arguments of a form that takes them: {"on", OBJECT, CLASS}, in
  // order; their words are checked, their optional words may be missing.
  std::vector<std::vector<std::string>> clauses;

  bool Has(std::string_view option) const;
  // The value given last for `option`; "" when it is not given.
  std::string Value(std::string_view option) const;
};

// Whether failures are reported with their details (--verbose): the status, the error
// word, the line and the module of the accessor's error record.
void SetVerbose(bool verbose);
bool Verbose();

// How listing commands print (--json, --tsv): aligned text with headers for people, one JSON
// value of a fixed shape per command, or tab-separated fields without a header.
enum class OutputFormat { kText, kJson, kTabs };
void SetOutputFormat(OutputFormat format);
OutputFormat TheOutputFormat();

// Throws std::runtime_error for a refused call: the library's text for the accessor's
// error record, then `what` failed, then the details when Verbose(), else where to find them.
[[noreturn]] void ThrowCallFailure(AccessorRef_T accessor, std::string_view what, int32_t status);
// What the library's error text leaves to the error word's number where a user can act on
// it (": not supported by the print server" for an operation a print server has none for);
// empty for every other word.
std::string ErrorWordHint(AccessorRef_T accessor);

// The same for a wrapper that keeps no status: "`what` could not be read".
[[noreturn]] void ThrowUnreadable(AccessorRef_T accessor, std::string_view what);

// The one of `valid` that `given` names, compared without regard to letter case, in the
// spelling of `valid`. Otherwise throws NotFoundError: "GIVEN is not WHAT (one of: A, B)".
std::string ChooseFrom(const std::vector<std::string>& valid, const std::string& given,
                       const std::string& what);

// The longest word of a command line, in the 16-bit units the library keeps a text in: a
// text value's length in bytes, its terminator included, is a 16-bit count.
inline constexpr size_t kMaxWordUnits = 32766;

// The 16-bit units the UTF-8 `word` takes (a byte that starts no character counts as one).
size_t WordUnits(std::string_view word);

// Throws UsageError for a word of `args` longer than kMaxWordUnits, naming its position.
void CheckWordLengths(const std::vector<std::string>& args);

// `message` with every word longer than 4096 bytes cut to its start and its length, so
// a refused long value is not printed back whole.
std::string ShortenForMessage(std::string_view message);

// Runs a command and reports what it throws as "vesk-admin: COMMAND: what": a UsageError
// gives kExitUsage, any other exception kExitFailed. Otherwise the command's own status.
int RunReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int()>& body);

}  // namespace vesk::admin

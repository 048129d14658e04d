/*
 * Holds what the host's commands share: lookups in a line's options, the process-wide verbose and
 * format settings, and the path from a failure to a message and an exit code. ThrowCallFailure and
 * ThrowUnreadable build a message from the accessor's error record and throw it;
 * RunReportingErrors catches what its body throws, shortens it, prints it and picks the code. The
 * verbose flag is read while the message is built, so it has to be set before the failure.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "AdminCommands.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "printsvc/CvDPErrors.h"
#include "win/MessageBox.h"

namespace vesk::admin {

bool CommandLineWords::Has(std::string_view option) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const auto& given) { return given.first == option; });
}

// The last one given wins: after "--state a --state b" the result is b. An absent option and one
// with an empty value both give an empty text; Has tells them apart.
std::string CommandLineWords::Value(std::string_view option) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->first == option) return it->second;
  }
  return {};
}

namespace {

bool& VerboseFlag() {
  static bool verbose = false;
  return verbose;
}

// The library's own words for the accessor's error record. They live in the resource
// module: it is started for them when no one has, a failure being the only time they are
// needed.
std::string LibraryText(AccessorRef_T accessor) {
  const bool start = !TheModuleState().started;
  if (start) {
    MessageBoxResponder previous = SetMessageBoxResponder(ConsoleMessageBoxResponder);
    if (previous) SetMessageBoxResponder(std::move(previous));
  }
  const bool started = start && VeskModuleStartUp(nullptr) != 0;
  char* text = nullptr;
  // Runs only while the module is up, whether from before or started just now. If the start
  // failed, text stays null and the result is empty.
  if (!start || started) CreateErrorStringFromLibError(accessor, &text);
  // Undoes only this function's own start; a module that was already running is left so.
  if (started) VeskModuleShutDown();
  std::string words = text != nullptr ? text : "";
  MyFree(text);
  return words;
}

// status must end in ", " because it stands directly before "error word": status 5 gives " [status
// 5, error word 0x...". The exception is a plain runtime_error, which RunReportingErrors turns
// into kExitFailed.
[[noreturn]] void ThrowFailure(AccessorRef_T accessor, const std::string& failed,
                               const std::string& status) {
  const char* module = accessor->moduleName != nullptr && accessor->moduleName[0] != '\0'
                           ? accessor->moduleName
                           : "no module";
  std::string message = LibraryText(accessor);
  message += (message.empty() ? "" : ": ") + failed + ErrorWordHint(accessor);
  if (Verbose()) {
    char details[160];
    std::snprintf(details, sizeof details, " [%serror word 0x%X, line %u, %s]", status.c_str(),
                  accessor->errorWord, accessor->line, module);
    message += details;
  } else {
    message += " (--verbose shows the details)";
  }
  throw std::runtime_error(message);
}

}  // namespace

OutputFormat& FormatSlot() {
  static OutputFormat format = OutputFormat::kText;
  return format;
}

void SetVerbose(bool verbose) { VerboseFlag() = verbose; }
void SetOutputFormat(OutputFormat format) { FormatSlot() = format; }
OutputFormat TheOutputFormat() { return FormatSlot(); }
bool Verbose() { return VerboseFlag(); }

std::string ErrorWordHint(AccessorRef_T accessor) {
  return accessor->errorWord == kCvDPErrNotSupported ? ": not supported by the print server" : "";
}

void ThrowCallFailure(AccessorRef_T accessor, std::string_view what, int32_t status) {
  ThrowFailure(accessor, std::string(what) + " failed",
               "status " + std::to_string(status) + ", ");
}

void ThrowUnreadable(AccessorRef_T accessor, std::string_view what) {
  ThrowFailure(accessor, std::string(what) + " could not be read", "");
}

// Ignores the case of ASCII letters only and returns the spelling in valid, so "READER" gives
// "reader" if that is the choice. Other bytes must match exactly.
std::string ChooseFrom(const std::vector<std::string>& valid, const std::string& given,
                       const std::string& what) {
  auto lower = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  };
  for (const std::string& choice : valid) {
    if (lower(choice) == lower(given)) return choice;
  }
  std::string list;
  for (const std::string& choice : valid) list += (list.empty() ? "" : ", ") + choice;
  throw NotFoundError(given + " is not " + what + " (" +
                      (valid.empty() ? std::string("there are none") : "one of: " + list) + ")");
}

size_t WordUnits(std::string_view word) {
  size_t units = 0;
  for (unsigned char c : word) {
    if ((c & 0xC0) == 0x80) continue;  // continues a character already counted
    units += c >= 0xF0 && c <= 0xF4 ? 2 : 1;  // four-byte characters take a surrogate pair
  }
  return units;
}

void CheckWordLengths(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    // Counting bytes first keeps the count of a huge word from walking all of it twice.
    if (args[i].size() <= kMaxWordUnits) continue;
    // Well-formed UTF-8 has no more units than bytes, so only words over the limit in bytes get
    // here. Many still pass: a three-byte character is one unit.
    const size_t units = WordUnits(args[i]);
    if (units > kMaxWordUnits) {
      throw UsageError("word " + std::to_string(i + 1) + " of the command line is " + std::to_string(units) +
                       " characters long; a value may have at most " + std::to_string(kMaxWordUnits));
    }
  }
}

std::string ShortenForMessage(std::string_view message) {
  // Long enough for any file path, so a message still names the file it is about.
  constexpr size_t kLongest = 4096;
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    size_t end = message.find_first_of(" \n\"", i);
    if (end == std::string_view::npos) end = message.size();
    if (end == i) {
      out += message[i++];
      continue;
    }
    std::string_view word = message.substr(i, end - i);
    if (word.size() > kLongest) {
      // Backs up to the start of a character: if one fills bytes 62 to 64, the cut moves from 64
      // to 62 and leaves it out whole.
      size_t cut = 64;
      while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
      out += std::string(word.substr(0, cut)) + "...(" + std::to_string(word.size()) +
             " bytes)";
    } else {
      out += word;
    }
    i = end;
  }
  return out;
}

// The body's own result is returned unchanged. Exceptions not derived from std::exception pass
// through to the caller.
int RunReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    err << "vesk-admin: " << command << ": " << ShortenForMessage(e.what()) << "\nsee 'vesk-admin help "
        << command << "'\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "vesk-admin: " << command << ": " << ShortenForMessage(e.what()) << "\n";
    return kExitFailed;
  }
}

}  // namespace vesk::admin

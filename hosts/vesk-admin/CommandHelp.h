// The administrator host's command table and what is made from it: the help, the help of
// one command, the bash completion and the manual page. A command family is registered
// with one line of the table (AdminCommands.cpp); its rows of usage and summary live in
// its own file, so the help, the completion and the manual cannot drift from it.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"

namespace vesk::admin {

using CommandRows = std::vector<std::vector<std::string>>;  // {usage, summary} each

// An option of a command family, as the grammar takes it after the command word.
struct CommandOption {
  std::string name;                  // "--png"
  std::string value;                 // what it takes ("FILE", "N"); empty for a flag
  std::vector<std::string> choices;  // the values it accepts, when they are a few words
  long long least = 0, most = 0;     // the range of a number (most > least), else any text
};

// What a word of a command line must be, by its name in the arguments: a number from
// `least` to `most`, or one of `choices`.
struct ArgumentCheck {
  std::string name;  // "TYPE"
  long long least = 0, most = 0;
  std::vector<std::string> choices = {};
};

// A change that may follow a command's arguments, repeated ("on OBJECT [CLASS [EVENT]]").
struct CommandClause {
  std::vector<std::string> words;  // the words that start it: {"on", "off"}
  std::string arguments;           // the words after it, read as a verb's arguments
  std::string summary;
};

// One form of a command: its word and second word, the words that follow and the options
// it takes. The grammar, the help, the completion and the manual are made from these.
//   arguments: "PRINTER NAME"; [WORD] may be left out, [A B] both or neither, WORD...
//   and [WORD...] take any number more. A word of lower-case letters stands for itself.
struct CommandVerb {
  std::string command;             // "queues"
  std::vector<std::string> words;  // the second words of this form ({} for none): {"add"}
  std::string arguments;
  std::string summary;
  std::vector<std::string> options = {};  // the family's options this form takes
  std::vector<std::pair<std::string, std::string>> aliases = {};  // {old word, word}
  std::string optionsText = {};  // how the options read in its usage, else "[--NAME VALUE]"
  std::vector<CommandClause> clauses = {};  // with them, the last argument stands for them
  std::vector<ArgumentCheck> checks = {};  // arguments (also of the clauses) with their values
  CommandRows notes = {};  // rows that explain it, shown after its command's forms
};

struct CommandFamily {
  std::vector<std::string> words;  // the command words the family answers, e.g. spool, queues
  bool usesWorld;                  // whether it reads the world (takes --world and --state)
  // Runs a line the grammar gave to one of the family's forms.
  std::optional<int> (*run)(const CommandLineWords& line, std::ostream& out, std::ostream& err);
  std::vector<CommandVerb> (*verbs)();     // its forms, in the order the help lists them
  std::vector<CommandOption> options = {};  // the options its forms name
  // Whether a line of the family can run on a print server (--ipp); null: none can, its
  // forms are the world's own.
  bool (*onServer)(const CommandLineWords& line) = nullptr;
};

// The usage of a form: "queues add PRINTER QUEUE SECONDS".
std::string VerbUsage(const CommandFamily& family, const CommandVerb& verb);

// The help rows of a form: its usage and summary, then one per clause.
CommandRows VerbRows(const CommandFamily& family, const CommandVerb& verb);

// The options every command takes, anywhere on the line.
const CommandRows& GlobalOptionRows();

// The whole help (`only` empty), the help of a command ("attr") or of one of its forms
// ("attr get"), laid out within 80 columns. nullopt for words no form answers.
std::optional<std::string> HelpText(const std::vector<CommandFamily>& table,
                                    std::string_view only);

// A bash completion script: command words, then each command's second words, and the
// options of the command (and second word) before the cursor.
std::string BashCompletion(const std::vector<CommandFamily>& table);

// The manual page vesk-admin(1) in roff.
std::string ManPage(const std::vector<CommandFamily>& table, std::string_view version);

// `text` broken into lines of at most `width` columns: the first starts at `firstColumn`
// (the caller places it), every later one is indented by `indent` spaces.
std::string Wrapped(std::string_view text, size_t firstColumn, size_t indent, size_t width);

}  // namespace vesk::admin

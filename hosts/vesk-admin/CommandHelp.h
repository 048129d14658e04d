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

struct CommandFamily {
  std::vector<std::string> words;  // the command words the family answers, e.g. spool, queues
  bool usesWorld;                  // whether it reads the world (takes --world and --state)
  // Runs the line; nullopt when the line is one for another family of the same word.
  std::optional<int> (*run)(const CommandLineWords& line, std::ostream& out, std::ostream& err);
  CommandRows (*rows)();
  std::vector<CommandOption> options = {};  // the family's own options
  bool takesWords = true;                   // whether words follow the command word
};

// The options every command takes, anywhere on the line.
const CommandRows& GlobalOptionRows();

// The whole help (`only` empty), or the rows of the family whose words include `only`,
// laid out within 80 columns. nullopt for a word no family answers.
std::optional<std::string> HelpText(const std::vector<CommandFamily>& table,
                                    std::string_view only);

// A bash completion script: command words, then each family's sub-commands (the words
// after the command word in its usage rows), and the global options.
std::string BashCompletion(const std::vector<CommandFamily>& table);

// The manual page vesk-admin(1) in roff.
std::string ManPage(const std::vector<CommandFamily>& table, std::string_view version);

// `text` broken into lines of at most `width` columns: the first starts at `firstColumn`
// (the caller places it), every later one is indented by `indent` spaces.
std::string Wrapped(std::string_view text, size_t firstColumn, size_t indent, size_t width);

}  // namespace vesk::admin

// The administrator host's grammar, made with CLI11 from the command table: the options of
// the whole run (anywhere on the line), one sub-command per command word with the options
// of its forms, one sub-command of that per second word ("attr get"), "help [COMMAND
// [WORD]]", and "--", after which every word is the command's own. The words after them are
// checked against the form's arguments: their number, the words that stand for themselves,
// the numbers, and the clauses that follow.
#pragma once

#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

namespace vesk::admin {

// What a command line asks for.
struct ParsedRun {
  // Set when the line is wrong: the message, and the command it was given to (if any).
  std::string error;
  std::string command;  // the command word ("overview" when none is given)
  std::string verb;     // its second word, when it has one (an old word given as the new one)
  const CommandFamily* family = nullptr;  // the family whose form the line is
  bool helpWord = false;        // "help [COMMAND]"
  std::string helpTopic;        // "COMMAND [WORD]" named after "help" or given --help
  bool help = false, version = false, reset = false, verbose = false;
  OutputFormat format = OutputFormat::kText;
  CommandLineWords line;  // the command word, its words and its options
};

// Parses `args` (the program name left out) by the grammar of `table`.
ParsedRun ParseCommandLine(const std::vector<CommandFamily>& table,
                           const std::vector<std::string>& args);

}  // namespace vesk::admin

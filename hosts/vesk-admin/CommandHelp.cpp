/*
 * Turns the table of command families into text for the user: terminal help, a bash completion
 * script and a roff manual page. A family's forms are fetched through its verbs() function and
 * become rows of usage and summary in VerbUsage, VerbRows and FamilyRows; HelpText lays those rows
 * out in two columns, while ManPage escapes them for roff. BashCompletion reads the forms
 * directly, collects branches of shell case statements and splices them into a fixed script at the
 * end. The table is only read, so the functions can be called in any order.
 */
#include "CommandHelp.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace vesk::admin {

namespace {

// Widths are counted in code points, not bytes. Summaries start at column 34 and so have 46
// columns; a usage shares their line only up to 30 code points, since two spaces go before it and
// at least two after it.
constexpr size_t kWidth = 80;
constexpr size_t kSummaryColumn = 34;

// Counts the bytes that do not continue a UTF-8 character, that is, those not of the form
// 10xxxxxx: "é" is the bytes C3 A9 and counts once. A plain byte count would misplace the summary
// column.
size_t CodePoints(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Splits at runs of white space, so leading and repeated blanks vanish and no word returned is
// empty. Callers rely on that: ChoiceCases takes slot.front() without a check, and Rows has to put
// a usage's indent back itself.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Rows laid out as "  USAGE  SUMMARY", the summary in its own column and wrapped; a usage
// too long for the column gets a line of its own.
std::string Rows(const CommandRows& rows) {
  std::string out;
  for (const std::vector<std::string>& row : rows) {
    const std::string& usage = row[0];
    const std::string summary = row.size() > 1 ? row[1] : "";
    std::string line = "  " + usage;
    // A usage of 30 code points makes the sum 34 and stays on the line; one of 31 gets its own.
    // The test also keeps the unsigned subtraction for the padding below from wrapping round.
    if (CodePoints(line) + 2 > kSummaryColumn) {
      const size_t lead = 2 + usage.find_first_not_of(' ');  // an explaining row is indented
      out += std::string(lead, ' ') + Wrapped(usage, lead, lead + 4, kWidth) + "\n";
      // The emptied line makes the padding below a full 34 spaces, and lets a row without a
      // summary end here without a blank line.
      line.clear();
    }
    if (summary.empty()) {
      if (!line.empty()) out += line + "\n";
      continue;
    }
    line += std::string(kSummaryColumn - CodePoints(line), ' ');
    out += line + Wrapped(summary, kSummaryColumn, kSummaryColumn, kWidth) + "\n";
  }
  return out;
}

// The separator is left out while the result is still empty, so empty words at the front leave
// none behind: "" and "a" joined by "|" give "a".
std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : between) + w;
  return text;
}

// Whether bash may take `word` as it stands in a list of words to complete.
bool PlainWord(const std::string& word) {
  return !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                              std::string::npos;
}

// The completion cases of a form's arguments that take one of a few words: each matches
// "POSITION: COMMAND WORD ..." (the words before the cursor that are not options) and
// offers the argument's values. The words before it may be any word, except one that stands
// for itself ("set" in "NAME set FIELD VALUE"); an argument after an optional or repeating
// one has no fixed position and is left to the shell.
std::string ChoiceCases(const CommandVerb& verb) {
  std::string cases;
  std::vector<std::vector<std::string>> before;  // the words each earlier position may be
  before.push_back({verb.command});
  // A form without second words adds no position, so its first argument is at position 1 instead
  // of 2.
  if (!verb.words.empty()) before.push_back(verb.words);
  for (std::string slot : Words(verb.arguments)) {
    if (slot.front() == '[' || slot.ends_with("...") || slot.ends_with("]")) break;
    // A check is found by the argument's whole name. One that holds only a number range has no
    // choices and yields no case.
    const auto check = std::find_if(verb.checks.begin(), verb.checks.end(),
                                    [&](const ArgumentCheck& c) { return c.name == slot; });
    if (check != verb.checks.end() && !check->choices.empty()) {
      std::vector<std::string> values;
      for (const std::string& value : check->choices) {
        // Values with other characters, such as a space or a quote, are dropped, because the list
        // is written into a double-quoted shell string that is later split into words. If no value
        // is left, no case is written below.
        if (PlainWord(value)) values.push_back(value);
      }
      // Every combination of the earlier words, as "3: acl add "*.
      std::vector<std::string> patterns{"\"" + std::to_string(before.size()) + ":"};
      // before.size() is the number of words already typed, which is what the script's position
      // counter holds. For "acl", "add" and one free word the pattern grows from "3: to "3: acl to
      // "3: acl add to "3: acl add "*" with the star outside the quotes, so that the shell takes
      // it as a wildcard.
      for (const std::vector<std::string>& position : before) {
        std::vector<std::string> longer;
        for (const std::string& pattern : patterns) {
          if (position.empty()) {
            longer.push_back(pattern + " \"*\"");
            continue;
          }
          // Alternatives multiply the patterns: two second words followed by a slot of two literal
          // words give four.
          for (const std::string& word : position) longer.push_back(pattern + " " + word);
        }
        patterns = std::move(longer);
      }
      for (std::string& pattern : patterns) {
        // Closes the open quote. After a wild word this leaves an empty pair of quotes behind the
        // star, which is what the next step cuts off.
        pattern += "\"";
        // A pattern that ends in a wild word ends there.
        if (pattern.ends_with("\"*\"\"")) pattern.resize(pattern.size() - 2);
      }
      if (!values.empty()) cases += "      " + Joined(patterns, "|") + ") words=\"" + Joined(values, " ") + "\" ;;\n";
    }
    std::vector<std::string> itself;
    // A slot such as on|off holds literal words, and both become possible at that position. A slot
    // with any other character, such as an upper-case letter, leaves the list empty.
    if (slot.find_first_not_of("abcdefghijklmnopqrstuvwxyz|") == std::string::npos) {
      std::istringstream parts(slot);
      for (std::string part; std::getline(parts, part, '|');) itself.push_back(part);
    }
    before.push_back(itself);  // empty: any word
  }
  return cases;
}

// Compares the typed word with the form's own second words first, then with its old ones. With the
// words {"remove"}, an alias {"delete", "remove"} makes the form answer "delete" too.
bool Answers(const CommandVerb& verb, std::string_view word) {
  if (std::find(verb.words.begin(), verb.words.end(), word) != verb.words.end()) return true;
  // An old second word; an old third word ("broker methods B delete") is not one.
  return std::any_of(verb.aliases.begin(), verb.aliases.end(), [&](const auto& alias) {
    return alias.first == word &&
           std::find(verb.words.begin(), verb.words.end(), alias.second) != verb.words.end();
  });
}

// The rows of a family's forms of `command` (every command when empty) and of its second
// word `word` (every form when empty): each form's rows, and after the forms of a command
// the notes they carry, each once.
CommandRows FamilyRows(const CommandFamily& family, std::string_view command,
                       std::string_view word) {
  // Notes are held back until the command changes or the family ends, so forms that share a note
  // show it once, after the last of them. This needs the forms of a command to stand next to each
  // other in verbs(); a split group would show its notes once per part.
  CommandRows rows, notes;
  std::string current;
  auto flushNotes = [&]() {
    for (std::vector<std::string>& note : notes) rows.push_back(std::move(note));
    // The notes have been moved from, so the list must be emptied before the next command's notes
    // are compared with it.
    notes.clear();
  };
  for (const CommandVerb& verb : family.verbs()) {
    if (!command.empty() && verb.command != command) continue;
    if (!word.empty() && !Answers(verb, word)) continue;
    if (verb.command != current) flushNotes();
    current = verb.command;
    for (std::vector<std::string>& row : VerbRows(family, verb)) rows.push_back(std::move(row));
    for (const std::vector<std::string>& note : verb.notes) {
      if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
    }
  }
  flushNotes();
  return rows;
}

// A backslash starts an escape in roff, and a plain hyphen may be set as a typographic one, so
// "--json" becomes "\-\-json" and a backslash becomes "\e".
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line that starts with a period or an apostrophe would be read as a roff request; the
  // zero-width \& in front makes it text. Only the first character is looked at, so this serves
  // text of a single line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

// Places words greedily. With width 80 and column 75, a word of four ends at 80 and stays, while
// one of five moves to the next line. A word longer than the line is not split but runs over the
// width. The result has no final line break and leaves out the first line's indent.
std::string Wrapped(std::string_view text, size_t firstColumn, size_t indent, size_t width) {
  std::string out;
  size_t column = firstColumn;
  bool first = true;
  for (const std::string& word : Words(text)) {
    const size_t length = CodePoints(word);
    if (!first && column + 1 + length > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      // Marks the start of a line, so that the word goes in without a space before it.
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += length;
    first = false;
  }
  return out;
}

// optionsText replaces the generated option part as a whole. Otherwise each name is looked up in
// the family's options: one with the choices a and b reads [--name a|b], one with a value [--name
// VALUE], a flag [--name]. A name the family does not define adds nothing.
std::string VerbUsage(const CommandFamily& family, const CommandVerb& verb) {
  std::string usage = verb.command;
  if (!verb.words.empty()) usage += " " + Joined(verb.words, "|");
  if (!verb.arguments.empty()) usage += " " + verb.arguments;
  if (!verb.optionsText.empty()) return usage + " " + verb.optionsText;
  for (const std::string& name : verb.options) {
    for (const CommandOption& option : family.options) {
      if (option.name != name) continue;
      const std::string value = option.choices.empty() ? option.value : Joined(option.choices, "|");
      usage += " [" + name + (value.empty() ? "" : " " + value) + "]";
    }
  }
  return usage;
}

// The two blanks before a clause's words are meant for Rows, which turns them into a deeper indent
// under the form the clause belongs to.
CommandRows VerbRows(const CommandFamily& family, const CommandVerb& verb) {
  CommandRows rows{{VerbUsage(family, verb), verb.summary}};
  for (const CommandClause& clause : verb.clauses) {
    rows.push_back({"  " + Joined(clause.words, "|") + " " + clause.arguments, clause.summary});
  }
  return rows;
}

// The first column is data as well as text: BashCompletion offers each word in it that starts with
// a hyphen, so a value's name must not start with one. The rows are built on the first call and
// kept until the program ends, so the reference stays valid.
const CommandRows& GlobalOptionRows() {
  static const CommandRows rows{
      {"--world FILE", "the world to start from while no state file exists"},
      {"--state FILE", "the saved world, where changes go (default: "
                       "$XDG_STATE_HOME/vesk/world.json)"},
      {"--reset", "discard the saved world and start again from --world"},
      {"--ipp URI", "the printers and jobs of the print server at URI (ipp://HOST:PORT/): "
                    "printers, printer NAME, jobs and job run there, nothing is saved, and the "
                    "other commands are refused"},
      {"-v, --verbose", "show the details of a failure: status, error word, line, module"},
      {"--json", "print what a show or listing command shows as one JSON object"},
      {"--tsv", "print it as tab-separated fields without a header"},
      {"--", "every later word is a value, even one that starts with -"},
      {"-h, --help", "show the help, or with a command its own"},
      {"--version", "show the version"}};
  return rows;
}

std::optional<std::string> HelpText(const std::vector<CommandFamily>& table,
                                    std::string_view only) {
  std::string out;
  if (only.empty()) {
    out += "Usage: vesk-admin [OPTIONS] [COMMAND [ARGUMENTS]]\n\n"
           "Shows and changes the print service's directory objects, printer agents,\n"
           "managers and brokers. The options may stand anywhere on the line.\n\n"
           "Commands:\n";
    for (const CommandFamily& family : table) out += Rows(FamilyRows(family, "", ""));
    out += "\nOptions:\n" + Rows(GlobalOptionRows());
    out += "\n'vesk-admin help COMMAND' shows one command. Exit status: 0 done, 1 the\n"
           "service or the world refused, 2 the command line is wrong.\n";
    return out;
  }
  // "attr" or "attr get".
  const size_t space = only.find(' ');
  // Without a space, substr runs to npos and takes the whole text as the command. Everything after
  // the first space is the second word, so "attr get x" looks for a form named "get x".
  const std::string_view command = only.substr(0, space);
  const std::string_view word = space == std::string_view::npos ? "" : only.substr(space + 1);
  CommandRows rows;
  bool usesWorld = false;
  for (const CommandFamily& family : table) {
    if (std::find(family.words.begin(), family.words.end(), command) == family.words.end()) {
      continue;
    }
    // Several families may answer one command word, so their rows are collected before printing. A
    // family that knows the command but has no form for the second word gives no rows, and then
    // does not bring in the global options either.
    CommandRows own = FamilyRows(family, command, word);
    usesWorld = usesWorld || (family.usesWorld && !own.empty());
    for (std::vector<std::string>& row : own) rows.push_back(std::move(row));
  }
  if (rows.empty()) return std::nullopt;
  out += "Usage:\n" + Rows(rows);
  if (usesWorld) out += "\nOptions:\n" + Rows(GlobalOptionRows());
  return out;
}

// Gathers the branches in one pass over the table, then joins them into the script. The script's
// loop counts the words before the cursor in position, leaving out options and the word after each
// option in valued; the first is command, the second sub, and line keeps them all for the patterns
// of ChoiceCases.
std::string BashCompletion(const std::vector<CommandFamily>& table) {
  // Per command word, over every family that answers it (notify has two).
  std::vector<std::string> order;
  // The map sorts its keys, so order keeps the command words as the table lists them. Second words
  // do come out sorted, from the set.
  std::map<std::string, std::set<std::string>> subs;
  std::set<std::string> valued{"--world", "--state"}, files{"--world", "--state"};
  std::string verbCases, bareCases, choiceCases;
  std::map<std::string, std::vector<std::string>> optionChoices;
  for (const CommandFamily& family : table) {
    for (const std::string& word : family.words) {
      if (!subs.contains(word)) order.push_back(word);
      // Creates the entry even for a command without second words, so that a later family with the
      // same word does not add it to order again.
      subs[word];
    }
    for (const CommandOption& option : family.options) {
      if (!option.value.empty()) valued.insert(option.name);
      if (option.value == "FILE") files.insert(option.name);
      for (const std::string& value : option.choices) {
        if (PlainWord(value)) optionChoices[option.name].push_back(value);
      }
    }
    const std::vector<CommandVerb> verbs = family.verbs();
    // A command used without a second word matches "COMMAND "*: its second words that
    // take no options need a case of their own before it ("dialog list").
    std::set<std::string> bare;
    for (const CommandVerb& verb : verbs) {
      if (verb.words.empty() && !verb.options.empty()) bare.insert(verb.command);
    }
    for (const CommandVerb& verb : verbs) {
      choiceCases += ChoiceCases(verb);
      // Old words from the aliases are left out: help finds a form by them, but completion offers
      // the present words only.
      subs[verb.command].insert(verb.words.begin(), verb.words.end());
      if (verb.options.empty() && (verb.words.empty() || !bare.contains(verb.command))) continue;
      const std::string options =
          verb.options.empty() ? ";;\n" : "options=\"$options " + Joined(verb.options, " ") + "\" ;;\n";
      if (verb.words.empty()) {
        // The script matches "$command $sub", and sub is whatever word came second, so the star
        // lets a first argument stand there. These branches go after verbCases because the shell
        // takes the first one that matches.
        bareCases += "      \"" + verb.command + " \"*) " + options;
        continue;
      }
      std::vector<std::string> patterns;
      for (const std::string& w : verb.words) patterns.push_back("\"" + verb.command + " " + w + "\"");
      verbCases += "      " + Joined(patterns, "|") + ") " + options;
    }
  }
  // cases is spliced in twice: under $command for a command's second word, and under $sub for
  // "help COMMAND", where the command asked about is itself the second word.
  std::string commands, cases;
  for (const std::string& word : order) {
    commands += (commands.empty() ? "" : " ") + word;
    if (!subs[word].empty()) {
      cases += "    " + word + ") words=\"" + Joined({subs[word].begin(), subs[word].end()}, " ") +
               "\" ;;\n";
    }
  }
  std::string options;
  for (const std::vector<std::string>& row : GlobalOptionRows()) {
    for (const std::string& word : Words(row[0])) {
      // "-v, --verbose" gives -v and --verbose, the comma cut off, while a word such as FILE is
      // passed over.
      if (word.starts_with("-")) options += (options.empty() ? "" : " ") + word.substr(0, word.find(','));
    }
  }
  std::string optionValues;
  for (const auto& [name, values] : optionChoices) {
    // The script's branch for file options comes first in the same case, so a second one here
    // would not be reached.
    if (files.contains(name)) continue;
    optionValues += "    " + name + ") COMPREPLY=($(compgen -W \"" + Joined(values, " ") +
                    "\" -- \"$cur\")); return ;;\n";
  }
  // The choice patterns are tried only while words is still empty, so a list of second words takes
  // precedence over an argument's values at the same position.
  return "# bash completion for vesk-admin, made from its command table\n"
         "_vesk_admin() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words=\"\"\n"
         "  case $prev in\n"
         "    " + Joined({files.begin(), files.end()}, "|") +
         ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n" + optionValues +
         "  esac\n"
         "  local i command=\"\" sub=\"\" line=\"\" position=0 options=\"" + options + "\"\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      " + Joined({valued.begin(), valued.end()}, "|") + ") ((i++)) ;;\n"
         "      -*) ;;\n"
         "      *) ((position++)); line=\"$line ${COMP_WORDS[i]}\"\n"
         "         if [[ -z $command ]]; then command=${COMP_WORDS[i]}\n"
         "         elif [[ -z $sub ]]; then sub=${COMP_WORDS[i]}; fi ;;\n"
         "    esac\n"
         "  done\n"
         "  if [[ $cur == -* ]]; then\n"
         "    case \"$command $sub\" in\n" + verbCases + bareCases +
         "    esac\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\")); return\n"
         "  fi\n"
         "  if ((position == 0)); then\n"
         "    words=\"help " + commands + "\"\n"
         "  elif ((position == 1)); then\n"
         "    case $command in\n"
         "    help) words=\"" + commands + "\" ;;\n" + cases +
         "    esac\n"
         "  elif ((position == 2)) && [[ $command == help ]]; then\n"
         "    case $sub in\n" + cases +
         "    esac\n"
         "  fi\n"
         "  # An argument that takes one of a few words, at its position in its form.\n"
         "  if [[ -z $words ]]; then\n"
         "    case \"$position:$line\" in\n" + choiceCases +
         "    esac\n"
         "  fi\n"
         "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "}\n"
         "complete -F _vesk_admin vesk-admin\n";
}

// Text from the table passes through Roff, but the fixed parts carry their escapes already, so a
// hyphen in an option name added to them has to be written as \- by hand.
std::string ManPage(const std::vector<CommandFamily>& table, std::string_view version) {
  std::string out = ".TH VESK-ADMIN 1 \"\" \"vesk " + std::string(version) +
                    "\" \"User Commands\"\n"
                    ".SH NAME\n"
                    "vesk\\-admin \\- administer the print service's objects\n"
                    ".SH SYNOPSIS\n"
                    ".B vesk\\-admin\n"
                    "[\\fIOPTIONS\\fR] [\\fICOMMAND\\fR [\\fIARGUMENTS\\fR]]\n"
                    ".SH DESCRIPTION\n"
                    "Shows and changes the print service's directory objects, printer agents, "
                    "managers and brokers. Without a command it shows the overview.\n"
                    ".SH COMMANDS\n";
  for (const CommandFamily& family : table) {
    for (const std::vector<std::string>& row : FamilyRows(family, "", "")) {
      out += ".TP\n.B " + Roff(row[0]) + "\n" + Roff(row.size() > 1 ? row[1] : "") + "\n";
    }
  }
  out += ".SH OPTIONS\n";
  for (const std::vector<std::string>& row : GlobalOptionRows()) {
    out += ".TP\n.B " + Roff(row[0]) + "\n" + Roff(row[1]) + "\n";
  }
  out += ".SH FILES\n"
         ".TP\n.I $XDG_STATE_HOME/vesk/world.json\n"
         "The saved world (else ~/.local/state/vesk/world.json). Once it exists it is the "
         "world; \\-\\-world only seeds it and \\-\\-reset starts again. A change is saved "
         "under a lock of the file beside it (world.json.lock), all at once, or not at all.\n"
         ".SH \"EXIT STATUS\"\n"
         "0 done; 1 the service or the world refused (also a name that finds nothing); "
         "2 the command line is wrong.\n";
  return out;
}

}  // namespace vesk::admin

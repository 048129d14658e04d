#include "CommandHelp.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace vesk::admin {

namespace {

constexpr size_t kWidth = 80;
constexpr size_t kSummaryColumn = 34;

size_t CodePoints(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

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
    if (CodePoints(line) + 2 > kSummaryColumn) {
      const size_t lead = 2 + usage.find_first_not_of(' ');  // an explaining row is indented
      out += std::string(lead, ' ') + Wrapped(usage, lead, lead + 4, kWidth) + "\n";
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

const CommandFamily* Find(const std::vector<CommandFamily>& table, std::string_view word) {
  for (const CommandFamily& family : table) {
    if (std::find(family.words.begin(), family.words.end(), word) != family.words.end()) {
      return &family;
    }
  }
  return nullptr;
}

// The words that may follow `command` in the family's usage rows: "list", "add|remove".
std::set<std::string> SubCommands(const CommandFamily& family, const std::string& command) {
  std::set<std::string> subs;
  for (const std::vector<std::string>& row : family.rows()) {
    std::vector<std::string> words = Words(row[0]);
    if (words.size() < 2 || words[0] != command) continue;
    for (size_t i = 1; i < words.size() && i < 4; ++i) {
      const std::string& w = words[i];
      if (w.empty() || !(w[0] >= 'a' && w[0] <= 'z')) continue;
      std::istringstream parts(w);
      for (std::string part; std::getline(parts, part, '|');) {
        if (!part.empty() && part.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") ==
                                 std::string::npos) {
          subs.insert(part);
        }
      }
    }
  }
  return subs;
}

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
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

std::string Wrapped(std::string_view text, size_t firstColumn, size_t indent, size_t width) {
  std::string out;
  size_t column = firstColumn;
  bool first = true;
  for (const std::string& word : Words(text)) {
    const size_t length = CodePoints(word);
    if (!first && column + 1 + length > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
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

const CommandRows& GlobalOptionRows() {
  static const CommandRows rows{
      {"--world FILE", "the world to start from while no state file exists"},
      {"--state FILE", "the saved world, where changes go (default: "
                       "$XDG_STATE_HOME/vesk/world.json)"},
      {"--reset", "discard the saved world and start again from --world"},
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
    for (const CommandFamily& family : table) out += Rows(family.rows());
    out += "\nOptions:\n" + Rows(GlobalOptionRows());
    out += "\n'vesk-admin help COMMAND' shows one command. Exit status: 0 done, 1 the\n"
           "service or the world refused, 2 the command line is wrong.\n";
    return out;
  }
  const CommandFamily* family = Find(table, only);
  if (family == nullptr) return std::nullopt;
  CommandRows all;  // of every family that answers the word
  for (const CommandFamily& f : table) {
    if (std::find(f.words.begin(), f.words.end(), only) == f.words.end()) continue;
    for (std::vector<std::string>& row : f.rows()) all.push_back(std::move(row));
  }
  CommandRows rows;
  for (const std::vector<std::string>& row : all) {
    // A command's rows, and the rows that explain them (an indented usage or none).
    const std::vector<std::string> words = Words(row[0]);
    if (!words.empty() && words[0] == only) {
      rows.push_back(row);
    } else if (!rows.empty() && (words.empty() || Find(table, words[0]) == nullptr)) {
      rows.push_back(row);
    }
  }
  out += "Usage:\n" + Rows(rows);
  if (family->usesWorld) out += "\nOptions:\n" + Rows(GlobalOptionRows());
  return out;
}

std::string BashCompletion(const std::vector<CommandFamily>& table) {
  // Per command word, over every family that answers it (notify has two).
  std::vector<std::string> order;
  std::map<std::string, std::set<std::string>> subs, own;
  for (const CommandFamily& family : table) {
    for (const std::string& word : family.words) {
      if (!subs.contains(word)) order.push_back(word);
      subs[word].merge(SubCommands(family, word));
      for (const CommandOption& option : family.options) own[word].insert(option.name);
    }
  }
  std::string commands, cases, optionCases;
  auto joined = [](const std::set<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
  };
  for (const std::string& word : order) {
    commands += (commands.empty() ? "" : " ") + word;
    if (!subs[word].empty()) cases += "    " + word + ") words=\"" + joined(subs[word]) + "\" ;;\n";
    if (!own[word].empty()) {
      optionCases += "    " + word + ") options=\"$options " + joined(own[word]) + "\" ;;\n";
    }
  }
  std::string options;
  for (const std::vector<std::string>& row : GlobalOptionRows()) {
    for (const std::string& word : Words(row[0])) {
      if (word.starts_with("-")) options += (options.empty() ? "" : " ") + word.substr(0, word.find(','));
    }
  }
  return "# bash completion for vesk-admin, made from its command table\n"
         "_vesk_admin() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words=\"\"\n"
         "  case $prev in\n"
         "    --world|--state|--png|--script) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
         "  esac\n"
         "  local i command=\"\" position=0 options=\"" + options + "\"\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      --world|--state) ((i++)) ;;\n"
         "      -*) ;;\n"
         "      *) ((position++)); [[ -z $command ]] && command=${COMP_WORDS[i]} ;;\n"
         "    esac\n"
         "  done\n"
         "  if [[ $cur == -* ]]; then\n"
         "    case $command in\n" + optionCases +
         "    esac\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\")); return\n"
         "  fi\n"
         "  if ((position == 0)); then\n"
         "    words=\"help " + commands + "\"\n"
         "  elif ((position == 1)); then\n"
         "    case $command in\n"
         "    help) words=\"" + commands + "\" ;;\n" + cases +
         "    esac\n"
         "  fi\n"
         "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "}\n"
         "complete -F _vesk_admin vesk-admin\n";
}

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
    for (const std::vector<std::string>& row : family.rows()) {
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

#include "CommandGrammar.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace vesk::admin {

namespace {

bool IsOptionWord(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  // A negative number is a word, as the grammar takes it.
  return !(word[1] >= '0' && word[1] <= '9');
}

std::string Listed(const std::vector<std::string>& words) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  }
  return list;
}

std::string NumberText(const std::string& what, long long least, long long most,
                       const std::string& value) {
  return what + " takes a number from " + std::to_string(least) + " to " + std::to_string(most) +
         ", not " + value;
}

bool InRange(const std::string& value, long long least, long long most) {
  long long number = 0;
  const char* end = value.data() + value.size();
  auto [at, ec] = std::from_chars(value.data(), end, number);
  return !value.empty() && ec == std::errc() && at == end && number >= least && number <= most;
}

// Checks a value against what the option accepts; the text is CLI11's message after the
// option's name.
CLI::Validator ValueCheck(const CommandOption& option) {
  return CLI::Validator(
      [option](std::string& value) -> std::string {
        if (!option.choices.empty()) {
          if (std::find(option.choices.begin(), option.choices.end(), value) !=
              option.choices.end()) {
            return {};
          }
          return "takes " + Listed(option.choices) + ", not " + value;
        }
        if (option.most > option.least && !InRange(value, option.least, option.most)) {
          return NumberText("", option.least, option.most, value).substr(1);
        }
        if (value.empty()) return "needs " + std::string(option.value == "FILE" ? "a file name" : "a value");
        return {};
      },
      "");
}

// One word of a form's arguments.
struct Slot {
  std::string name;                  // "QUEUE", "add|remove"
  size_t group = 0;                  // 0 when required, else the brackets it stands in
  bool repeats = false;              // NAME...: any number more
  std::vector<std::string> itself;   // the words it stands for, when it is lower case
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<Slot> SlotsOf(const std::string& arguments) {
  std::vector<Slot> slots;
  std::vector<size_t> open;  // the groups whose brackets are open
  size_t groups = 0;
  for (std::string token : Words(arguments)) {
    while (!token.empty() && token.front() == '[') {
      token.erase(0, 1);
      open.push_back(++groups);
    }
    size_t closes = 0;
    while (!token.empty() && token.back() == ']') {
      token.pop_back();
      ++closes;
    }
    Slot slot;
    slot.group = open.empty() ? 0 : open.back();
    if (token.ends_with("...")) {
      slot.repeats = true;
      token.resize(token.size() - 3);
    }
    slot.name = token;
    if (token.find_first_not_of("abcdefghijklmnopqrstuvwxyz|") == std::string::npos) {
      std::istringstream parts(token);
      for (std::string part; std::getline(parts, part, '|');) slot.itself.push_back(part);
    }
    slots.push_back(std::move(slot));
    for (; closes > 0 && !open.empty(); --closes) open.pop_back();
  }
  return slots;
}

// Whether `count` words fill `slots`: every required one, then whole groups in order, and
// any number more for a repeating last one.
bool Fits(const std::vector<Slot>& slots, size_t count) {
  size_t stop = 0;
  while (stop < slots.size() && slots[stop].group == 0) ++stop;
  if (count == stop) return true;
  if (!slots.empty() && slots.back().repeats) {
    const size_t last = slots.size() - 1;
    if (count >= (slots[last].group == 0 ? last + 1 : last)) return true;
  }
  for (size_t i = stop; i < slots.size(); ++i) {
    if (i + 1 == slots.size() || slots[i + 1].group != slots[i].group) {
      if (count == i + 1) return true;
    }
  }
  return false;
}

const Slot& SlotAt(const std::vector<Slot>& slots, size_t i) {
  return slots[std::min(i, slots.size() - 1)];
}

// A form of the table with its arguments read.
struct Form {
  const CommandFamily* family;
  CommandVerb verb;
  std::vector<Slot> slots;  // without the one that stands for the clauses
};

std::string Usage(const std::vector<const Form*>& forms) {
  std::string text;
  for (const Form* form : forms) {
    text += (text.empty() ? "usage: " : " | ") + VerbUsage(*form->family, form->verb);
    if (!form->verb.clauses.empty()) {
      std::vector<std::string> clauses;
      for (const CommandClause& clause : form->verb.clauses) {
        std::string words;
        for (const std::string& w : clause.words) words += (words.empty() ? "" : "|") + w;
        clauses.push_back(words + " " + clause.arguments);
      }
      text += ", where " + form->verb.arguments.substr(form->verb.arguments.rfind(' ') + 1);
      text.resize(text.size() - 3);  // the "..."
      text += " is " + Listed(clauses);
    }
  }
  return text;
}

// The old word `word` stands for in `verb`, or `word`.
std::string Current(const CommandVerb& verb, const std::string& word) {
  for (const auto& [old, now] : verb.aliases) {
    if (old == word) return now;
  }
  return word;
}

// Checks `word` where `slot` stands; "" when it fits, else what is wrong.
std::string CheckWord(const Form& form, const Slot& slot, std::string& word) {
  if (!slot.itself.empty()) {
    word = Current(form.verb, word);
    if (std::find(slot.itself.begin(), slot.itself.end(), word) == slot.itself.end()) {
      return "?";  // another form, or a wrong line: the usage says
    }
  }
  for (const ArgumentCheck& check : form.verb.checks) {
    if (check.name != slot.name) continue;
    if (!check.choices.empty()) {
      if (std::find(check.choices.begin(), check.choices.end(), word) == check.choices.end()) {
        return slot.name + " takes " + Listed(check.choices) + ", not " + word;
      }
    } else if (!InRange(word, check.least, check.most)) {
      return NumberText(slot.name, check.least, check.most, word);
    }
  }
  return {};
}

// Reads the clauses of `form` from `words`; "" when they fit, else what is wrong.
std::string ReadClauses(const Form& form, const std::vector<std::string>& words,
                        std::vector<std::vector<std::string>>& clauses) {
  const std::vector<CommandClause>& declared = form.verb.clauses;
  auto clauseOf = [&](const std::string& word) -> const CommandClause* {
    for (const CommandClause& c : declared) {
      if (std::find(c.words.begin(), c.words.end(), word) != c.words.end()) return &c;
    }
    return nullptr;
  };
  size_t i = 0;
  while (i < words.size()) {
    const CommandClause* clause = clauseOf(words[i]);
    if (clause == nullptr) return "?";
    std::vector<std::string> read{words[i++]};
    const std::vector<Slot> slots = SlotsOf(clause->arguments);
    for (const Slot& slot : slots) {
      // A word that starts another clause ends this one's optional words.
      if (i >= words.size() || (slot.group != 0 && clauseOf(words[i]) != nullptr)) {
        if (slot.group == 0) return "?";
        break;
      }
      std::string word = words[i++];
      const std::string wrong = CheckWord(form, slot, word);
      if (!wrong.empty()) return wrong;
      read.push_back(word);
    }
    clauses.push_back(std::move(read));
  }
  return clauses.empty() ? "?" : "";
}

// The usage message for a parse error, in the host's words.
std::string UsageMessage(const CLI::ParseError& e, const CLI::App& app, const CLI::App* command,
                         const std::string& commandWord, const std::string& commandUsage) {
  const std::string what = e.what();
  if (what.ends_with(" was given a disallowed flag override")) {
    const std::string name = what.substr(0, what.find(' '));
    return (name.size() == 1 ? "-" : "--") + name + " takes no value";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    std::vector<std::string> extras = app.remaining(true);
    const std::string first = extras.empty() ? std::string() : extras.front();
    if (IsOptionWord(first)) return "unknown option " + first;
    if (command == nullptr) return "unknown command " + first;
    if (!commandUsage.empty()) return commandUsage;
    return commandWord + " takes no arguments";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // "--world: 1 required FILE missing"
    const std::string name = what.substr(0, what.find(':'));
    const CLI::Option* option = command != nullptr ? command->get_option_no_throw(name) : nullptr;
    if (option == nullptr) option = app.get_option_no_throw(name);
    const bool file = option != nullptr && option->get_type_name().starts_with("FILE");
    return name + " needs " + (file ? "a file name" : "a value");
  }
  if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
    // "--tab: takes a number from 0 to 63, not x"
    const size_t colon = what.find(": ");
    if (colon != std::string::npos) return what.substr(0, colon) + " " + what.substr(colon + 2);
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) return "--json and --tsv exclude each other";
  return what;
}

// Short options stand one to a word: "-vh" or "-foo" is refused, not read as "-v -h" or
// "-f -o -o", unless it is the value of the option before it.
std::string RefuseBundles(const std::vector<std::string>& words, const std::set<std::string>& valued) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (valued.contains(w)) {
      ++i;
    } else if (w.size() > 2 && w[1] != '-' && IsOptionWord(w)) {
      return "unknown option " + w + " (a word that starts with - goes after --)";
    }
  }
  return {};
}

}  // namespace

ParsedRun ParseCommandLine(const std::vector<CommandFamily>& table,
                           const std::vector<std::string>& args) {
  ParsedRun run;
  // "--" ends the options: every later word is one of the command's words, even one that
  // looks like an option.
  const auto mark = std::find(args.begin(), args.end(), "--");
  std::vector<std::string> parsed(args.begin(), mark);
  std::vector<std::string> literal(mark == args.end() ? mark : mark + 1, args.end());

  // The forms of every command word, in the table's order.
  std::vector<Form> forms;
  std::vector<std::string> order;
  std::set<std::string> valued{"--world", "--state", "--ipp"};
  for (const CommandFamily& family : table) {
    for (const std::string& word : family.words) {
      if (std::find(order.begin(), order.end(), word) == order.end()) order.push_back(word);
    }
    for (const CommandOption& option : family.options) {
      if (!option.value.empty()) valued.insert(option.name);
    }
    for (CommandVerb& verb : family.verbs()) {
      std::vector<Slot> slots = SlotsOf(verb.arguments);
      if (!verb.clauses.empty()) slots.pop_back();
      forms.push_back({&family, std::move(verb), std::move(slots)});
    }
  }
  if (std::string bundle = RefuseBundles(parsed, valued); !bundle.empty()) {
    run.error = bundle;
    return run;
  }

  CLI::App app{"vesk-admin"};
  app.set_help_flag();
  app.require_subcommand(0, 1);  // one command; a later word equal to a command is a word
  auto nonEmpty = [](const char* what) {
    return CLI::Validator(
        [what](std::string& value) -> std::string {
          return value.empty() ? std::string("needs ") + what : std::string();
        },
        "");
  };
  app.add_option("--world", run.line.world)->type_name("FILE")->check(nonEmpty("a file name"));
  app.add_option("--state", run.line.state)->type_name("FILE")->check(nonEmpty("a file name"));
  app.add_option("--ipp", run.line.ipp)->type_name("URI")->check(nonEmpty("a print server's address"));
  app.add_flag("--reset", run.reset)->disable_flag_override();
  app.add_flag("-v,--verbose", run.verbose)->disable_flag_override();
  app.add_flag("-h,--help", run.help)->disable_flag_override();
  app.add_flag("--version", run.version)->disable_flag_override();
  bool json = false, tsv = false;
  CLI::Option* jsonFlag = app.add_flag("--json", json)->disable_flag_override();
  app.add_flag("--tsv", tsv)->excludes(jsonFlag)->disable_flag_override();

  std::vector<std::string> helpWords;
  CLI::App* help = app.add_subcommand("help");
  help->fallthrough();
  help->add_option("COMMAND", helpWords)->expected(0, -1);

  // One sub-command per command word, with the options its forms take, and one of that per
  // second word. Words after either are collected per sub-command.
  std::map<const CLI::App*, std::vector<std::string>> words;
  std::map<const CLI::App*, std::vector<std::pair<CLI::Option*, bool>>> collected;  // {option, flag}
  for (const std::string& word : order) {
    CLI::App* command = app.add_subcommand(word);
    command->fallthrough();
    command->require_subcommand(0, 1);
    bool bare = false;
    std::set<std::string> seconds;
    // Every option of the families of the word, so that one given to the wrong form is
    // told where it goes rather than that it is unknown.
    for (const CommandFamily& family : table) {
      if (std::find(family.words.begin(), family.words.end(), word) == family.words.end()) continue;
      for (const CommandOption& option : family.options) {
        if (command->get_option_no_throw(option.name) != nullptr) continue;
        CLI::Option* made = nullptr;
        if (option.value.empty()) {
          made = command->add_flag(option.name)->disable_flag_override();
        } else {
          made = command->add_option(option.name)->type_name(option.value)->check(ValueCheck(option))->expected(1);
        }
        made->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        collected[command].emplace_back(made, option.value.empty());
      }
    }
    for (const Form& form : forms) {
      if (form.verb.command != word) continue;
      if (form.verb.words.empty()) {
        bare = bare || !form.verb.arguments.empty();
        continue;
      }
      for (const std::string& second : form.verb.words) {
        if (!seconds.insert(second).second) continue;
        CLI::App* sub = command->add_subcommand(second);
        for (const auto& [old, now] : form.verb.aliases) {
          if (now == second) sub->alias(old);
        }
        sub->fallthrough();
        sub->add_option("WORDS", words[sub])->expected(0, -1);
      }
    }
    if (bare) command->add_option("WORDS", words[command])->expected(0, -1);
  }

  // What the forms of `command` (with second word `second`, or none) say their usage is.
  auto formsOf = [&](const std::string& command, const std::string* second) {
    std::vector<const Form*> found;
    for (const Form& form : forms) {
      if (form.verb.command != command) continue;
      const bool answers = second == nullptr
                               ? form.verb.words.empty()
                               : std::find(form.verb.words.begin(), form.verb.words.end(),
                                           *second) != form.verb.words.end();
      if (answers) found.push_back(&form);
    }
    return found;
  };
  auto allForms = [&](const std::string& command) {
    std::vector<const Form*> found;
    for (const Form& form : forms) {
      if (form.verb.command == command) found.push_back(&form);
    }
    return found;
  };

  std::vector<std::string> reversed(parsed.rbegin(), parsed.rend());
  const CLI::App* given = nullptr;
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    for (CLI::App* sub : app.get_subcommands()) given = sub;
    run.command = given == nullptr ? "" : given->get_name();
    const bool verbs = given != nullptr && given != help && given->get_subcommands({}).size() > 0;
    run.error = UsageMessage(e, app, given == help ? nullptr : given, run.command,
                             verbs ? Usage(allForms(run.command)) : "");
    return run;
  }
  for (CLI::App* sub : app.get_subcommands()) given = sub;
  run.format = json ? OutputFormat::kJson : tsv ? OutputFormat::kTabs : OutputFormat::kText;

  if (given == help) {
    run.helpWord = true;
    run.command = "help";
    helpWords.insert(helpWords.end(), literal.begin(), literal.end());
    if (helpWords.size() > 2) {
      run.error = "usage: help [COMMAND [WORD]]";
      return run;
    }
    run.helpTopic = helpWords.empty() ? "" : helpWords.front();
    if (helpWords.size() == 2) run.helpTopic += " " + helpWords.back();
    return run;
  }
  if (given == nullptr && !literal.empty()) {
    run.error = "unknown command " + literal.front();
    return run;
  }
  run.command = given == nullptr ? "overview" : given->get_name();
  const CLI::App* verb = nullptr;
  if (given != nullptr) {
    for (const CLI::App* sub : given->get_subcommands()) verb = sub;
  }
  if (verb != nullptr) run.verb = verb->get_name();
  if (run.help) {
    run.helpTopic = given == nullptr ? "" : run.command + (verb ? " " + run.verb : "");
    return run;
  }

  // The words after the command word (and its second word), and the form they fit.
  const CLI::App* holder = verb != nullptr ? verb : given;
  std::vector<std::string> own = holder != nullptr && words.contains(holder) ? words[holder]
                                                                             : std::vector<std::string>{};
  if (holder != nullptr && !words.contains(holder) && !literal.empty()) {
    run.error = run.command + " takes no arguments";
    return run;
  }
  own.insert(own.end(), literal.begin(), literal.end());
  const std::vector<const Form*> candidates = formsOf(run.command, verb ? &run.verb : nullptr);
  const std::string usage = Usage(candidates.empty() ? allForms(run.command) : candidates);
  const Form* form = nullptr;
  std::string wrong;
  for (const Form* candidate : candidates) {
    std::vector<std::string> checked = own;
    std::vector<std::vector<std::string>> clauses;
    const bool withClauses = !candidate->verb.clauses.empty();
    const size_t leading = withClauses ? candidate->slots.size() : checked.size();
    if (withClauses ? checked.size() <= leading : !Fits(candidate->slots, checked.size())) continue;
    std::string problem;
    for (size_t i = 0; i < leading && problem.empty(); ++i) {
      problem = CheckWord(*candidate, SlotAt(candidate->slots, i), checked[i]);
    }
    if (problem.empty() && withClauses) {
      problem = ReadClauses(*candidate, {checked.begin() + leading, checked.end()}, clauses);
      checked.resize(leading);
    }
    if (!problem.empty()) {
      if (problem != "?" && wrong.empty()) wrong = problem;
      continue;
    }
    form = candidate;
    own = std::move(checked);
    run.line.clauses = std::move(clauses);
    break;
  }
  if (form == nullptr) {
    run.error = wrong.empty() ? usage : wrong;
    return run;
  }
  run.line.words.push_back(run.command);
  if (verb != nullptr) run.line.words.push_back(run.verb);
  run.line.words.insert(run.line.words.end(), own.begin(), own.end());

  // The command's options in the order they were given, each one its form takes.
  if (given != nullptr) {
    std::map<const CLI::Option*, size_t> next;
    for (const CLI::Option* option : given->parse_order()) {
      for (const auto& [made, flag] : collected[given]) {
        if (made != option) continue;
        const std::string name = made->get_name();
        if (std::find(form->verb.options.begin(), form->verb.options.end(), name) ==
            form->verb.options.end()) {
          run.error = name + " does not go with " + run.command + (verb ? " " + run.verb : "");
          return run;
        }
        size_t& at = next[option];
        const std::vector<std::string>& results = option->results();
        run.line.options.emplace_back(name, flag || at >= results.size() ? "" : results[at]);
        ++at;
      }
    }
  }
  run.family = form->family;
  return run;
}

}  // namespace vesk::admin

#include "CommandGrammar.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

namespace vesk::admin {

namespace {

bool IsOptionWord(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  // A negative number is a word, as the grammar takes it.
  return !(word[1] >= '0' && word[1] <= '9');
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
          std::string list;
          for (size_t i = 0; i < option.choices.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == option.choices.size() ? " or " : ", ") +
                    option.choices[i];
          }
          return "takes " + list + ", not " + value;
        }
        if (option.most > option.least) {
          long long number = 0;
          const char* end = value.data() + value.size();
          auto [at, ec] = std::from_chars(value.data(), end, number);
          if (value.empty() || ec != std::errc() || at != end || number < option.least ||
              number > option.most) {
            return "takes a number from " + std::to_string(option.least) + " to " +
                   std::to_string(option.most) + ", not " + value;
          }
        }
        if (value.empty()) return "needs " + std::string(option.value == "FILE" ? "a file name" : "a value");
        return {};
      },
      "");
}

// The values CLI11 collected for one option, in the order given.
struct Collected {
  CLI::Option* option;
  std::string name;
  bool flag;
};

// The usage message for a parse error, in the host's words.
std::string UsageMessage(const CLI::ParseError& e, const CLI::App& app, const CLI::App* command,
                         const std::string& commandWord) {
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    std::vector<std::string> extras = app.remaining(true);
    const std::string first = extras.empty() ? std::string() : extras.front();
    if (IsOptionWord(first)) return "unknown option " + first;
    if (command == nullptr) return "unknown command " + first;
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

}  // namespace

ParsedRun ParseCommandLine(const std::vector<CommandFamily>& table,
                           const std::vector<std::string>& args) {
  ParsedRun run;
  // "--" ends the options: every later word is one of the command's words, even one that
  // looks like an option.
  const auto mark = std::find(args.begin(), args.end(), "--");
  std::vector<std::string> parsed(args.begin(), mark);
  std::vector<std::string> literal(mark == args.end() ? mark : mark + 1, args.end());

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
  app.add_flag("--reset", run.reset);
  app.add_flag("-v,--verbose", run.verbose);
  app.add_flag("-h,--help", run.help);
  app.add_flag("--version", run.version);
  bool json = false, tsv = false;
  CLI::Option* jsonFlag = app.add_flag("--json", json);
  app.add_flag("--tsv", tsv)->excludes(jsonFlag);

  std::vector<std::string> helpWords;
  CLI::App* help = app.add_subcommand("help");
  help->fallthrough();
  help->add_option("COMMAND", helpWords)->expected(0, -1);

  // One sub-command per command word; families that share a word share its options.
  std::map<std::string, std::vector<const CommandFamily*>> families;
  std::vector<std::string> order;
  for (const CommandFamily& family : table) {
    for (const std::string& word : family.words) {
      if (families[word].empty()) order.push_back(word);
      families[word].push_back(&family);
    }
  }
  std::map<std::string, std::vector<std::string>> words;
  std::map<const CLI::App*, std::vector<Collected>> collected;
  for (const std::string& word : order) {
    CLI::App* command = app.add_subcommand(word);
    command->fallthrough();
    bool takesWords = false;
    for (const CommandFamily* family : families[word]) {
      takesWords = takesWords || family->takesWords;
      for (const CommandOption& option : family->options) {
        if (command->get_option_no_throw(option.name) != nullptr) continue;
        CLI::Option* made = nullptr;
        if (option.value.empty()) {
          made = command->add_flag(option.name);
          made->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        } else {
          made = command->add_option(option.name)->type_name(option.value)->check(ValueCheck(option));
          made->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        }
        collected[command].push_back({made, option.name, option.value.empty()});
      }
    }
    if (takesWords) command->add_option("WORDS", words[word])->expected(0, -1);
  }

  std::vector<std::string> reversed(parsed.rbegin(), parsed.rend());
  const CLI::App* given = nullptr;
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    for (CLI::App* sub : app.get_subcommands()) given = sub;
    run.command = given == nullptr ? "" : given->get_name();
    run.error = UsageMessage(e, app, given == help ? nullptr : given, run.command);
    return run;
  }
  for (CLI::App* sub : app.get_subcommands()) given = sub;
  run.format = json ? OutputFormat::kJson : tsv ? OutputFormat::kTabs : OutputFormat::kText;

  if (given == help) {
    run.helpWord = true;
    run.command = "help";
    helpWords.insert(helpWords.end(), literal.begin(), literal.end());
    if (helpWords.size() > 1) {
      run.error = "usage: help [COMMAND]";
      return run;
    }
    run.helpTopic = helpWords.empty() ? "" : helpWords.front();
    return run;
  }
  if (given == nullptr && !literal.empty()) {
    run.error = "unknown command " + literal.front();
    return run;
  }
  run.command = given == nullptr ? "overview" : given->get_name();
  if (run.help) {
    run.helpTopic = given == nullptr ? "" : run.command;
    return run;
  }
  if (given != nullptr && !given->get_option_no_throw("WORDS") && !literal.empty()) {
    run.error = run.command + " takes no arguments";
    return run;
  }
  run.line.words.push_back(run.command);
  std::vector<std::string>& own = words[run.command];
  run.line.words.insert(run.line.words.end(), own.begin(), own.end());
  run.line.words.insert(run.line.words.end(), literal.begin(), literal.end());

  // The command's options in the order they were given.
  if (given != nullptr) {
    std::map<const CLI::Option*, size_t> next;
    for (const CLI::Option* option : given->parse_order()) {
      for (const Collected& c : collected[given]) {
        if (c.option != option) continue;
        size_t& at = next[option];
        const std::vector<std::string>& results = option->results();
        run.line.options.emplace_back(c.name, c.flag || at >= results.size() ? "" : results[at]);
        ++at;
      }
    }
  }
  return run;
}

}  // namespace vesk::admin

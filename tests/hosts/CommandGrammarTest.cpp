// The grammar made from the command table: what each line is read as (command, second
// word, arguments, options, clauses), and the one message each wrong line gets. No world
// is opened: the grammar decides before any command runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdminCommands.h"
#include "CommandGrammar.h"
#include "CommandLine.h"

namespace vesk::admin {
namespace {

using Words = std::vector<std::string>;

ParsedRun Parse(const Words& args) { return ParseCommandLine(AdminCommandTable(), args); }

std::string Joined(const Words& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

TEST(CommandGrammarTest, LinesAreReadAsTheirForm) {
  const struct {
    Words line;
    std::string words;    // what the family is given
    std::string options;  // "--name=value" each
  } cases[] = {
      // Old words are given to the family as the new ones, also where a third word stands.
      {{"manager", "delete", "PSM", "A"}, "manager remove PSM A", ""},
      {{"broker", "methods", "B", "delete", "Pop-up"}, "broker methods B remove Pop-up", ""},
      // Options before the second word, between its arguments and after them.
      {{"attr", "--directory", "get", "Desk", "Location"}, "attr get Desk Location", "--directory="},
      {{"--state", "s.json", "config", "add", "P", "--copies", "3", "Rush", "--priority", "80"},
       "config add P Rush", "--copies=3 --priority=80"},
      {{"manager", "start", "PSM", "A", "--message", "-urgent", "--wait", "5"},
       "manager start PSM A", "--message=-urgent --wait=5"},
      // A third word that stands for itself, and optional words.
      {{"media", "Desk", "mount", "-"}, "media Desk mount -", ""},
      {{"printer", "Desk", "set", "note", "--", "--fragile"}, "printer Desk set note --fragile", ""},
      {{"broker", "servers", "B"}, "broker servers B", ""},
      {{"drivers", "add", "B", "nt4", "dir", "a.drv", "note"}, "drivers add B nt4 dir a.drv note", ""},
      {{"config", "remove", "P", "A", "B", "C"}, "config remove P A B C", ""},
      {{"error", "0x1", "2", "3"}, "error 0x1 2 3", ""},
      {{"job", "reorder", "P", "7", "1"}, "job reorder P 7 1", ""},
      {{"acl", "list", "Desk", "1"}, "acl list Desk 1", ""},  // a role by its number
      {{}, "overview", ""},
      // A command's name or second word where an argument stands is an argument.
      {{"attr", "get", "set", "list"}, "attr get set list", ""},
  };
  for (const auto& c : cases) {
    const ParsedRun run = Parse(c.line);
    ASSERT_EQ(run.error, "") << Joined(c.line);
    EXPECT_EQ(Joined(run.line.words), c.words);
    Words options;
    for (const auto& [name, value] : run.line.options) options.push_back(name + "=" + value);
    EXPECT_EQ(Joined(options), c.options) << Joined(c.line);
    ASSERT_NE(run.family, nullptr);
    EXPECT_TRUE(run.line.clauses.empty());
  }
  // The world's options anywhere, also between a command's words and its own options.
  const ParsedRun dialog = Parse({"--state", "s.json", "dialog", "400", "--world", "w.json", "--png", "f.png"});
  ASSERT_EQ(dialog.error, "");
  EXPECT_EQ(Joined(dialog.line.words), "dialog 400");
  EXPECT_EQ(dialog.line.Value("--png"), "f.png");
  EXPECT_EQ(dialog.line.state + " " + dialog.line.world, "s.json w.json");
  // The two families of "notify" each get their own second words.
  EXPECT_EQ(Parse({"notify", "edit", "u", "p", "--tab", "2"}).family->options.size(), 3u);
  EXPECT_TRUE(Parse({"notify", "show", "u", "p"}).family->options.empty());
}

TEST(CommandGrammarTest, TheChangesOfNotifySetAreReadAsClauses) {
  const struct {
    Words changes;
    std::vector<Words> clauses;
  } cases[] = {
      {{"on", "Printer"}, {{"on", "Printer"}}},
      {{"off", "Printer", "2", "Offline", "on", "Job", "1"},
       {{"off", "Printer", "2", "Offline"}, {"on", "Job", "1"}}},
      // The log-file setup: parameters with and without their further word, then the events.
      {{"param", "0", "FS1_SYS.", "2", "param", "1", "LOGS/a.log", "on", "Job events"},
       {{"param", "0", "FS1_SYS.", "2"}, {"param", "1", "LOGS/a.log"}, {"on", "Job events"}}},
      // A clause word as a clause's required argument is that argument.
      {{"param", "3", "on"}, {{"param", "3", "on"}}},
  };
  for (const auto& c : cases) {
    Words line{"notify", "set", "alice", "Desk", "Electronic mail"};
    line.insert(line.end(), c.changes.begin(), c.changes.end());
    const ParsedRun run = Parse(line);
    ASSERT_EQ(run.error, "") << Joined(c.changes);
    EXPECT_EQ(Joined(run.line.words), "notify set alice Desk Electronic mail");
    EXPECT_EQ(run.line.clauses, c.clauses) << Joined(c.changes);
  }
}

TEST(CommandGrammarTest, AWrongLineGetsOneMessageAndNoCommand) {
  const std::string kClauses =
      "usage: notify set USER PRINTER METHOD CHANGE..., where CHANGE is on|off OBJECT "
      "[CLASS [EVENT]] or param N TEXT [WORD]";
  const struct {
    Words line;
    std::string error;
  } cases[] = {
      // A flag takes no value; short options go one to a word.
      {{"--json=1", "printers"}, "--json takes no value"},
      {{"attr", "get", "--directory=yes", "D", "L"}, "--directory takes no value"},
      {{"tree", "-vh"}, "unknown option -vh (a word that starts with - goes after --)"},
      {{"printer", "Desk", "set", "note", "-fragile"},
       "unknown option -fragile (a word that starts with - goes after --)"},
      // A missing or unknown second word: the command's forms.
      {{"stats"}, "usage: stats show PRINTER | stats reset PRINTER"},
      {{"acl", "grant", "O", "users", "bob"},
       "usage: acl list OBJECT ROLE | acl add|remove OBJECT ROLE MEMBER"},
      {{"completion", "zsh"}, "usage: completion bash"},
      // The wrong number of words, or a third word that is none of its own: that form.
      {{"queues", "remove", "P"}, "usage: queues remove PRINTER QUEUE"},
      {{"config", "remove", "P"}, "usage: config remove PRINTER NAME..."},
      {{"broker", "methods", "B", "add"}, "usage: broker methods BROKER [add|remove METHOD]"},
      {{"broker", "methods", "B", "rename", "M"}, "usage: broker methods BROKER [add|remove METHOD]"},
      {{"media", "Desk", "unmount", "A4"}, "usage: media PRINTER | media PRINTER mount MEDIUM|-"},
      {{"printer", "Desk", "stop"},
       "usage: printer NAME | printer NAME pause|resume|enable|disable | printer NAME set FIELD "
       "VALUE"},
      {{"manager", "show"}, "usage: manager show MANAGER"},
      {{"man", "extra"}, "man takes no arguments"},
      // Options of another form of the command, or of none.
      {{"manager", "start", "PSM", "A", "--type", "now"}, "--type does not go with manager start"},
      {{"attr", "list", "Desk", "--directory"}, "--directory does not go with attr list"},
      {{"spool", "show", "Desk", "--png", "x.png"}, "--png does not go with spool show"},
      {{"spool", "choose", "Desk", "S", "--tab", "1"}, "unknown option --tab"},
      {{"manager", "shutdown", "PSM", "A", "--type", "later"},
       "--type takes now, current-job or all-jobs, not later"},
      // Numbers among the arguments and the clauses.
      {{"queues", "add", "P", "Q", "soon"}, "SECONDS takes a number from 0 to 4294967295, not soon"},
      {{"queues", "interval", "P", "Q", "4294967296"},
       "SECONDS takes a number from 0 to 4294967295, not 4294967296"},
      {{"broker", "servers", "B", "-1"}, "TYPE takes a number from 0 to 999999999, not -1"},
      {{"notify", "set", "u", "p", "M", "param", "65", "x"}, "N takes a number from 0 to 64, not 65"},
      {{"notify", "set", "u", "p", "M", "on", "O", "4"}, "CLASS takes a number from 0 to 3, not 4"},
      {{"notify", "set", "u", "p", "M", "param", "0", "x", "two"},
       "WORD takes a number from 0 to 268435455, not two"},
      // Words that name one of a few things.
      {{"acl", "add", "Desk", "admins", "bob"},
       "ROLE takes managers, operators, users, 0, 1 or 2, not admins"},
      {{"broker", "disable", "B", "printing"},
       "SERVICE takes registry, notification or resource, not printing"},
      {{"spool", "set", "Desk", "colour", "red"},
       "FIELD takes volume, choice, limit1 or limit2, not colour"},
      {{"printer", "Desk", "set", "colour", "red"},
       "FIELD takes description, location, module, note, first-service or second-service, not "
       "colour"},
      // Clauses missing, unknown or short of their words.
      {{"notify", "set", "u", "p", "M"}, kClauses},
      {{"notify", "set", "u", "p", "M", "toggle", "O"}, kClauses},
      {{"notify", "set", "u", "p", "M", "on"}, kClauses},
      {{"notify", "set", "u", "p", "M", "on", "O", "param", "1"}, kClauses},
  };
  for (const auto& c : cases) {
    const ParsedRun run = Parse(c.line);
    EXPECT_EQ(run.error, c.error) << Joined(c.line);
    EXPECT_EQ(run.family, nullptr) << Joined(c.line);
  }
}

TEST(CommandGrammarTest, HelpNamesTheSecondWordItWasGivenWith) {
  const struct {
    Words line;
    std::string topic;
  } cases[] = {
      {{"manager", "delete", "--help"}, "manager remove"},  // the old word finds the new
      {{"attr", "get", "X", "-h"}, "attr get"},
      {{"attr", "--help"}, "attr"},
      {{"help", "notify", "set"}, "notify set"},
      {{"help"}, ""},
  };
  for (const auto& c : cases) {
    const ParsedRun run = Parse(c.line);
    EXPECT_EQ(run.error, "") << Joined(c.line);
    EXPECT_EQ(run.helpTopic, c.topic) << Joined(c.line);
  }
}

// A word's length is counted in the 16-bit units the library keeps its texts in, not in
// bytes: two-byte characters fit as many as plain letters, four-byte ones count twice.
TEST(CommandGrammarTest, WordsAreMeasuredInTheUnitsTheLibraryKeeps) {
  auto repeat = [](const std::string& piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  struct Case {
    std::string word;
    size_t units;
    bool taken;
  };
  const Case cases[] = {
      {repeat("v", kMaxWordUnits), kMaxWordUnits, true},
      {repeat("v", kMaxWordUnits + 1), kMaxWordUnits + 1, false},
      {repeat("\u00e9", kMaxWordUnits), kMaxWordUnits, true},           // 65,532 bytes
      {repeat("\u6253", kMaxWordUnits / 2 + 1), kMaxWordUnits / 2 + 1, true},
      {repeat("\U0001D11E", kMaxWordUnits / 2 + 1), kMaxWordUnits + 2, false},  // 65,536 bytes
      {"\xff\xfe", 2, true},  // bytes that start no character count one each
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordUnits(c.word), c.units) << c.word.size() << " bytes";
    bool taken = true;
    try {
      CheckWordLengths({"attr", "set", "P", "Location", c.word});
    } catch (const UsageError& e) {
      taken = false;
      EXPECT_NE(std::string(e.what()).find("word 5 of the command line is " + std::to_string(c.units) +
                                           " characters long"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(taken, c.taken) << c.word.size() << " bytes";
  }
}

}  // namespace
}  // namespace vesk::admin

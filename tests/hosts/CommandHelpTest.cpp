// The help, the completion script and the manual page, all made from the command table:
// within 80 columns, naming every command, and working where they are used (bash, man).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "CommandHelp.h"
#include "support/AdminRun.h"
#include "support/TestSupport.h"

namespace vesk::test {
namespace {

using vesk::admin::CommandFamily;
using vesk::admin::CommandVerb;
using vesk::admin::kExitOk;
using vesk::admin::kExitUsage;

const std::vector<std::string> kCommands = {
    "overview", "tree",  "printers", "managers", "brokers", "dialog", "error",  "controls",
    "attr",     "props", "printer",  "manager",  "broker",  "notify", "acl",    "media",
    "stats",    "spool", "queues",   "configure", "script",  "config", "defaults", "jobs",
    "job",      "completion", "man"};

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `command` in a shell and returns what it printed.
std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  ::pclose(pipe);
  return output;
}

// `text` with every run of white space one space, as wrapping leaves the words.
std::string Flattened(const std::string& text) {
  std::string out;
  std::istringstream words(text);
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

size_t LongestLine(const std::string& text) {
  size_t longest = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t columns = 0;
    for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    longest = std::max(longest, columns);
  }
  return longest;
}

TEST(CommandHelpTest, TheHelpNamesEveryCommandWithin80Columns) {
  const AdminRun help = RunAdminLine({"--help"});
  ASSERT_EQ(help.status, kExitOk);
  EXPECT_LE(LongestLine(help.out), 80u) << help.out;
  for (const std::string& command : kCommands) {
    EXPECT_NE(help.out.find("\n  " + command + " "), std::string::npos) << command;
    // "help COMMAND" and "COMMAND --help" give the command's own help, also within 80.
    const AdminRun one = RunAdminLine({"help", command});
    ASSERT_EQ(one.status, kExitOk) << command << ": " << one.err;
    EXPECT_NE(one.out.find("  " + command), std::string::npos) << command << "\n" << one.out;
    EXPECT_LE(LongestLine(one.out), 80u) << one.out;
    EXPECT_EQ(RunAdminLine({command, "--help"}).out, one.out) << command;
  }
  EXPECT_NE(RunAdminLine({"help", "config"}).out.find("--medium NAME|none"), std::string::npos);
  EXPECT_EQ(RunAdminLine({"--version"}).out, "vesk-admin " VESK_VERSION "\n");
}

// Each form of the table has its own help by "help COMMAND WORD" and "COMMAND WORD --help"
// (an old word too), naming it and no other form of its command; the whole help and the
// manual page list every form.
TEST(CommandHelpTest, EverySecondWordHasItsOwnHelpAndIsListed) {
  const std::string all = Flattened(RunAdminLine({"--help"}).out);
  std::string page = FileText(VESK_ADMIN_MANPAGE);
  for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
  size_t forms = 0;
  for (const CommandFamily& family : vesk::admin::AdminCommandTable()) {
    for (const CommandVerb& verb : family.verbs()) {
      ++forms;
      const std::string usage = vesk::admin::VerbUsage(family, verb);
      EXPECT_NE(all.find(Flattened(usage)), std::string::npos) << usage;
      EXPECT_NE(page.find("\n.B " + usage + "\n"), std::string::npos) << usage;
      std::vector<std::string> words = verb.words;
      for (const auto& [old, now] : verb.aliases) {
        if (std::find(words.begin(), words.end(), now) != words.end()) words.push_back(old);
      }
      for (const std::string& word : words) {
        const AdminRun one = RunAdminLine({"help", verb.command, word});
        ASSERT_EQ(one.status, kExitOk) << usage << ": " << one.err;
        EXPECT_EQ(RunAdminLine({verb.command, word, "--help"}).out, one.out) << usage;
        EXPECT_NE(Flattened(one.out).find(Flattened(usage)), std::string::npos) << one.out;
        EXPECT_LE(LongestLine(one.out), 80u) << one.out;
        size_t rows = 0;
        std::istringstream lines(one.out);
        for (std::string line; std::getline(lines, line);) {
          rows += line.starts_with("  " + verb.command + " ");
        }
        EXPECT_EQ(rows, 1u) << one.out;
      }
    }
  }
  EXPECT_GT(forms, 60u);
  const AdminRun unknown = RunAdminLine({"help", "manager", "frob"});
  EXPECT_EQ(unknown.status, vesk::admin::kExitUsage);
  EXPECT_NE(unknown.err.find("unknown command manager frob"), std::string::npos) << unknown.err;
}

// A wrong line gets a short pointer to the help, not the help itself, and exit status 2.
TEST(CommandHelpTest, AWrongLineIsToldWhereTheHelpIs) {
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"frob"}, {"help", "frob"}, {"config", "frob", "X"},
        {"--colour"}, {"tree", "extra"}}) {
    const AdminRun run = RunAdminLine(line);
    EXPECT_EQ(run.status, kExitUsage) << line[0];
    EXPECT_NE(run.err.find("see 'vesk-admin "), std::string::npos) << run.err;
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  }
}

// Options anywhere on the line: before the command, after it, between its words.
TEST(CommandHelpTest, GlobalOptionsStandAnywhere) {
  const std::string world = "--world=" + ShareDir() + "/world.json";
  // A state file that does not exist: reading makes none.
  const std::string state = "--state=" + ::testing::TempDir() + "vesk-anywhere-" +
                            std::to_string(::getpid()) + ".json";
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{world, state, "printers"}, {"printers", world, state},
        {"printers", "--verbose", state, world}}) {
    const AdminRun run = RunAdminLine(line);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("Printer agents (6)"), std::string::npos) << run.out;
  }
  // Reading a state file that does not exist leaves nothing behind, not even a lock file.
  EXPECT_FALSE(std::filesystem::exists(state.substr(std::string("--state=").size()) + ".lock"));
}

// What the installed completion offers for the word `current` of `words` (a bash array).
std::string Complete(const std::string& words, int current) {
  return Shell("bash -c 'source \"" VESK_ADMIN_COMPLETION "\"; COMP_WORDS=(" + words +
               "); COMP_CWORD=" + std::to_string(current) + "; _vesk_admin; echo \"${COMPREPLY[*]}\"'");
}

TEST(CommandHelpTest, TheInstalledCompletionCompletesCommandsSubcommandsAndOptions) {
  const std::string script = FileText(VESK_ADMIN_COMPLETION);
  EXPECT_EQ(script, RunAdminLine({"completion", "bash"}).out);  // made from the same table
  EXPECT_EQ(Complete("vesk-admin con", 1), "controls configure config\n");  // the table's order
  EXPECT_EQ(Complete("vesk-admin config \"\"", 2), "add copy list remove rename set show\n");
  EXPECT_EQ(Complete("vesk-admin --state s.json queues \"\"", 4), "add interval list remove\n");
  EXPECT_EQ(Complete("vesk-admin --st", 1), "--state\n");
  EXPECT_EQ(Complete("vesk-admin manager start PSM A --w", 5), "--world --wait\n");  // its own too
  EXPECT_EQ(Complete("vesk-admin tree --w", 2), "--world\n");
  EXPECT_EQ(Complete("vesk-admin notify \"\"", 2), "edit events set show\n");  // both families
  EXPECT_EQ(Complete("vesk-admin help sp", 2), "spool\n");
  // The second words of every command, also after help, and the options of each form.
  EXPECT_EQ(Complete("vesk-admin help manager \"\"", 3),
            "add agents disable enable pause remove resume show shutdown start\n");
  EXPECT_EQ(Complete("vesk-admin job \"\"", 2),
            "cancel copy interrupt move pause promote reorder reprint resume\n");
  EXPECT_EQ(Complete("vesk-admin stats \"\"", 2), "reset show\n");
  EXPECT_EQ(Complete("vesk-admin manager shutdown PSM A --t", 5), "--tsv --type\n");
  EXPECT_EQ(Complete("vesk-admin manager start --message hi PSM A --w", 7), "--world --wait\n");
  EXPECT_EQ(Complete("vesk-admin attr get Desk --d", 4), "--directory\n");
  EXPECT_EQ(Complete("vesk-admin props Desk --j", 3), "--json --job\n");
  EXPECT_EQ(Complete("vesk-admin props Desk --d", 3), "\n");  // --directory is attr's
  EXPECT_EQ(Complete("vesk-admin dialog 225 --p", 3), "--png\n");
  EXPECT_EQ(Complete("vesk-admin dialog list --p", 3), "\n");  // dialog list draws nothing
}

// An argument or option that takes one of a few words is completed with them at its own
// position, counted over the words that are not options, and nowhere else.
TEST(CommandHelpTest, TheCompletionOffersTheValuesOfChoiceArguments) {
  const struct {
    const char* words;
    int current;
    const char* offered;
  } cases[] = {
      {"vesk-admin acl list Desk \"\"", 4, "managers operators users 0 1 2\n"},
      {"vesk-admin acl remove Desk o", 4, "operators\n"},
      {"vesk-admin acl add Desk users \"\"", 5, "\n"},  // MEMBER is any name
      {"vesk-admin acl add \"\"", 3, "\n"},             // OBJECT too
      {"vesk-admin --state s.json broker disable B \"\"", 6, "registry notification resource\n"},
      {"vesk-admin spool set P --tsv l", 5, "limit1 limit2\n"},  // a flag takes no position
      {"vesk-admin printer Desk set \"\"", 4,
       "description location module note first-service second-service\n"},
      {"vesk-admin printer Desk pause \"\"", 4, "\n"},  // FIELD follows set only
      {"vesk-admin help acl list \"\"", 4, "\n"},
      {"vesk-admin manager shutdown PSM A --type c", 6, "current-job\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Complete(c.words, c.current), c.offered) << c.words;
  }
}

TEST(CommandHelpTest, TheInstalledManualPageNamesEveryCommandAndFormats) {
  const std::string page = FileText(VESK_ADMIN_MANPAGE);
  EXPECT_EQ(page, RunAdminLine({"man"}).out);
  EXPECT_EQ(page.rfind(".TH VESK-ADMIN 1 ", 0), 0u);
  for (const std::string& command : kCommands) {
    EXPECT_NE(page.find("\n.B " + command), std::string::npos) << command;
  }
  // Formatted as a reader sees it: the sections are there and nothing is left unformatted.
  const std::string shown = Shell("man -l -Tutf8 \"" VESK_ADMIN_MANPAGE "\" 2>&1 | col -b");
  for (const char* section : {"NAME", "SYNOPSIS", "COMMANDS", "OPTIONS", "FILES", "EXIT STATUS"}) {
    EXPECT_NE(shown.find(section), std::string::npos) << section << "\n" << shown.substr(0, 400);
  }
  EXPECT_EQ(shown.find("\n.TP"), std::string::npos);
  EXPECT_NE(shown.find("--state FILE"), std::string::npos);
}

}  // namespace
}  // namespace vesk::test

// Every command of the administrator host that writes, failing at each of the client calls
// and allocations of one run in turn. One test per command line, so they run side by side.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/AdminWrite.h"

namespace vesk::test {
namespace {

using Words = std::vector<std::string>;

// The parameter is a whole command line, already split into words, so an argument with spaces is
// one entry. A new writing command is covered by adding its line to the list below.
class AdminWriteMatrixTest : public ::testing::TestWithParam<Words> {};

// All failure positions of one command line share a single test and its result.
TEST_P(AdminWriteMatrixTest, EveryPositionHolds) { RunFaultMatrix(AdminScenario(GetParam())); }

INSTANTIATE_TEST_SUITE_P(
    Commands, AdminWriteMatrixTest,
    ::testing::Values(
        Words{"attr", "set", "SalesLaser", "Printer Agent Location", "Building B"},
        Words{"attr", "set", "--directory", ".SalesLaser.Sales.Acme", "Location", "Hall"},
        Words{"printer", "SalesLaser", "set", "location", "Room 9"},
        Words{"printer", "FrontDesk", "set", "note", "Toner low"},
        Words{"media", "SalesLaser", "mount", "A4"}, Words{"stats", "reset", "SalesLaser"},
        Words{"spool", "set", "SalesLaser", "limit2", "40"},
        Words{"queues", "add", "SalesLaser", "SalesColor_Q.Sales.Acme", "45"},
        Words{"queues", "remove", "SalesLaser", ".SalesLaser_Q.Sales.Acme"},
        Words{"queues", "interval", "SalesLaser", ".SalesLaser_Q.Sales.Acme", "90"},
        Words{"config", "add", "FrontDesk", "Rush", "--copies", "3", "--priority", "80"},
        Words{"config", "set", "SalesLaser", "Draft", "--priority", "20", "--medium", "A4"},
        Words{"config", "rename", "SalesLaser", "Draft", "Final"},
        Words{"config", "remove", "SalesLaser", "Draft"},
        Words{"config", "copy", "SalesLaser", "Draft", "Draft 2"},
        Words{"defaults", "set", "FrontDesk", "--copies", "3", "--copy-limit", "4", "--lock",
              "medium"},
        Words{"manager", "add", "PSM_SALES", "Fresh"},
        Words{"manager", "delete", "PSM_ENG", "EngDraft"},
        Words{"manager", "start", "PSM_ENG", "EngDraft"},
        Words{"manager", "shutdown", "PSM_SALES", "FrontDesk", "--message", "Going down"},
        Words{"manager", "pause", "PSM_SALES", "SalesLaser"},
        Words{"broker", "methods", "BROKER1", "delete", "Electronic mail"},
        Words{"broker", "disable", "BROKER1", "notification"},
        Words{"notify", "set", "alice.Sales.Acme", "SalesLaser", "Pop-up message", "on",
              "Job events"},
        Words{"notify", "set", "alice.Sales.Acme", "SalesLaser", "Pop-up message", "param", "0",
              "alice"},
        Words{"acl", "add", "SalesLaser", "users", ".bob.Sales.Acme"},
        Words{"acl", "remove", "SalesLaser", "users", ".Sales.Acme"}),
    [](const auto& info) {
      // googletest wants unique test names of letters, digits and underscores, so other characters
      // become underscores: media SalesLaser mount A4 turns into media_SalesLaser_mount_A4. Two
      // lines that differ just in punctuation would collide.
      std::string name;
      for (const std::string& w : info.param) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        for (char c : w) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        name += '_';
      }
      // Drops the underscore added after the last word; a line needs at least one word for this to
      // be valid.
      name.pop_back();
      return name;
    });

// The dialogs a host command runs from a UI script, their OK a write like any other: the
// command line with its script's lines, written to a file of the test's own.
struct ScriptedLine {
  // Serves the script file as well as the test name, so it has to be unique and limited to
  // letters, digits and underscores.
  const char* name;
  Words words;  // --script FILE follows them
  // One step to a line, ending in ok, since accepting the dialog is the write under test.
  const char* script;
};

// googletest finds this by argument type, so it must stay in the namespace of ScriptedLine;
// failures then print the name instead of raw bytes.
void PrintTo(const ScriptedLine& line, std::ostream* out) { *out << line.name; }

class AdminDialogWriteMatrixTest : public ::testing::TestWithParam<ScriptedLine> {};

TEST_P(AdminDialogWriteMatrixTest, EveryPositionHolds) {
  // Kept as a local so that it outlives the matrix, whose command line names the file.
  const ScriptFile script(GetParam().name, GetParam().script);
  RunFaultMatrix(AdminScenario(script.Line(GetParam().words)));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, AdminDialogWriteMatrixTest,
    ::testing::Values(
        ScriptedLine{"configure",
                     {"configure", "SalesLaser", "--config", "Two copies held"},
                     "tab 2\ntype 239 \"ops@acme.example\"\nselect 620 0\nkey Space\nok\n"},
        ScriptedLine{"notify_edit",
                     {"notify", "edit", "alice.Sales.Acme", "SalesLaser"},
                     "tab 1\ntype 239 \"alice@acme.example\"\nselect 620 0\nkey Space\nok\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk::test

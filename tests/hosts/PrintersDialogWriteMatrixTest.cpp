// The printer tool's commands whose writes a dialog makes, answered by a UI script: the
// printer selection's install, default and remove, the move, copy and reorder dialogs of a
// job, and the profiles dialog of configure; failing at each of the client calls and
// allocations of one run in turn. One test per command line.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/AdminWrite.h"
#include "support/PrintersRun.h"

namespace vesk::test {
namespace {

using Words = std::vector<std::string>;

struct ScriptedLine {
  const char* name;
  Words words;  // --script FILE follows them
  std::string script;
  // The suite tries every stride-th position (VESK_MATRIX_FULL=1 tries them all): the long
  // dialogs, whose runs each open the dialog afresh, more sparsely.
  size_t stride;
  // Positions where the dialog, as it is meant to, goes on without the failed call and the
  // command succeeds with another result, which a second run of the whole script cannot
  // turn into this one.
  std::map<std::string, std::string> knownBreaks = {};
};

// The install dialog names the printer with its tree unless the workstation's setting says
// to cut names short; a setting that cannot be read counts as off.
const std::pair<const std::string, std::string> kTruncateSettingUnread{
    "RegOpenKeyEx #1", "the truncate-names setting could not be read, so the printer is named with its tree"};

void PrintTo(const ScriptedLine& line, std::ostream* out) { *out << line.name; }

class PrintersDialogWriteMatrixTest : public ::testing::TestWithParam<ScriptedLine> {};

TEST_P(PrintersDialogWriteMatrixTest, EveryPositionHolds) {
  const ScriptFile script(std::string("printers-") + GetParam().name, GetParam().script);
  WriteScenario scenario = HostScenario("vesk-printers", script.Line(GetParam().words),
                                        [](const Words& args) { return RunPrintersLine(args).status; });
  scenario.knownBreaks = GetParam().knownBreaks;
  scenario.stride = GetParam().stride;
  RunFaultMatrix(scenario);
}

// In the shipped world alice has SalesLaser installed; the selection's second installable
// row is SalesColor, and the move dialog's third directory printer is FrontDesk. The
// install script checks what it installs as a careful user reads it: the directory
// printer (not the agent of the same name, which a shorter list would put in that row)
// and the name the install dialog proposes; a list or a proposal that differs fails it.
const std::string kInstallSalesColor =
    "click 108\nselect 104 1\nexpect 104 \"SalesColor\"\nexpect 13 \"CN=SalesColor.OU=Sales.O=Acme\"\n"
    "click 109\nexpect 102 \"SalesColor.Sales.Acme\"\nclick 1\nok\n";
const std::string kMoveToFrontDesk = "click 107\nselect 105 2\nexpect 102 \"FrontDesk\"\nok\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, PrintersDialogWriteMatrixTest,
    ::testing::Values(
        ScriptedLine{"install", {"install"}, kInstallSalesColor + "cancel\n", 16, {kTruncateSettingUnread}},
        // Set as default shows nothing when the service refuses: the list still marks the
        // old default, which the command then reports.
        ScriptedLine{"install_and_make_default",
                     {"install"},
                     kInstallSalesColor + "select 102 1\nclick 103\ncancel\n",
                     16,
                     {kTruncateSettingUnread,
                      {"CvDPPrtSetDefaultPrinter #1", "setting the default was refused, which the dialog leaves unsaid"}}},
        ScriptedLine{"install_remove",
                     {"install"},
                     "select 102 0\nanswer \"Remove the selected printer\" OK\nclick 107\ncancel\n",
                     8},
        ScriptedLine{"move", {"move", "SalesLaser", "33"}, kMoveToFrontDesk, 32},
        ScriptedLine{"copy", {"copy", "SalesLaser", "33"}, kMoveToFrontDesk, 32},
        ScriptedLine{"reorder", {"reorder", "SalesLaser", "33"}, "type 837 \"6\"\nok\n", 16},
        ScriptedLine{"configure",
                     {"configure", "SalesLaser"},
                     "tab 2\ntype 239 \"ops@acme.example\"\nselect 620 0\nkey Space\nok\n",
                     32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk::test

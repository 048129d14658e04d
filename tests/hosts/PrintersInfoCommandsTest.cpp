// The printer tool's info command and its move and copy dialogs, run in-process on a saved
// world: what info prints and draws, a move chosen by a UI script and saved, and scripts
// that cancel or fail, which leave the state file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "PrintersHostTest.h"

namespace vesk::printers {
namespace {

namespace fs = std::filesystem;
using test::WorldBuilder;

// Laser (installed, the default printer, paused so nothing prints) holds two of alice's
// jobs and one of bob's; Spare is installed on the same manager.
class PrintersInfoCommandsTest : public PrintersHostTest {
 protected:
  // Saves the world through UseWorld, which also makes dir_, so Script can write files once SetUp
  // has run. The state file does not exist yet; a command that saves has to make it.
  void SetUp() override {
    const std::string psm = "CN=PSM.OU=Sales.O=Acme";
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales")
        .LoggedIn("alice").Broker("BRK", "Sales").Manager("PSM", "Sales");
    b.Printer("Laser").WithDirectoryObject("Sales").DirAttribute("Manager Name", test::DirText(psm, 1))
        .InstalledOnWorkstation().State("paused")
        .Attribute("1.3.6.1.4.1.32473.1.2.50.17", test::TextValue(6, "Colour laser"));
    // The order here fixes the queue the tests index: ids_[0] is alice's report.pdf, ids_[1] her
    // held slides.odp and ids_[2] bob's budget.ods.
    b.Job("report.pdf", "CN=alice.OU=Sales.O=Acme").Job("slides.odp", "CN=alice.OU=Sales.O=Acme", "held")
        .Job("budget.ods", "CN=bob.OU=Sales.O=Acme");
    b.Printer("Spare").WithDirectoryObject("Sales").DirAttribute("Manager Name", test::DirText(psm, 1))
        .InstalledOnWorkstation().State("paused");
    b.Raw().workstation.defaultPrinter = "Laser";
    World world = b.Build();
    // The ids are read back from the built world rather than assumed, and kept as strings because
    // the tests pass them as command-line words.
    for (const Job& job : world.FindPrinter("Laser")->jobs) ids_.push_back(std::to_string(job.id));
    UseWorld(world);
  }
  // The temporary stream is closed at the end of its statement, so the script is complete on disk
  // before its path is handed to a command. A name used twice in one test overwrites the earlier
  // script.
  std::string Script(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }
  // Reads the state file, not the world file, so it shows what a command kept. Call it after a
  // command that saved, and with a printer the world has, since the result of FindPrinter is used
  // unchecked. Names come in queue order.
  std::vector<std::string> JobsOn(const char* printer) {
    std::vector<std::string> names;
    const World saved = LoadWorld(state_);
    for (const Job& job : saved.FindPrinter(printer)->jobs) names.push_back(job.name);
    return names;
  }

  // Ids of Laser's jobs in their starting order; a later move or reorder does not change this
  // list.
  std::vector<std::string> ids_;
};

TEST_F(PrintersInfoCommandsTest, InfoPrintsOrDrawsTheDialogOfEitherList) {
  // The lower-case name still finds Laser, and the heading below carries the printer's own
  // spelling.
  HostRun local = Printers({"info", "laser"});
  ASSERT_EQ(local.status, admin::kExitOk) << local.err;
  // The lines are looked for one by one, so their order is not checked. The newline closing each
  // one pins the end of the value: a count of 31 would not pass for 3.
  for (const char* line : {"Information on Laser\n", "  Registered name:  Laser\n",
                           "                    This is your default printer.\n",
                           "  Description:      Colour laser\n", "  Status:           Paused\n",
                           "  Jobs:             3\n", "  State:            warning\n", "  Reasons:          Paused\n"}) {
    EXPECT_NE(local.out.find(line), std::string::npos) << line << "in\n" << local.out;
  }
  // The same printer read from the directory list has a directory name but no registered name.
  HostRun directory = Printers({"--directory", "info", "Laser"});
  ASSERT_EQ(directory.status, admin::kExitOk) << directory.err;
  EXPECT_EQ(directory.out.find("Registered name"), std::string::npos) << directory.out;
  EXPECT_NE(directory.out.find("  Directory name:  CN=Laser.OU=Sales.O=Acme\n"), std::string::npos) << directory.out;

  const fs::path png = dir_ / "info.png";
  HostRun drawn = Printers({"info", "Laser", "--png", png.string()});
  ASSERT_EQ(drawn.status, admin::kExitOk) << drawn.err;
  // A PNG file begins with one non-text byte followed by the letters PNG, so the comparison starts
  // at index 1.
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");

  // The first two rows fail at looking the printer up, the last two at the form of the command
  // line. Spare is installed, yet --agents searches another list, which does not hold it.
  const struct {
    std::vector<std::string> words;
    int status;
    const char* says;
  } refused[] = {
      {{"info", "Nowhere"}, admin::kExitFailed, "no printer Nowhere among your printers"},
      {{"--agents", "info", "Spare"}, admin::kExitFailed, "no printer Spare among the printer agents"},
      {{"info"}, admin::kExitUsage, "usage: info PRINTER"},
      {{"info", "Laser", "--script", "x.ui"}, admin::kExitUsage, "--png FILE, not --script"},
  };
  for (const auto& r : refused) {
    HostRun run = Printers(r.words);
    EXPECT_EQ(run.status, r.status) << r.words.back();
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(state_)) << "info saves nothing";
}

TEST_F(PrintersInfoCommandsTest, MoveWithoutATargetIsChosenInTheDialogAndSaved) {
  // The installed list is Laser, Spare: one row down is Spare.
  const std::string move = Script("move.ui", "key Down\nexpect 102 \"Spare\"\nok\n");
  // This run starts from the world file and leaves the move in the state file. The later runs go
  // through PrintersFromState, so they start from a Laser that has already lost report.pdf.
  HostRun moved = Printers({"move", "Laser", ids_[0], "--script", move});
  ASSERT_EQ(moved.status, admin::kExitOk) << moved.err;
  EXPECT_EQ(moved.out, "Moved job " + ids_[0] + " on Laser to Spare\n");
  EXPECT_EQ(JobsOn("Laser"), (std::vector<std::string>{"slides.odp", "budget.ods"}));
  EXPECT_EQ(JobsOn("Spare"), std::vector<std::string>{"report.pdf"});

  // Cancelled, refused (bob's job: the box is answered, then the dialog cancelled), a
  // script that fails, a printer that is not there: the state file stays byte for byte.
  const std::string saved = ReadFile(state_);
  // The scripts are written while this table is initialised, before the first row runs. Cancelling
  // counts as success, so those rows expect kExitOk and are told apart by their text. The last row
  // names neither a script nor a picture file, and without a display the dialog has nobody to
  // answer it.
  const struct {
    std::vector<std::string> words;
    int status;
    const char* says;
  } unchanged[] = {
      {{"copy", "Laser", ids_[1], "--script", Script("cancel.ui", "cancel\n")}, admin::kExitOk, "was cancelled"},
      {{"move", "Laser", ids_[2], "--script",
        Script("refused.ui", "key Down\nanswer \"could not be moved\" OK\nok\ncancel\n")},
       admin::kExitOk,
       "was cancelled"},
      {{"move", "Laser", ids_[1], "--script", Script("wrong.ui", "expect 102 \"Elsewhere\"\nok\n")},
       admin::kExitFailed,
       "wrong.ui:1: expect 102"},
      {{"move", "Laser", "999999", "--script", move}, admin::kExitFailed, "no job 999999 on Laser"},
      {{"move", "Laser", ids_[1]}, admin::kExitUsage, "takes --script FILE or --png FILE"},
  };
  for (const auto& u : unchanged) {
    HostRun run = PrintersFromState(u.words);
    EXPECT_EQ(run.status, u.status) << u.words[0] << " " << u.words[2] << ": " << run.err;
    // Both streams are joined because a cancelled run and a failed one need not report on the same
    // one.
    EXPECT_NE((run.out + run.err).find(u.says), std::string::npos) << run.out << run.err;
    EXPECT_EQ(ReadFile(state_), saved) << u.words[0] << " " << u.words[2];
  }

  // Drawing the copy dialog must not carry out the copy, hence the last comparison with the saved
  // bytes.
  const fs::path png = dir_ / "copy.png";
  HostRun drawn = PrintersFromState({"copy", "Laser", ids_[1], "--png", png.string()});
  ASSERT_EQ(drawn.status, admin::kExitOk) << drawn.err;
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
  EXPECT_EQ(ReadFile(state_), saved);
}

TEST_F(PrintersInfoCommandsTest, ReorderWithoutAPositionIsChosenInTheDialogAndSaved) {
  // Positions count from 1: report.pdf starts at 1, and typing 2 puts it behind slides.odp and
  // ahead of budget.ods.
  HostRun moved = Printers({"reorder", "Laser", ids_[0], "--script", Script("back.ui", "type 837 \"2\"\nok\n")});
  ASSERT_EQ(moved.status, admin::kExitOk) << moved.err;
  EXPECT_EQ(moved.out, "Moved job " + ids_[0] + " on Laser to position 2\n");
  EXPECT_EQ(JobsOn("Laser"), (std::vector<std::string>{"slides.odp", "report.pdf", "budget.ods"}));

  const std::string saved = ReadFile(state_);
  // Starts from the reordered queue, so a cancel that wrote anything, even the old order, would
  // show in the bytes.
  HostRun cancelled = PrintersFromState({"reorder", "Laser", ids_[0], "--script", Script("no.ui", "cancel\n")});
  EXPECT_EQ(cancelled.status, admin::kExitOk) << cancelled.err;
  EXPECT_NE(cancelled.out.find("was cancelled"), std::string::npos) << cancelled.out;
  EXPECT_EQ(ReadFile(state_), saved);
}

}  // namespace
}  // namespace vesk::printers

/*
 * Runs the printer command as whole command lines, from the arguments to the exit status, the
 * printed sections and the state saved for later runs. Most tests work on the fixture's small
 * world, written to a file before each test; the features and supported choices are checked
 * against the shipped world instead. Changes are confirmed by a second run that reads the state
 * copy, so a set that only reported success would fail. The remaining tests cover lines refused
 * before a change and client calls that fail through injected faults.
 */
#include "PrinterCommands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AdminCommands.h"
#include "PrinterFixture.h"
#include "support/AdminCommandTest.h"

namespace vesk::test {
namespace {

// The printer world saved to a file. Runs read that file afresh unless they
// check what an earlier run saved in the state copy.
class PrinterCommandsTest : public AdminCommandTest {
 protected:
  PrinterCommandsTest() : AdminCommandTest("printer", From::kWorldFile) {}

  void SetUp() override { UseWorld(PrinterWorld()); }
};

TEST_F(PrinterCommandsTest, ShowsIdentityAndSupportServices) {
  AdminRun run = Admin({"printer", "PD"});
  ASSERT_EQ(run.status, vesk::admin::kExitOk) << run.err;
  for (const char* line : {"Printer PD", "Description       Sales laser",
                           "Network address   10.1.1.100 (IP)", "Extension module  last.pc2",
                           "Support services", "Manager           .PSM1.Sales.Acme",
                           "Second service    (none)"}) {
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  }
}

TEST_F(PrinterCommandsTest, ASetIsSavedForTheNextRun) {
  // This first run reads the world file and creates the state copy; the later runs in this test
  // name From::kStateCopy, so the changes build on each other.
  AdminRun set = Admin({"printer", "PD", "set", "location", "Room 9"});
  ASSERT_EQ(set.status, vesk::admin::kExitOk) << set.err;
  EXPECT_EQ(set.out, "PD: location set to \"Room 9\"\n");
  // A support service is one of the world's brokers, taken in its own spelling.
  AdminRun service = Admin({"printer", "PD", "set", "second-service", "brk1"}, From::kStateCopy);
  ASSERT_EQ(service.status, vesk::admin::kExitOk) << service.err;
  EXPECT_EQ(service.out, "PD: second-service set to \"BRK1\"\n");
  AdminRun again = Admin({"printer", "PD"}, From::kStateCopy);
  ASSERT_EQ(again.status, vesk::admin::kExitOk) << again.err;
  EXPECT_TRUE(Has(again.out, "Location          Room 9")) << again.out;
  EXPECT_TRUE(Has(again.out, "Second service    BRK1")) << again.out;
  // The word none clears the field and is reported as cleared, not as a service set to "none".
  AdminRun cleared = Admin({"printer", "PD", "set", "second-service", "none"}, From::kStateCopy);
  ASSERT_EQ(cleared.status, vesk::admin::kExitOk) << cleared.err;
  EXPECT_EQ(cleared.out, "PD: second-service cleared\n");
  EXPECT_TRUE(Has(Admin({"printer", "PD"}, From::kStateCopy).out, "Second service    (none)"));
}

TEST_F(PrinterCommandsTest, RefusedLines) {
  using vesk::admin::kExitFailed;
  using vesk::admin::kExitUsage;
  struct Case {
    std::vector<std::string> words;
    int status;  // 2 for a wrong line, 1 for what the world refuses
    const char* message;
  };
  // An unknown field is a usage error, while a value the world does not hold is a failure. PA with
  // service S shows the order of the checks: the missing directory object is reported, although S
  // is not among the brokers either.
  const std::vector<Case> cases = {
      {{"printer"}, kExitUsage, "usage: printer NAME"},
      {{"printer", "PD", "set", "location"}, kExitUsage, "usage: printer NAME"},
      {{"printer", "Nobody"}, kExitFailed, "no printer Nobody"},
      {{"printer", "PD", "set", "colour", "red"}, kExitUsage, "FIELD takes description, location, module, note, first-service or second-service, not colour"},
      {{"printer", "PA", "set", "first-service", "S"}, kExitFailed, "PA has no directory object"},
      {{"printer", "PD", "set", "first-service", "NOPE"}, kExitFailed,
       "NOPE is not a broker to name as a support service (one of: BRK1, none)"},
      {{"printer", "PD", "--bogus"}, kExitUsage, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    AdminRun run = Admin(c.words);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_TRUE(Has(run.err, c.message)) << run.err;
  }
  // One check after the loop covers every case, since a state file written by an earlier refused
  // line would still be there.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "state.json"));  // nothing was changed
}

TEST_F(PrinterCommandsTest, AFailingClientCallIsReported) {
  // FailAlways rather than FailNext, because two runs follow and both must meet the failure.
  // Setting a note on PA does get as far as this call, whereas a support service on PA is refused
  // for want of a directory object.
  TheFaults().FailAlways("CvDPPrtModifyAttrs", 77, 0x30001);
  AdminRun run = Admin({"printer", "PA", "set", "note", "x"});
  EXPECT_EQ(run.status, vesk::admin::kExitFailed);
  // The library's words for the error come first; the record's details with --verbose.
  EXPECT_TRUE(Has(run.err, "vesk-admin: printer: The operation failed (0x00030001): "
                           "PrinterIdent::Set failed (--verbose shows the details)\n"))
      << run.err;
  // The command's exit status stays kExitFailed; the client's own status 77 appears only in these
  // details. The text is matched up to "line ", which leaves the number after it free to change.
  AdminRun verbose = Admin({"printer", "PA", "set", "note", "x", "--verbose"});
  EXPECT_TRUE(Has(verbose.err, "PrinterIdent::Set failed [status 77, error word 0x30001, line "))
      << verbose.err;
}

// The default world's printers, as the features and supported-choices sections show them.
TEST_F(PrinterCommandsTest, ShowsFeaturesAndSupportedChoicesOfTheDefaultWorld) {
  struct Case {
    const char* printer;
    // Each entry is searched for as one piece. SalesLaser's is a single block, so it also fixes
    // the order of the rows and that the two sections follow each other directly; the other
    // printers list separate rows. The closing newline makes a row fail if more text follows the
    // expected value, such as a third feature after "Duplex, Stapling".
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"SalesLaser",
       {"Features\n"
        "  Feature count       2\n"
        "  Features supported  Duplex, Stapling\n"
        "  Printer features    Duplex\n"
        "  Resolution          600 dpi\n"
        "  Speed               1440 pages per hour\n"
        "  Feature level       2\n"
        "Supported choices\n"
        "  Job lists  Standard, Rush\n"
        "  Media      Letter, A4, Legal\n"}},
      {"SalesColor",
       {"  Features supported  Duplex, Color, Collation\n", "  Printer features    Color\n",
        "  Speed               1080 pages per hour\n", "  Job lists  Standard, Proofs\n"}},
      {"EngPlotter",
       {"  Feature count       1\n", "  Printer features    Large Capacity Tray\n",
        "  Resolution          600 dpi\n", "  Speed               240 pages per hour\n",
        "  Job lists  Plots\n"}},
      // No job lists at all, and no features supported.
      {"FrontDesk", {"  Job lists  (none)\n"}},
      {"LabTest", {"  Feature count       0\n", "  Features supported  (none)\n"}},
  };
  for (const Case& c : cases) {
    // From::kShippedWorld overrides the fixture's default source, as these printers are not the
    // ones PrinterWorld builds.
    AdminRun run = Admin({"printer", c.printer}, From::kShippedWorld);
    // Without output there is nothing to search, so a failed run ends the test here and names the
    // printer.
    ASSERT_EQ(run.status, vesk::admin::kExitOk) << c.printer << ": " << run.err;
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(Has(run.out, line)) << c.printer << ": " << line << "\n" << run.out;
    }
  }
}

// A printer whose features cannot be read fails the command with the accessor's record,
// before anything is printed.
TEST_F(PrinterCommandsTest, UnreadableFeaturesAreReported) {
  // The same number serves as returned status and error word; the message shows it as eight hex
  // digits, 0x000D0003.
  TheFaults().FailAlways("CvDPOidInterpretRefValue", 0xD0003, 0xD0003);
  AdminRun run = Admin({"printer", "SalesLaser"}, From::kShippedWorld);
  EXPECT_EQ(run.status, vesk::admin::kExitFailed);
  EXPECT_TRUE(Has(run.err, "(0x000D0003): PrinterFeatures could not be read")) << run.err;
  // Empty output shows that the features are read before the identity section is printed, so a
  // failure never leaves half a report.
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace vesk::test

/*
 * Drives the media and stats commands as whole command lines and checks the exit status, the
 * output and what is left in the saved state. Set-up writes one world file; a run given
 * From::kStateCopy starts instead from what an earlier change saved, which is how the tests tell a
 * stored change from one that was merely printed. Refused lines are also checked through the call
 * log, and a failed client call through an injected fault.
 */
#include "MediaCommands.h"

#include <gtest/gtest.h>

#include <ctime>

#include "AdminCommands.h"
#include "PrinterFixture.h"
#include "support/AdminCommandTest.h"

namespace vesk::test {
namespace {

// The printer world with media and counters on PD, saved to a file. Runs read that file
// afresh unless they check what an earlier run saved in the state copy.
class MediaCommandsTest : public AdminCommandTest {
 protected:
  MediaCommandsTest() : AdminCommandTest("media", From::kWorldFile) {}

  void SetUp() override {
    vesk::World world = PrinterWorld();
    vesk::Printer& pd = *world.FindPrinter("PD");
    pd.attributes[OwnId(3, 0, 21)] = {NameOrOidTextValue(38, "Letter"),
                                      NameOrOidTextValue(38, "A4")};
    // This value is what gives PD an input: with it the mounted line reads (none), while PA, to
    // which this set-up adds nothing, shows (no input) and refuses a mount.
    vesk::Value input;
    input.type = 88;
    input.words = {1, 0, 2, 0, 0, 0, 0, 0};
    pd.attributes[OwnId(3, 2, 64)] = {input};
    pd.attributes[OwnId(3, 0, 78)] = {NumberValue(9, 500)};
    pd.attributes[OwnId(3, 2, 17)] = {NumberValue(13, 12)};
    pd.attributes[OwnId(3, 2, 18)] = {NumberValue(13, 1)};
    // Legal is left out of the supported media above, so the Supported and Available lines have
    // different contents and cannot pass for each other.
    vesk::DefaultObject medium;
    medium.className = "1.3.6.1.4.1.32473.1.2.0.4";
    medium.selector = "Legal";
    medium.attributes[OwnId(4, 0, 0)] = {NameOrOidTextValue(38, "Legal")};
    pd.defaultObjects.push_back(medium);
    UseWorld(world);
  }
};

TEST_F(MediaCommandsTest, ShowsMediaAndSavesAMountForTheNextRun) {
  AdminRun show = Admin({"media", "PD"});
  ASSERT_EQ(show.status, vesk::admin::kExitOk) << show.err;
  for (const char* line : {"Supported  Letter, A4", "Available  Legal", "Mounted    (none)"}) {
    EXPECT_TRUE(Has(show.out, line)) << line << "\n" << show.out;
  }
  // The medium is matched without regard to case and kept in the printer's spelling.
  AdminRun mount = Admin({"media", "PD", "mount", "a4"});
  ASSERT_EQ(mount.status, vesk::admin::kExitOk) << mount.err;
  EXPECT_EQ(mount.out, "A4: mounted\n");
  EXPECT_TRUE(Has(Admin({"media", "PD"}, From::kStateCopy).out, "Mounted    A4"));
  // The word none stands in place of a medium and unmounts, so the next run shows (none) again, as
  // it did before the mount.
  ASSERT_EQ(Admin({"media", "PD", "mount", "none"}, From::kStateCopy).status, vesk::admin::kExitOk);
  EXPECT_TRUE(Has(Admin({"media", "PD"}, From::kStateCopy).out, "Mounted    (none)"));
  EXPECT_TRUE(Has(Admin({"media", "PA"}).out, "Mounted    (no input)"));
}

TEST_F(MediaCommandsTest, StatsShowAndResetKeepPagesPrinted) {
  AdminRun show = Admin({"stats", "show", "PD"});
  ASSERT_EQ(show.status, vesk::admin::kExitOk) << show.err;
  EXPECT_TRUE(Has(show.out, "Jobs printed    12")) << show.out;
  // Started from the world file with 12 jobs and 500 pages; afterwards the job counters read 0 and
  // the pages still 500.
  ASSERT_EQ(Admin({"stats", "reset", "PD"}).status, vesk::admin::kExitOk);
  AdminRun after = Admin({"stats", "show", "PD"}, From::kStateCopy);
  for (const char* line : {"Pages printed   500", "Jobs printed    0", "Jobs cancelled  0"}) {
    EXPECT_TRUE(Has(after.out, line)) << line << "\n" << after.out;
  }
  // The reset is shown as the time it happened, not as a count of seconds.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // The expected day is worked out in UTC, and only the date is compared, so the time of day that
  // the command prints after it is left open.
  gmtime_r(&now, &tm);
  char today[16] = {};
  std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
  EXPECT_TRUE(Has(after.out, std::string("Counters reset  ") + today)) << after.out;
}

TEST_F(MediaCommandsTest, BadLinesAndFailedCallsAreReported) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"media"}, vesk::admin::kExitUsage, "usage: media PRINTER"},
      {{"media", "PD", "mount"}, vesk::admin::kExitUsage, "usage: media PRINTER"},
      {{"stats", "clear", "PD"}, vesk::admin::kExitUsage, "usage: stats show PRINTER | stats reset PRINTER"},
      {{"stats", "show", "NOPE"}, vesk::admin::kExitFailed, "no printer NOPE"},
      {{"media", "PA", "mount", "A4"}, vesk::admin::kExitFailed, "no input for media"},
      // Only what the printer supports, checked before anything is sent.
      {{"media", "PD", "mount", "Tabloid"}, vesk::admin::kExitFailed,
       "Tabloid is not a medium this printer supports (one of: Letter, A4)"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of modify calls below belongs to this run alone.
    TheCallLog().Clear();
    AdminRun run = Admin(c.words);
    EXPECT_EQ(run.status, c.status) << c.words[0];
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
    EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 0u) << c.err;
    EXPECT_EQ(StateText(), "") << c.err;  // nothing was saved
  }
  // The refused lines saved nothing, so it is this mount that creates the state copy read by the
  // runs below.
  ASSERT_EQ(Admin({"media", "PD", "mount", "A4"}).status, vesk::admin::kExitOk);  // a state copy
  // FailNext is used up by one call, so it is armed after the mount has succeeded and just before
  // the reset that is meant to meet it.
  TheFaults().FailNext("CvDPPrtModifyAttrs", 77, 0x30001);
  AdminRun failed = Admin({"stats", "reset", "PD"}, From::kStateCopy);
  EXPECT_EQ(failed.status, vesk::admin::kExitFailed);
  EXPECT_TRUE(Has(failed.err, "PrinterStatistics::Reset")) << failed.err;
  // Still 12, as in the world file: a reset whose write failed must not reach the state copy.
  EXPECT_TRUE(Has(Admin({"stats", "show", "PD"}, From::kStateCopy).out,
                  "Jobs printed    12"));
}

}  // namespace
}  // namespace vesk::test

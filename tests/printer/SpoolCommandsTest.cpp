/*
 * Runs the spool and queues commands against a world with one printer, PS, and checks exit status,
 * printed text and saved state. Each successful edit is read back by a later show or list command,
 * so the change has to survive from one run to the next. The order of commands inside a test
 * matters, because each run starts from what the runs before it saved. Refused lines are checked
 * the other way round: they must make no modify call and leave the state text as it was.
 */
#include "SpoolCommands.h"

#include <gtest/gtest.h>

#include "AdminCommands.h"
#include "PrinterFixture.h"
#include "support/AdminCommandTest.h"

namespace vesk::test {
namespace {

using vesk::admin::kExitFailed;
using vesk::admin::kExitOk;
using vesk::admin::kExitUsage;

// PS services Q1 every 30 seconds; Q2 is a queue nobody services. Runs read the world file
// the first time and the state copy afterwards.
class SpoolCommandsTest : public AdminCommandTest {
 protected:
  SpoolCommandsTest() : AdminCommandTest("spool") {}

  void SetUp() override {
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales").FileServer("FS1", "Sales")
        .Volume("SYS");
    // Both limits start at the same value, 0x7FFFFFFF, which the first test expects to see shown
    // as "(no limit)".
    b.Printer("PS").WithDirectoryObject("Sales")
        .Attribute(EntryId(4), QualifiedNameValue("CN=PSM1.OU=Sales.O=Acme", "T"))
        .Attribute(OwnId(3, 2, 3), QualifiedNameValue("FS1_SYS.Sales.Acme"))
        .Attribute(OwnId(3, 2, 11), NumberValue(13, 0x7FFFFFFF))
        .Attribute(OwnId(3, 2, 12), NumberValue(13, 0x7FFFFFFF))
        .Queue("Q1", "Sales");
    b.Object("Queue", "Q2", "Sales");
    vesk::World world = b.Build();
    // The interval travels in the number field of each queue list value, so it is filled in on the
    // finished world, before UseWorld hands that world to the commands.
    for (auto& v : world.FindDirectoryObject("CN=PS.OU=Sales.O=Acme")
                       ->attributes["Vesk Printer Queue List"]) {
      v.number = 30;
      v.number2 = 0;
    }
    UseWorld(world);
  }
};

TEST_F(SpoolCommandsTest, ShowAndSetSettingsAreSavedForTheNextRun) {
  AdminRun show = Admin({"spool", "show", "PS"});
  ASSERT_EQ(show.status, kExitOk) << show.err;
  // The expected rows include the padding between label and value, so a change of column width
  // fails here too.
  for (const char* line : {"Spool volume            FS1_SYS.Sales.Acme", "File server             CN=FS1.OU=Sales.O=Acme",
                           "Spool limit (limit1)    (no limit)"}) {
    EXPECT_TRUE(Has(show.out, line)) << line << "\n" << show.out;
  }
  // Only limit2 is set; the next show must still report limit1 as unlimited, which proves the two
  // are stored apart.
  ASSERT_EQ(Admin({"spool", "set", "PS", "limit2", "40"}).status, kExitOk);
  AdminRun after = Admin({"spool", "show", "PS"});
  EXPECT_TRUE(Has(after.out, "Spool limit (limit1)    (no limit)")) << after.out;
  EXPECT_TRUE(Has(after.out, "Limit per job (limit2)  40 seconds")) << after.out;
  // The word none takes the place of a number and brings the limit back to "(no limit)".
  ASSERT_EQ(Admin({"spool", "set", "PS", "limit2", "none"}).status, kExitOk);
  EXPECT_TRUE(Has(Admin({"spool", "show", "PS"}).out, "Limit per job (limit2)  (no limit)"));
  // A volume is a directory volume object, named from the context like any name.
  ASSERT_EQ(Admin({"spool", "set", "PS", "volume", ".FS1_SYS.Sales.Acme"}).status, kExitOk);
  EXPECT_TRUE(Has(Admin({"spool", "show", "PS"}).out, "Spool volume            FS1_SYS.Sales.Acme"));
}

TEST_F(SpoolCommandsTest, QueueEditsAreWrittenAndSaved) {
  // Q2 is typed without a leading dot but listed with one, so the command accepts either form and
  // prints a single one.
  ASSERT_EQ(Admin({"queues", "add", "PS", "Q2.Sales.Acme", "45"}).status, kExitOk);
  // Q1 starts at 30, so the 90 in the list below can only come from this command.
  ASSERT_EQ(Admin({"queues", "interval", "PS", "Q1.Sales.Acme", "90"}).status, kExitOk);
  AdminRun list = Admin({"queues", "list", "PS"});
  ASSERT_EQ(list.status, kExitOk) << list.err;
  EXPECT_TRUE(Has(list.out, "Queues of PS (2)")) << list.out;
  EXPECT_TRUE(Has(list.out, ".Q1.Sales.Acme  90")) << list.out;
  EXPECT_TRUE(Has(list.out, ".Q2.Sales.Acme  45")) << list.out;
  ASSERT_EQ(Admin({"queues", "remove", "PS", ".Q1.Sales.Acme"}).status, kExitOk);
  AdminRun last = Admin({"queues", "list", "PS"});
  EXPECT_TRUE(Has(last.out, "Queues of PS (1)")) << last.out;
  EXPECT_FALSE(Has(last.out, "Q1")) << last.out;
}

TEST_F(SpoolCommandsTest, BadLinesUnknownQueuesAndFailedWritesAreReported) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* err;
  };
  // Lines wrong by their words alone, such as a missing argument or a bad number, give kExitUsage.
  // Lines that are well formed but name something the world does not have, or does not allow, give
  // kExitFailed. The largest interval is 4294967295, the top of 32 unsigned bits.
  const Case cases[] = {
      {{"spool", "show"}, kExitUsage, "usage: spool show PRINTER"},
      {{"spool", "set", "PS", "colour", "red"}, kExitUsage, "FIELD takes volume, choice, limit1 or limit2, not colour"},
      {{"spool", "set", "PS", "limit1", "soon"}, kExitUsage, "not a number of seconds: soon"},
      {{"spool", "set", "PS", "limit2", "4294967296"}, kExitUsage,
       "not a number of seconds: 4294967296"},  // would wrap in 32 bits
      {{"spool", "set", "PS", "choice", "banana"}, kExitFailed,
       "banana is not a scheduling choice of this printer (there are none)"},
      {{"spool", "set", "PS", "volume", "NoSuchVolume"}, kExitFailed, "no volume NoSuchVolume"},
      {{"spool", "set", "PS", "volume", ".Q2.Sales.Acme"}, kExitFailed,
       ".Q2.Sales.Acme is not a volume (its class is Queue)"},
      {{"queues", "add", "PS", "Q2.Sales.Acme"}, kExitUsage, "usage: queues"},
      {{"queues", "add", "PS", "Q2.Sales.Acme", "soon"}, kExitUsage, "SECONDS takes a number from 0 to 4294967295, not soon"},
      {{"queues", "list", "NOPE"}, kExitFailed, "no printer NOPE"},
      {{"queues", "remove", "PS", "Nope.Sales.Acme"}, kExitFailed,
       "Nope.Sales.Acme is not a queue the printer services (one of: .Q1.Sales.Acme)"},
      {{"queues", "interval", "PS", "Nope.Sales.Acme", "5"}, kExitFailed,
       "is not a queue the printer services"},
      {{"queues", "add", "PS", "Nope", "5"}, kExitFailed, "no queue Nope in [Root]"},
      {{"queues", "add", "PS", ".Q1.Sales.Acme", "5"}, kExitFailed,
       "the printer already services .Q1.Sales.Acme"},
  };
  for (const Case& c : cases) {
    // The log is emptied for each case so that the counts below belong to this run only.
    TheCallLog().Clear();
    const std::string before = StateText();
    AdminRun run = Admin(c.words);
    EXPECT_EQ(run.status, c.status) << c.words[1];
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
    // Both ways of writing are counted, to the directory object and to the printer, because a
    // refused line may use neither.
    EXPECT_EQ(TheCallLog().Count("CvDSModifyObject"), 0u) << c.words[1];
    EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 0u) << c.err;
    EXPECT_EQ(StateText(), before) << c.err;
  }
  // The command that follows is the one that succeeded in the queue test, so its failure comes
  // from the injected error alone.
  TheFaults().FailNext("CvDSModifyObject", -601, 0);
  AdminRun failed = Admin({"queues", "add", "PS", "Q2.Sales.Acme", "45"});
  EXPECT_EQ(failed.status, kExitFailed);
  EXPECT_TRUE(Has(failed.err, "SetQueues")) << failed.err;
  // The failed add must not show up in the next run: PS still services only Q1.
  EXPECT_TRUE(Has(Admin({"queues", "list", "PS"}).out, "Queues of PS (1)"));
}

}  // namespace
}  // namespace vesk::test

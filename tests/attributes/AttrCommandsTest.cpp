#include "AttrCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "AdminCommands.h"
#include "../printer/PrinterFixture.h"
#include "support/AdminCommandTest.h"
#include "support/WorldBuilder.h"

namespace vesk::admin {
namespace {

using test::AdminRun;

// SalesLaser with a directory object, a location, a ready flag, its broker and one job;
// runs read the world file the first time and the state copy afterwards.
vesk::World AttrWorld() {
  using test::EntryId;
  using test::OwnId;
  test::WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
      .Broker("BROKER1").Manager("PSM", "Sales");
  b.Printer("SalesLaser").WithDirectoryObject("Sales")
      .Attribute(EntryId(98), test::TextValue(1, "Building A, 1st floor"))
      .Attribute(EntryId(120), test::NumberValue(34, 1))
      .Attribute(OwnId(3, 2, 20), test::QualifiedNameValue("BROKER1", "T"))
      .Attribute(OwnId(3, 2, 11), test::NumberValue(13, 600))  // the spooling wrapper's
      .Job("Quarterly report", "CN=alice.OU=Sales.O=Acme");
  vesk::AttributeMap& job = b.Raw().printers.back().jobs.back().attributes;
  job[EntryId(90)] = {test::TextValue(6, "Quarterly report")};
  job[EntryId(92)] = {test::NumberValue(57, 50)};  // the job wrapper's
  return b.Build();
}

class AttrCommandsTest : public test::AdminCommandTest {
 protected:
  AttrCommandsTest() : AdminCommandTest("attr") { UseWorld(AttrWorld()); }

  // The id the world gave the printer's job.
  std::string JobId() { return std::to_string(AttrWorld().FindPrinter("SalesLaser")->jobs[0].id); }
};

TEST_F(AttrCommandsTest, PropertyTablesOfAPrinterAndAJob) {
  AdminRun printer = Admin({"props", "SalesLaser"});
  ASSERT_EQ(printer.status, kExitOk) << printer.err;
  EXPECT_NE(printer.out.find("NAME                    TYPE  KIND     VALUES"), std::string::npos)
      << printer.out;
  EXPECT_NE(printer.out.find("Printer Agent Location  1     text     Building A, 1st floor"),
            std::string::npos);
  // Attributes other wrappers own are not listed.
  EXPECT_EQ(printer.out.find("Spool"), std::string::npos);

  AdminRun job = Admin({"props", "SalesLaser", "--job", JobId()});
  ASSERT_EQ(job.status, kExitOk) << job.err;
  EXPECT_NE(job.out.find("Job Name   6     text  Quarterly report"), std::string::npos)
      << job.out;
  EXPECT_EQ(job.out.find("Job Priority"), std::string::npos);

  // Names and ids that find nothing are refused by the world, not the command line.
  EXPECT_EQ(Admin({"props", "SalesLaser", "--job", "999"}).status, kExitFailed);
  EXPECT_EQ(Admin({"props", "Nowhere"}).status, kExitFailed);
}

TEST_F(AttrCommandsTest, SetIsSavedAndSeenByTheNextRun) {
  // The same attribute by display name, entry index and a second spelling.
  AdminRun set = Admin({"attr", "set", "SalesLaser", "Printer Agent Location", "Building B"});
  ASSERT_EQ(set.status, kExitOk) << set.err;
  EXPECT_EQ(set.out, "SalesLaser: Printer Agent Location set to Building B\n");
  AdminRun get = Admin({"attr", "get", "SalesLaser", "98"});
  ASSERT_EQ(get.status, kExitOk) << get.err;
  EXPECT_EQ(get.out, "Printer Agent Location (type 1, text)\n  Building B\n");

  ASSERT_EQ(Admin({"attr", "set", "--directory", ".SalesLaser.Sales.Acme", "Location", "Hall"})
                .status,
            kExitOk);
  AdminRun directory = Admin({"attr", "get", "--directory", "CN=SalesLaser.OU=Sales.O=Acme", "18"});
  EXPECT_EQ(directory.out, "Location (type 1, text)\n  Hall\n");
  // An own identifier by its last arcs.
  AdminRun broker = Admin({"attr", "get", "SalesLaser", "3.2.20"});
  ASSERT_EQ(broker.status, kExitOk) << broker.err;
  EXPECT_EQ(broker.out.substr(0, broker.out.find('\n')), "Broker Name (type 96, text)");
}

TEST_F(AttrCommandsTest, BadInputIsRefusedAndChangesNothing) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"attr", "set", "SalesLaser", "Printer Ready", "yes"}, kExitUsage, "takes integer numbers"},
      {{"attr", "set", "SalesLaser", "Printer Ready", "99999999999"}, kExitUsage, "not a value"},
      {{"attr", "set", "SalesLaser", "9.9.9", "1"}, kExitFailed, "the service describes"},
      {{"attr", "get", "SalesLaser", "no such name"}, kExitFailed, "names no attribute"},
      {{"attr", "get", "SalesLaser", "7"}, kExitFailed, "no entry 7"},
      {{"attr", "get", "SalesLaser", "Location"}, kExitFailed, "has no attribute Location"},
      {{"attr", "get", "SalesLaser"}, kExitUsage, "usage: attr get"},
      {{"attr", "frob"}, kExitUsage, "usage: attr get OBJECT ATTRIBUTE [--directory] | attr set"},
      {{"attr", "get", "--job", "1", "SalesLaser", "18"}, kExitUsage, "--job does not go with attr get"},
  };
  for (const Case& c : cases) {
    AdminRun run = Admin(c.words);
    EXPECT_EQ(run.status, c.status) << c.words.back();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(StatePath())) << c.message;  // nothing was saved
  }
  AdminRun ready = Admin({"attr", "get", "SalesLaser", "Printer Ready"});
  EXPECT_EQ(ready.out, "Printer Ready (type 34, integer)\n  1\n");
}

}  // namespace
}  // namespace vesk::admin

namespace vesk::admin {
namespace {

class AttrListTest : public test::AdminCommandTest {
 protected:
  AttrListTest() : AdminCommandTest("attrlist") { UseWorld(AttrWorld()); }
};

// Every attribute attr list names is one attr set takes under that name, and the value it
// is set to is what the next run reads.
TEST_F(AttrListTest, EveryListedAttributeIsTakenByAttrSetUnderItsName) {
  test::AdminRun list = Admin({"attr", "list", "SalesLaser"});
  ASSERT_EQ(list.status, kExitOk) << list.err;
  std::istringstream lines(list.out);
  std::string line;
  std::getline(lines, line);  // the title
  std::getline(lines, line);  // the header
  size_t listed = 0;
  while (std::getline(lines, line)) {
    const size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    const std::string name = line.substr(2, gap - 2);
    const bool text = line.ends_with("text");
    const std::string value = text ? "Listed" : "7";
    test::AdminRun set = Admin({"attr", "set", "SalesLaser", name, value});
    EXPECT_EQ(set.status, kExitOk) << name << ": " << set.err;
    test::AdminRun get = Admin({"attr", "get", "SalesLaser", name});
    EXPECT_NE(get.out.find(value), std::string::npos) << name << ": " << get.out;
    ++listed;
  }
  EXPECT_GE(listed, 2u);
  EXPECT_EQ(Admin({"attr", "list", "Nowhere"}).status, kExitFailed);
}

}  // namespace
}  // namespace vesk::admin

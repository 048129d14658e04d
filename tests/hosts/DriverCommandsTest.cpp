// vesk-admin drivers: listing a broker's drivers for a platform and uploading a driver file
// from a workstation folder, which the next run lists with its annotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/AdminCommandTest.h"

namespace vesk::test {
namespace {

class DriverCommandsTest : public AdminCommandTest {
 protected:
  DriverCommandsTest() : AdminCommandTest("drivers") {
    std::filesystem::create_directories(dir_ / "ws");
    std::ofstream(dir_ / "ws" / "mono.inf") << "DriverName=Acme Mono 12\n";
  }
  std::string Folder() const { return (dir_ / "ws").string(); }
};

TEST_F(DriverCommandsTest, AnUploadedDriverIsListedByTheNextRunForItsPlatformOnly) {
  AdminRun added = Admin({"drivers", "add", "BROKER1", "nt4", Folder(), "mono.inf", "second tray"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "added driver Acme Mono 12 (second tray) from mono.inf (24 bytes)\n");
  AdminRun nt = Admin({"drivers", "list", "BROKER1", "nt4"});
  const size_t row = nt.out.find("Acme Mono 12 (second tray)");
  ASSERT_NE(row, std::string::npos) << nt.out;
  EXPECT_NE(nt.out.substr(row, nt.out.find('\n', row) - row).find("7         mono.inf"), std::string::npos) << nt.out;
  EXPECT_NE(nt.out.find("Acme ColorJet driver (colour)"), std::string::npos);  // every platform
  AdminRun win9x = Admin({"drivers", "list", "BROKER1", "win9x"});
  EXPECT_EQ(win9x.out.find("Acme Mono 12"), std::string::npos) << win9x.out;

  // Without an annotation the driver keeps its plain name.
  ASSERT_EQ(Run({"drivers", "add", "BROKER1", "win9x", Folder(), "mono.inf"}), 0);
  EXPECT_NE(Admin({"drivers", "list", "BROKER1", "win9x"}).out.find("Acme Mono 12  "), std::string::npos);
}

TEST_F(DriverCommandsTest, FailuresSayWhyAndLeaveTheSavedWorldAsItWas) {
  ASSERT_EQ(Run({"drivers", "list", "BROKER1"}), 0);
  ASSERT_EQ(Run({"drivers", "add", "BROKER1", "nt4", Folder(), "mono.inf"}), 0);
  const std::string before = StateText();
  struct Case {
    std::vector<std::string> words;
    const char* says;
  } cases[] = {
      {{"drivers", "add", "BROKER1", "nt4", Folder(), "../mono.inf"}, "no driver file ../mono.inf"},
      {{"drivers", "add", "BROKER1", "nt4", Folder(), "gone.inf"}, "no driver file gone.inf"},
      {{"drivers", "add", "BROKER1", "nt4", Folder() + "/missing", "mono.inf"}, "no such folder"},
      {{"drivers", "add", "NOBODY", "nt4", Folder(), "mono.inf"}, "no broker NOBODY"},
      {{"drivers", "add", "BROKER1", "os2", Folder(), "mono.inf"}, "os2 is not a client platform"},
      {{"drivers", "list"}, "usage: drivers list"},
  };
  for (const Case& c : cases) {
    AdminRun run = Admin(c.words);
    EXPECT_NE(run.status, 0) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(StateText(), before) << c.says;
  }
}

}  // namespace
}  // namespace vesk::test

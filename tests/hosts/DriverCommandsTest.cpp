// vesk-admin drivers: listing a broker's drivers for a platform and uploading a driver file
// from a workstation folder, which the next run lists with its annotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "support/AdminCommandTest.h"
#include "support/WorldBuilder.h"

namespace vesk::test {
namespace {

using vesk::admin::kExitFailed;
using vesk::admin::kExitOk;
using vesk::admin::kExitUsage;

// BROKER1's resource service keeps its files on FS1's SYS volume and holds a driver for
// every platform, one for nt4 and one for win9x.
vesk::World DriverWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").FileServer("FS1").Volume("SYS");
  // The number after each driver's name is the platform it serves, as the listings below show: the
  // 7 turns up under nt4, the 2 only under win9x and the 0 under both. The last argument carries
  // its own leading space and brackets, because it is joined to the name as it stands.
  b.Broker("BROKER1")
      .ResourceDriver("Acme ColorJet driver", 0, " (colour)")
      .ResourceDriver("Acme LaserWriter 4000", 7, " (PCL 6)")
      .ResourceDriver("Acme ColorJet 9", 2, " (PostScript)");
  // The folder is set on the raw world once BROKER1 exists, since back() has to find it as the
  // last broker. Unescaped it reads \\FS1\SYS\RESOURCES, on the volume built above, and an upload
  // is then expected to appear under RESOURCES.
  b.Raw().brokers.back().resource.folder = "\\\\FS1\\SYS\\RESOURCES";
  return b.Build();
}

class DriverCommandsTest : public AdminCommandTest {
 protected:
  DriverCommandsTest() : AdminCommandTest("drivers") {
    UseWorld(DriverWorld());
    std::filesystem::create_directories(dir_ / "ws");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a command can read it. The text is 24 bytes with its newline (11 for
    // "DriverName=", 12 for the name, 1 for the newline), the size the upload reports.
    std::ofstream(dir_ / "ws" / "mono.inf") << "DriverName=Acme Mono 12\n";
  }
  std::string Folder() const { return (dir_ / "ws").string(); }
};

TEST_F(DriverCommandsTest, AnUploadedDriverIsListedByTheNextRunForItsPlatformOnly) {
  AdminRun added = Admin({"drivers", "add", "BROKER1", "nt4", Folder(), "mono.inf", "second tray"});
  ASSERT_EQ(added.status, kExitOk) << added.err;
  EXPECT_EQ(added.out, "added driver Acme Mono 12 (second tray) from mono.inf (24 bytes)\n");
  EXPECT_TRUE(Has(Written(), "RESOURCES/mono.inf\nDriverName=Acme Mono 12\n")) << Written();
  AdminRun nt = Admin({"drivers", "list", "BROKER1", "nt4"});
  // The driver's own row is cut out, from its name up to the next newline, so that the platform
  // number 7 and the file name must stand in that row and not merely somewhere in the listing.
  const size_t row = nt.out.find("Acme Mono 12 (second tray)");
  ASSERT_NE(row, std::string::npos) << nt.out;
  EXPECT_NE(nt.out.substr(row, nt.out.find('\n', row) - row).find("7         mono.inf"), std::string::npos) << nt.out;
  EXPECT_NE(nt.out.find("Acme ColorJet driver (colour)"), std::string::npos);  // every platform
  EXPECT_EQ(nt.out.find("Acme ColorJet 9"), std::string::npos) << nt.out;     // win9x's
  AdminRun win9x = Admin({"drivers", "list", "BROKER1", "win9x"});
  // The upload was made for nt4 only, so the win9x listing must not show it, while win9x's own
  // driver is still there.
  EXPECT_EQ(win9x.out.find("Acme Mono 12"), std::string::npos) << win9x.out;
  EXPECT_NE(win9x.out.find("Acme ColorJet 9 (PostScript)"), std::string::npos) << win9x.out;

  // Without an annotation the driver keeps its plain name.
  ASSERT_EQ(Run({"drivers", "add", "BROKER1", "win9x", Folder(), "mono.inf"}), kExitOk);
  AdminRun after = Admin({"drivers", "list", "BROKER1", "win9x"});
  // Two spaces after the name show that no annotation follows: an annotated name would go on with
  // one space and a bracket.
  EXPECT_NE(after.out.find("Acme Mono 12  "), std::string::npos) << after.out;
}

TEST_F(DriverCommandsTest, FailuresSayWhyAndLeaveTheSavedWorldAsItWas) {
  ASSERT_EQ(Run({"drivers", "list", "BROKER1"}), kExitOk);  // nt4 unless told
  EXPECT_TRUE(Says("Acme LaserWriter 4000 (PCL 6)")) << out_.str();
  // One good upload comes first, so the failing uploads below are tried against a world that
  // already holds a saved driver.
  ASSERT_EQ(Run({"drivers", "add", "BROKER1", "nt4", Folder(), "mono.inf"}), kExitOk);
  const std::string before = Written();
  const std::string missing = Folder() + "/missing";
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;
  } cases[] = {
      {{"drivers", "add", "BROKER1", "nt4", Folder(), "../mono.inf"}, kExitFailed,
       "vesk-admin: drivers: no driver file ../mono.inf in " + Folder() + "\n"},
      {{"drivers", "add", "BROKER1", "nt4", Folder(), "gone.inf"}, kExitFailed,
       "vesk-admin: drivers: no driver file gone.inf in " + Folder() + "\n"},
      {{"drivers", "add", "BROKER1", "nt4", missing, "mono.inf"}, kExitFailed,
       "vesk-admin: drivers: listing " + missing + ": \"" + missing + "\": no such folder\n"},
      {{"drivers", "add", "NOBODY", "nt4", Folder(), "mono.inf"}, kExitFailed,
       "vesk-admin: drivers: no broker NOBODY\n"},
      {{"drivers", "add", "BROKER1", "os2", Folder(), "mono.inf"}, kExitFailed,
       "vesk-admin: drivers: os2 is not a client platform (one of: win9x, nt4, win2000)\n"},
      {{"drivers", "list"}, kExitUsage,
       "vesk-admin: drivers: usage: drivers list BROKER [PLATFORM]\nsee 'vesk-admin help drivers'\n"},
  };
  for (const Case& c : cases) {
    AdminRun run = Admin(c.words);
    EXPECT_EQ(run.status, c.status) << c.err;
    // The whole error text is compared, not a part of it, so a changed word or an extra line fails
    // the case. The saved world is compared after each case too, so the case that altered it is
    // named.
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Written(), before) << c.err;
  }
}

}  // namespace
}  // namespace vesk::test

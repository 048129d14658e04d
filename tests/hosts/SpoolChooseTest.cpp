// Choosing a printer's spool volume in the volume dialog from the command line: a script
// picks a row and the next run shows it; a cancel or a failed script writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "support/AdminCommandTest.h"

namespace vesk::admin {
namespace {

class SpoolChooseTest : public test::AdminCommandTest {
 protected:
  SpoolChooseTest() : AdminCommandTest("spoolchoose") {}

  int Choose(const std::string& script, const std::string& server = "CN=FS1.O=Acme") {
    const std::string path = (dir_ / "choose.ui").string();
    std::ofstream(path) << script;
    return Run({"spool", "choose", "SalesLaser", server, "--script", path});
  }
};

TEST_F(SpoolChooseTest, TheScriptedChoiceIsSavedWithItsSizesShown) {
  ASSERT_EQ(Choose("select 1501 \"CN=FS1_DATA.O=Acme\"\n"
                   "expect 1502 \"10240.0\"\n"
                   "expect 1503 \"6400.0\"\n"
                   "ok\n"),
            kExitOk)
      << err_.str();
  EXPECT_TRUE(Says("volume set to .CN=FS1_DATA.O=Acme"));
  ASSERT_EQ(Run({"spool", "show", "SalesLaser"}), kExitOk) << err_.str();
  EXPECT_TRUE(Says("FS1_DATA.Acme"));
}

TEST_F(SpoolChooseTest, CancelFailureAndBadLinesLeaveTheStateAlone) {
  ASSERT_EQ(Run({"spool", "show", "SalesLaser"}), kExitOk);
  ASSERT_EQ(Choose("ok\n"), kExitOk) << err_.str();  // row 0, the volume it has already
  const std::string before = StateText();
  EXPECT_EQ(Choose("select 1501 1\ncancel\n"), kExitOk);
  EXPECT_TRUE(Says("nothing was written"));
  EXPECT_NE(Choose("select 1501 \"CN=NOPE.O=Acme\"\nok\n"), kExitOk);
  EXPECT_EQ(Run({"spool", "choose", "SalesLaser", "CN=FS1.O=Acme"}), kExitUsage);
  EXPECT_EQ(Run({"spool", "set", "SalesLaser", "volume", "x", "--png", "a.png"}), kExitUsage);
  EXPECT_EQ(StateText(), before);
}

}  // namespace
}  // namespace vesk::admin

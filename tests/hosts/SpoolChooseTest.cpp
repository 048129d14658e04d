// Choosing a printer's spool volume in the volume dialog from the command line: a script
// picks a row and the next run shows it; a cancel or a failed script writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "support/AdminCommandTest.h"
#include "support/SalesWorld.h"

namespace vesk::admin {
namespace {

// Runs spool choose for SalesLaser with the volume dialog driven by a script file, which is
// rewritten for each call of Choose.
class SpoolChooseTest : public test::AdminCommandTest {
 protected:
  SpoolChooseTest() : AdminCommandTest("spoolchoose") { UseWorld(test::SalesWorld()); }

  std::string ScriptPath() const { return (dir_ / "choose.ui").string(); }
  int Choose(const std::string& script, const std::string& server = "CN=FS1.O=Acme") {
    const std::string path = ScriptPath();
    // The temporary stream closes here, so the whole script is on disk before the command reads
    // it.
    std::ofstream(path) << script;
    return Run({"spool", "choose", "SalesLaser", server, "--script", path});
  }
};

TEST_F(SpoolChooseTest, TheScriptedChoiceIsSavedWithItsSizesShown) {
  // The row is picked by its text rather than its number. The exit status is the one check on the
  // two sizes, through the expect lines.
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
  // Taken after the ok above, so whatever that run wrote belongs to the baseline.
  const std::string before = Written();
  const std::string help = "\nsee 'vesk-admin help spool'\n";
  EXPECT_EQ(Choose("select 1501 1\ncancel\n"), kExitOk);
  EXPECT_EQ(out_.str(), "The volumes of CN=FS1.O=Acme: cancelled, nothing was written\n");
  EXPECT_EQ(Written(), before);
  struct Refusal {
    std::vector<std::string> words;  // empty: the script below
    const char* script;
    int status;
    std::string err;  // its first line
  } refusals[] = {
      {{}, "select 1501 \"CN=NOPE.O=Acme\"\nok\n", kExitFailed,
       "vesk-admin: spool: " + ScriptPath() + ":1: select: no row \"CN=NOPE.O=Acme\""},
      {{"spool", "choose", "SalesLaser", "CN=FS1.O=Acme"}, nullptr, kExitUsage,
       "vesk-admin: spool: spool choose takes --script FILE or --png FILE"},
      {{"spool", "set", "SalesLaser", "volume", "x", "--png", "a.png"}, nullptr, kExitUsage,
       "vesk-admin: spool: --png does not go with spool set"},
  };
  for (const Refusal& r : refusals) {
    // The rows with their own words have a null script, which must not reach Choose: it would
    // build a std::string from a null pointer.
    const int status = r.words.empty() ? Choose(r.script) : Run(r.words);
    EXPECT_EQ(status, r.status) << r.err;
    // A usage error goes on with the pointer to the help, so the first line is compared alone.
    // Without a newline, find gives npos and substr takes the whole text.
    EXPECT_EQ(err_.str().substr(0, err_.str().find('\n')), r.err);
    if (r.status == kExitUsage) {
      EXPECT_TRUE(Complains(help)) << err_.str();
    }
    EXPECT_EQ(Written(), before) << r.err;
  }
}

}  // namespace
}  // namespace vesk::admin

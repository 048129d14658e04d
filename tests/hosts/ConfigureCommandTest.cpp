/*
 * Runs the configure command against the printer SalesLaser, by script and by picture, and checks
 * exit status, messages and what is left in the state file. The fixture turns a script text into a
 * file and a command line, and out_ and err_ then hold what that run printed, so they are read
 * before the next run. Runs within one test share the state: what an ok saves is what the next run
 * opens.
 */
#include "ConfigureCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "printsvc/CvDPErrors.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"
#include "support/SalesWorld.h"

namespace vesk::admin {
namespace {

// A configuration SalesLaser must already hold in the sales world. The expected messages below
// spell the name out, so both change together.
const char* kConfig = "Two copies held";

class ConfigureCommandTest : public test::AdminCommandTest {
 protected:
  ConfigureCommandTest() : AdminCommandTest("configure") { UseWorld(test::SalesWorld()); }
  // TheFaults() lives outside the fixture, so a fault still armed when a test ends would otherwise
  // be left for the next one.
  ~ConfigureCommandTest() override { vesk::TheFaults().Clear(); }

  // The first line the last run printed on its error stream, or else on its output.
  std::string FirstLine() const {
    // Text without a newline is returned whole, because find then gives npos, and an empty run
    // gives an empty line.
    const std::string& text = err_.str().empty() ? out_.str() : err_.str();
    return text.substr(0, text.find('\n'));
  }
  std::string ScriptPath() const { return (dir_ / "configure.ui").string(); }
  // Each call overwrites the one script file. With the default choice the line is configure
  // SalesLaser --config "Two copies held" --script PATH.
  int Configure(const std::string& script, std::vector<std::string> choice = {"--config", kConfig}) {
    const std::string path = ScriptPath();
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before Run reads it.
    std::ofstream(path) << script;
    std::vector<std::string> words = {"configure", "SalesLaser"};
    words.insert(words.end(), choice.begin(), choice.end());
    words.push_back("--script");
    words.push_back(path);
    return Run(words);
  }
};

// The notification tab of a named configuration: an address and every event by mail.
const char* kMailEverything =
    "tab 2\n"
    "type 239 \"ops@acme.example\"\n"
    "select 620 0\n"
    "key Space\n";

// The second run opens the dialog afresh, so its expect line meets the address only if the first
// run's ok stored it.
TEST_F(ConfigureCommandTest, AScriptedEditIsSavedAndTheNextRunShowsIt) {
  ASSERT_EQ(Configure(std::string(kMailEverything) + "ok\n"), kExitOk) << err_.str();
  EXPECT_TRUE(Says("saved"));
  EXPECT_EQ(Configure("tab 2\nexpect 239 \"ops@acme.example\"\ncancel\n"), kExitOk) << err_.str();
  EXPECT_TRUE(Says("nothing was written"));
}

TEST_F(ConfigureCommandTest, AFailedScriptOrWriteLeavesTheStateFileByteForByte) {
  // Saves one edit first, so that the failing runs have a state to leave alone.
  ASSERT_EQ(Configure("tab 2\nselect 620 0\nkey Space\nok\n"), kExitOk) << err_.str();
  const std::string before = Written();
  ASSERT_FALSE(StateText().empty());
  // Errors read PATH:LINE. kMailEverything has four lines, so a line appended to it is reported as
  // 5, and a script that just stops is reported at its last line, 4.
  const std::string failed = "vesk-admin: configure: " + ScriptPath();
  const std::string dialog = "\"Printer Configuration: Two copies held\"";
  const std::string cancelled =
      "The profiles dialog on configuration Two copies held of SalesLaser: cancelled, nothing was written";
  // In the last two cases a different write call fails each time. The answer line stands before
  // the ok that brings up the message box, the dialog stays open afterwards, and cancel ends the
  // run normally.
  struct Case {
    std::string script;
    const char* fault;  // a write of OK that fails, or null
    int status;
    std::string says;  // the first line of the error, or of the output when there is none
  } cases[] = {
      {std::string(kMailEverything) + "click 9999\nok\n", nullptr, kExitFailed,
       failed + ":5: no control 9999 in " + dialog},
      {std::string(kMailEverything), nullptr, kExitFailed,
       failed + ":4: the script ends while " + dialog + " is open (end it with ok or cancel)"},
      {"tab 7\nok\n", nullptr, kExitFailed, failed + ":1: tab 7: the dialog has 4 tabs (from 0)"},
      {std::string(kMailEverything) + "ok\n", "CvDPPrtAddJobConfig", kExitFailed,
       failed + ":5: message box \"Error - Print Services\": \"The changes could not be saved.The operation "
                "failed (0x00030001)\" came up, and no answer line before this one answers it"},
      {std::string(kMailEverything) + "answer \"could not be saved\" OK\nok\ncancel\n", "CvDPPrtAddJobConfig",
       kExitOk, cancelled},
      {std::string(kMailEverything) + "answer \"could not be saved\" OK\nok\ncancel\n", "CvDPPrtRemoveJobConfig",
       kExitOk, cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    if (c.fault != nullptr) vesk::TheFaults().FailNext(c.fault, kCvDPErrNoConnection, kCvDPErrNoConnection);
    const int status = Configure(c.script);
    // Disarms a fault the run never reached, which would otherwise hit the next case.
    vesk::TheFaults().Clear();
    EXPECT_EQ(status, c.status) << out_.str() << err_.str();
    EXPECT_EQ(FirstLine(), c.says);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both state texts in full.
    EXPECT_TRUE(Written() == before);
  }
}

TEST_F(ConfigureCommandTest, RendersEachModeAndRefusesWrongLines) {
  for (std::vector<std::string> choice : std::vector<std::vector<std::string>>{
           {}, {"--config", kConfig, "--tab", "2"}, {"--defaults"}, {"--defaults", "--tab", "1"}}) {
    const std::string png = (dir_ / "c.png").string();
    // Without this, a picture from the previous choice could satisfy the size check.
    std::filesystem::remove(png);
    std::vector<std::string> words = {"configure", "SalesLaser"};
    words.insert(words.end(), choice.begin(), choice.end());
    words.push_back("--png");
    words.push_back(png);
    ASSERT_EQ(Run(words), kExitOk) << err_.str();
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
  }
  const std::string before = Written();
  const std::string help = "\nsee 'vesk-admin help configure'\n";
  // The whole error text is compared. Usage errors end with the pointer to the help, while the
  // unknown printer, a well-formed line that fails, does not. The first case holds only where no
  // display is set.
  struct Refusal {
    std::vector<std::string> words;
    int status;
    std::string err;
  } refusals[] = {
      {{"configure", "SalesLaser"}, kExitUsage,
       "vesk-admin: configure: no display is set ($DISPLAY is empty); give --png FILE or --script FILE to run "
       "without a window" + help},
      {{"configure", "SalesLaser", "--defaults", "--config", "x", "--png", "a.png"}, kExitUsage,
       "vesk-admin: configure: give one of --config, --defaults and --job" + help},
      {{"configure", "SalesLaser", "--job", "x", "--png", "a.png"}, kExitUsage,
       "vesk-admin: configure: --job takes a job number, not x" + help},
      {{"configure", "SalesLaser", "--job", "999", "--png", "a.png"}, kExitUsage,
       "vesk-admin: configure: SalesLaser holds no job 999" + help},
      {{"configure", "NoSuchPrinter", "--png", "a.png"}, kExitFailed,
       "vesk-admin: configure: no printer NoSuchPrinter\n"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(Run(r.words), r.status) << r.err;
    EXPECT_EQ(err_.str(), r.err);
    EXPECT_EQ(Written(), before) << r.err;
    // The name is relative, so this looks in the working directory of the test run.
    EXPECT_FALSE(std::filesystem::exists("a.png")) << r.err;
  }
}

}  // namespace
}  // namespace vesk::admin

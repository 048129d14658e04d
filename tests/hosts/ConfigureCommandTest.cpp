#include "ConfigureCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "printsvc/CvDPErrors.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"

namespace vesk::admin {
namespace {

const char* kConfig = "Two copies held";

class ConfigureCommandTest : public test::AdminCommandTest {
 protected:
  ConfigureCommandTest() : AdminCommandTest("configure") {}
  ~ConfigureCommandTest() override { vesk::TheFaults().Clear(); }

  std::string StateBytes() {
    std::ifstream in(StatePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Configure(const std::string& script, std::vector<std::string> choice = {"--config", kConfig}) {
    const std::string path = (dir_ / "configure.ui").string();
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

TEST_F(ConfigureCommandTest, AScriptedEditIsSavedAndTheNextRunShowsIt) {
  ASSERT_EQ(Configure(std::string(kMailEverything) + "ok\n"), kExitOk) << err_.str();
  EXPECT_TRUE(Says("saved"));
  EXPECT_EQ(Configure("tab 2\nexpect 239 \"ops@acme.example\"\ncancel\n"), kExitOk) << err_.str();
  EXPECT_TRUE(Says("nothing was written"));
}

TEST_F(ConfigureCommandTest, AFailedScriptOrWriteLeavesTheStateFileByteForByte) {
  ASSERT_EQ(Configure("tab 2\nselect 620 0\nkey Space\nok\n"), kExitOk) << err_.str();
  const std::string before = StateBytes();
  ASSERT_FALSE(before.empty());
  struct Case {
    std::string script;
    const char* fault;  // a write of OK that fails, or null
    int status;
    const char* says;
  } cases[] = {
      {std::string(kMailEverything) + "click 9999\nok\n", nullptr, kExitFailed, "configure.ui:5: no control 9999"},
      {std::string(kMailEverything), nullptr, kExitFailed, "ends while"},
      {"tab 7\nok\n", nullptr, kExitFailed, "configure.ui:1: tab 7: the dialog has"},
      {std::string(kMailEverything) + "ok\n", "CvDPPrtAddJobConfig", kExitFailed, "message box"},
      {std::string(kMailEverything) + "answer \"could not be saved\" OK\nok\ncancel\n", "CvDPPrtAddJobConfig",
       kExitOk, "cancelled"},
      {std::string(kMailEverything) + "answer \"could not be saved\" OK\nok\ncancel\n", "CvDPPrtRemoveJobConfig",
       kExitOk, "cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    if (c.fault != nullptr) vesk::TheFaults().FailNext(c.fault, kCvDPErrNoConnection, kCvDPErrNoConnection);
    const int status = Configure(c.script);
    vesk::TheFaults().Clear();
    EXPECT_EQ(status, c.status) << out_.str() << err_.str();
    EXPECT_TRUE(Says(c.says) || Complains(c.says)) << out_.str() << err_.str();
    EXPECT_TRUE(StateBytes() == before);
  }
}

TEST_F(ConfigureCommandTest, RendersEachModeAndRefusesWrongLines) {
  for (std::vector<std::string> choice : std::vector<std::vector<std::string>>{
           {}, {"--config", kConfig, "--tab", "2"}, {"--defaults"}, {"--defaults", "--tab", "1"}}) {
    const std::string png = (dir_ / "c.png").string();
    std::filesystem::remove(png);
    std::vector<std::string> words = {"configure", "SalesLaser"};
    words.insert(words.end(), choice.begin(), choice.end());
    words.push_back("--png");
    words.push_back(png);
    ASSERT_EQ(Run(words), kExitOk) << err_.str();
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
  }
  EXPECT_EQ(Run({"configure", "SalesLaser"}), kExitUsage);
  EXPECT_EQ(Run({"configure", "SalesLaser", "--defaults", "--config", "x", "--png", "a.png"}), kExitUsage);
  EXPECT_EQ(Run({"configure", "SalesLaser", "--job", "x", "--png", "a.png"}), kExitUsage);
  EXPECT_EQ(Run({"configure", "SalesLaser", "--job", "999", "--png", "a.png"}), kExitUsage);
  EXPECT_TRUE(Complains("no job 999"));
  EXPECT_EQ(Run({"configure", "NoSuchPrinter", "--png", "a.png"}), kExitFailed);
}

}  // namespace
}  // namespace vesk::admin

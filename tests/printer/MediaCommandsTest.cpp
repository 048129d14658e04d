#include "MediaCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "AdminCommands.h"
#include "PrinterFixture.h"
#include "support/AdminRun.h"
#include "world/WorldFile.h"

namespace vesk::test {
namespace {

// The printer world with media and counters on PD, saved to a file, and a state file
// beside it that does not exist yet.
class MediaCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-media-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    vesk::World world = PrinterWorld();
    vesk::Printer& pd = *world.FindPrinter("PD");
    pd.attributes[OwnId(3, 0, 21)] = {NameOrOidTextValue(38, "Letter"),
                                      NameOrOidTextValue(38, "A4")};
    vesk::Value input;
    input.type = 88;
    input.words = {1, 0, 2, 0, 0, 0, 0, 0};
    pd.attributes[OwnId(3, 2, 64)] = {input};
    pd.attributes[OwnId(3, 0, 78)] = {NumberValue(9, 500)};
    pd.attributes[OwnId(3, 2, 17)] = {NumberValue(13, 12)};
    pd.attributes[OwnId(3, 2, 18)] = {NumberValue(13, 1)};
    vesk::DefaultObject medium;
    medium.className = "1.3.6.1.4.1.32473.1.2.0.4";
    medium.selector = "Legal";
    medium.attributes[OwnId(4, 0, 0)] = {NameOrOidTextValue(38, "Legal")};
    pd.defaultObjects.push_back(medium);
    SaveWorld(world, dir_ / "world.json");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  AdminRun Admin(std::vector<std::string> words, bool fromState = false) {
    std::vector<std::string> args = {"--state", (dir_ / "state.json").string()};
    if (!fromState) args.insert(args.end(), {"--world", (dir_ / "world.json").string()});
    args.insert(args.end(), words.begin(), words.end());
    return RunAdminLine(args);
  }

  ScopedWorld scoped_;
  std::filesystem::path dir_;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(MediaCommandsTest, ShowsMediaAndSavesAMountForTheNextRun) {
  AdminRun show = Admin({"media", "PD"});
  ASSERT_EQ(show.status, vesk::admin::kExitOk) << show.err;
  for (const char* line : {"Supported  Letter, A4", "Available  Legal", "Mounted    (none)"}) {
    EXPECT_TRUE(Has(show.out, line)) << line << "\n" << show.out;
  }
  ASSERT_EQ(Admin({"media", "PD", "mount", "A4"}).status, vesk::admin::kExitOk);
  EXPECT_TRUE(Has(Admin({"media", "PD"}, true).out, "Mounted    A4"));
  ASSERT_EQ(Admin({"media", "PD", "mount", "-"}, true).status, vesk::admin::kExitOk);
  EXPECT_TRUE(Has(Admin({"media", "PD"}, true).out, "Mounted    (none)"));
  EXPECT_TRUE(Has(Admin({"media", "PA"}).out, "Mounted    (no input)"));
}

TEST_F(MediaCommandsTest, StatsShowAndResetKeepPagesPrinted) {
  AdminRun show = Admin({"stats", "show", "PD"});
  ASSERT_EQ(show.status, vesk::admin::kExitOk) << show.err;
  EXPECT_TRUE(Has(show.out, "Jobs printed                  12")) << show.out;
  ASSERT_EQ(Admin({"stats", "reset", "PD"}).status, vesk::admin::kExitOk);
  AdminRun after = Admin({"stats", "show", "PD"}, true);
  for (const char* line : {"Pages printed                 500", "Jobs printed                  0",
                           "Jobs cancelled                0"}) {
    EXPECT_TRUE(Has(after.out, line)) << line << "\n" << after.out;
  }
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
      {{"stats", "clear", "PD"}, vesk::admin::kExitUsage, "usage: stats show|reset"},
      {{"stats", "show", "NOPE"}, vesk::admin::kExitUsage, "no printer NOPE"},
      {{"media", "PA", "mount", "A4"}, vesk::admin::kExitFailed, "no input for media"},
  };
  for (const Case& c : cases) {
    AdminRun run = Admin(c.words);
    EXPECT_EQ(run.status, c.status) << c.words[0];
    EXPECT_TRUE(Has(run.err, c.err)) << run.err;
  }
  ASSERT_EQ(Admin({"media", "PD", "mount", "A4"}).status, vesk::admin::kExitOk);  // a state copy
  TheFaults().FailNext("CvDPPrtModifyAttrs", 77, 0x30001);
  AdminRun failed = Admin({"stats", "reset", "PD"}, true);
  EXPECT_EQ(failed.status, vesk::admin::kExitFailed);
  EXPECT_TRUE(Has(failed.err, "PrinterStatistics::Reset")) << failed.err;
  EXPECT_TRUE(Has(Admin({"stats", "show", "PD"}, true).out, "Jobs printed                  12"));
}

}  // namespace
}  // namespace vesk::test

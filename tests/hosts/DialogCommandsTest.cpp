/*
 * Runs the dialog and error commands of vesk-admin in process and checks their status, text and
 * pictures. Each run returns its own status, out and err, so the tests share no output; what they
 * leave on disk are pictures in the temporary folder, which they remove again. The refusal tests
 * pin the difference between a line that is wrong and a correct line that cannot be carried out.
 */
#include "DialogCommands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "AdminCommands.h"
#include "owl/Bitmap.h"
#include "support/AdminRun.h"

namespace {

using Outcome = vesk::test::AdminRun;

Outcome Admin(const std::vector<std::string>& args) {
  return vesk::test::RunAdminLine(args);
}

// A picture name of this run's own, so concurrent runs of the suite never share one.
std::filesystem::path TempPicture(const std::string& name) {
  // The process id is the same for all tests of one run, so the name has to tell their pictures
  // apart.
  return std::filesystem::path(::testing::TempDir()) /
         ("vesk-" + name + "-" + std::to_string(::getpid()) + ".png");
}

// The picture is read back and measured for the numbered template. The run by name writes to the
// same path and is checked by its status alone.
TEST(DialogCommandsTest, DialogRendersATemplateToAPicture) {
  const std::filesystem::path png = TempPicture("dialog-225");
  std::filesystem::remove(png);
  const Outcome run = Admin({"dialog", "225", "--png", png.string()});
  ASSERT_EQ(run.status, vesk::admin::kExitOk) << run.err;
  EXPECT_NE(run.out.find(png.string()), std::string::npos);
  const TBitmap picture = TBitmap::FromPngFile(png.string());
  ASSERT_TRUE(picture.IsValid());
  EXPECT_GT(picture.Width(), 200);  // 220 dialog units wide
  EXPECT_GT(picture.Height(), 100);

  // Templates named by name work the same; case does not matter.
  EXPECT_EQ(Admin({"dialog", "install_dlg", "--png", png.string()}).status, vesk::admin::kExitOk);
  std::filesystem::remove(png);
}

TEST(DialogCommandsTest, ListTellsTemplatesWithoutAClassFromThoseBuiltByTheirClass) {
  const Outcome list = Admin({"dialog", "list"});
  ASSERT_EQ(list.status, vesk::admin::kExitOk) << list.err;
  // This heading splits the listing in two, and the offset serves as the border: a row found
  // before it has no class, a row found after it is built by one.
  const size_t classes = list.out.find("built from their class");
  ASSERT_NE(classes, std::string::npos) << list.out;
  // 225 has no class yet; 254 is TNotifyDialog's and named with the command that shows it.
  EXPECT_LT(list.out.find("  225  "), classes);
  EXPECT_GT(list.out.find("254  TNotifyDialog: notify edit"), classes);
  EXPECT_GT(list.out.find("607  TProfilesDialog: configure"), classes);

  const Outcome json = Admin({"dialog", "list", "--json"});
  ASSERT_EQ(json.status, vesk::admin::kExitOk) << json.err;
  const nlohmann::json listed = nlohmann::json::parse(json.out);
  EXPECT_EQ(listed["classTemplates"][0]["template"].is_string(), true) << json.out;
  bool notify = false;
  // Looks through all rows, so the place of TNotifyDialog in the array does not matter.
  for (const auto& row : listed["classTemplates"]) notify = notify || row["class"] == "TNotifyDialog";
  EXPECT_TRUE(notify) << json.out;

  const std::string png = TempPicture("dialog-254").string();
  // A template that belongs to a class can still be drawn by its number; the output then names the
  // class.
  const Outcome one = Admin({"dialog", "254", "--png", png});
  ASSERT_EQ(one.status, vesk::admin::kExitOk) << one.err;
  EXPECT_NE(one.out.find("belongs to TNotifyDialog"), std::string::npos) << one.out;
  std::filesystem::remove(png);
}

TEST(DialogCommandsTest, DialogRefusesWhatItCannotDo) {
  const std::string png = TempPicture("none").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // A missing template and an unwritable path are well-formed requests and give kExitFailed. A
  // missing --png, a --png without a name and a second template are wrong lines and give
  // kExitUsage.
  const Case cases[] = {
      {{"dialog", "9999", "--png", png}, vesk::admin::kExitFailed, "no dialog template 9999"},
      {{"dialog", "225"}, vesk::admin::kExitUsage, "usage: dialog"},
      {{"dialog", "225", "--png"}, vesk::admin::kExitUsage, "--png needs a file name"},
      {{"dialog", "225", "226", "--png", png}, vesk::admin::kExitUsage, "usage: dialog TEMPLATE --png FILE"},
      {{"dialog", "225", "--png", "/no/such/folder/x.png"}, vesk::admin::kExitFailed, "could not write"},
  };
  for (const Case& c : cases) {
    const Outcome run = Admin(c.args);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(DialogCommandsTest, ErrorPrintsTheLibrarysTextForTheRecord) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The code is read as hex or decimal and shown as eight hex digits, so 12 becomes 0x0000000C.
  // What follows is joined with " : ", and trailing words count as one text, as in "disk full".
  // For 0x150001 the numbers choose the symbolic name: 1 gives CVDP_ERROR_TYPE_SERVICE, while 4
  // and 2 give CVDP_SELECTION_OBJECT_EXISTS.
  const Case cases[] = {
      {{"error", "0x1000005", "-601"}, "-601"},
      {{"error", "0x1000001", "17"}, "(0x01000001 : 17)"},
      {{"error", "0x5000002", "7", "disk", "full"}, "(0x05000002 : 7 : disk full)"},
      {{"error", "0x3000004", "1", "2"}, "(0x03000004 : 1 : 2)"},
      {{"error", "0x150001", "4", "2"}, "(CVDP_SELECTION_OBJECT_EXISTS)"},
      {{"error", "0x150001", "1"}, "CVDP_ERROR_TYPE_SERVICE"},
      {{"error", "12"}, "(0x0000000C)"},
  };
  for (const Case& c : cases) {
    const Outcome run = Admin(c.args);
    EXPECT_EQ(run.status, vesk::admin::kExitOk) << run.err;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args[1] << ": " << run.out;
  }
  // Out of memory has a text of its own, without the numbers.
  const Outcome memory = Admin({"error", "0x30A0001"});
  // The other texts carry the code as 0x digits, so the absence of "0x" shows that the numbers
  // were left out.
  EXPECT_EQ(memory.out.find("0x"), std::string::npos) << memory.out;
  EXPECT_FALSE(memory.out.empty());
}

// The number after the code is checked as well as the code itself, hence x1. 0x1FFFFFFFF is valid
// hex but needs 33 bits, one more than a code may have. A refused line prints nothing on the
// normal output.
TEST(DialogCommandsTest, ErrorRefusesWordsThatAreNotNumbers) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"error"}, {"error", "zz"}, {"error", "0x1000001", "x1"},
        {"error", "0x1FFFFFFFF"}}) {
    const Outcome run = Admin(args);
    EXPECT_EQ(run.status, vesk::admin::kExitUsage) << args.back();
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace

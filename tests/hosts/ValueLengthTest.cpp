// Every command's value path with texts of the lengths that sit at the edges of the
// interfaces' buffers: a value is either taken whole, and then the next run reads it
// back, or refused with a message, and then the state file is as it was. Never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "CommandLine.h"
#include "support/AdminCommandTest.h"
#include "support/SalesWorld.h"

namespace vesk::test {
namespace {

using vesk::admin::kExitOk;

class ValueLengthTest : public AdminCommandTest {
 protected:
  ValueLengthTest() : AdminCommandTest("length") { UseWorld(SalesWorld()); }
};

// A command line with "@" where the value goes.
struct ValuePath {
  std::vector<std::string> words;
  bool stored;  // whether an accepted value is kept in the world as it was given
  bool takesOneByte = false;  // whether a one-byte value is accepted (the fixture reaches the write)
  bool takesLongest = false;  // whether a value of the longest length a word may have is kept
};

TEST_F(ValueLengthTest, AValueIsTakenWholeOrRefusedWithAMessageAndNothingWritten) {
  const std::vector<ValuePath> paths = {
      {{"attr", "set", "SalesLaser", "Location", "@"}, true, true, true},
      {{"attr", "set", "--directory", ".SalesLaser.Sales.Acme", "Location", "@"}, true, true, true},
      {{"printer", "SalesColor", "set", "note", "@"}, true, true, true},
      {{"printer", "SalesColor", "set", "location", "@"}, true, true, true},
      {{"config", "add", "SalesColor", "@"}, true, true, true},
      {{"config", "add", "SalesColor", "Rush", "--first-message-text", "@"}, true, true},
      {{"config", "add", "SalesColor", "Rush", "--list-choice", "@"}, false},
      {{"config", "add", "SalesColor", "Rush", "--medium", "@"}, false},
      {{"notify", "set", ".alice.Sales.Acme", "SalesLaser", "Pop-up message", "param", "0",
        "@", "on", "Job events"},
       true, true},
      {{"acl", "add", "SalesLaser", "users", "@"}, false},
      {{"media", "SalesLaser", "mount", "@"}, false},
      {{"spool", "set", "SalesLaser", "choice", "@"}, false},
      {{"queues", "add", "SalesLaser", "@", "30"}, false},
      {{"manager", "start", "PSM_SALES", "FrontDesk", "--message", "@"}, false},
      {{"broker", "methods", "BROKER1", "add", "@"}, false, true},
  };
  for (size_t length : {size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{257}, size_t{32766},
                        size_t{32767}, size_t{65534}, size_t{65535}, size_t{1000000}}) {
    const std::string value(length, 'v');
    for (const ValuePath& path : paths) {
      std::vector<std::string> words = path.words;
      for (std::string& word : words) {
        if (word == "@") word = value;
      }
      const std::string before = Written();
      AdminRun run = Admin(words);
      const std::string what = path.words[0] + " " + path.words[1] + " @" +
                               std::to_string(length);
      if (length > vesk::admin::kMaxWordUnits) {
        const size_t word = std::find(path.words.begin(), path.words.end(), "@") - path.words.begin() + 1;
        EXPECT_EQ(run.status, vesk::admin::kExitUsage) << what;
        EXPECT_EQ(run.err, "vesk-admin: word " + std::to_string(word) + " of the command line is " +
                               std::to_string(length) + " characters long; a value may have at most 32766\nsee 'vesk-admin --help'\n")
            << what;
      }
      if ((length == 1 && path.takesOneByte) || (length == vesk::admin::kMaxWordUnits && path.takesLongest)) {
        EXPECT_EQ(run.status, kExitOk) << what << ": " << run.err;
      }
      if (run.status == kExitOk) {
        if (path.stored && length > 0) {
          EXPECT_NE(StateText().find("\"" + value + "\""), std::string::npos)
              << what << ": reported done, but the value is not saved";
        }
      } else {
        EXPECT_EQ(Written(), before) << what << ": a refusal changed the state";
        EXPECT_TRUE(Has(run.err, "vesk-admin: ")) << what << ": " << run.err.substr(0, 300);
        EXPECT_LT(run.err.size(), 2000u) << what << ": the message repeats the value";
      }
    }
  }
}

}  // namespace
}  // namespace vesk::test

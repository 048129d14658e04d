#include "ScriptCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AdminCommands.h"
#include "support/AdminCommandTest.h"

namespace vesk::admin {
namespace {

class ScriptCommandTest : public test::AdminCommandTest {
 protected:
  ScriptCommandTest() : AdminCommandTest("script") {}
  int Script(const std::string& text) {
    const std::string path = (dir_ / "session.ui").string();
    std::ofstream(path) << text;
    return Run({"script", path});
  }
};

TEST_F(ScriptCommandTest, OpenLinesRunTheDialogsOneAfterTheOther) {
  ASSERT_EQ(Script("open notify alice.Sales.Acme SalesLaser\n"
                   "tab 1\n"
                   "type 239 \"alice@acme.example\"\n"
                   "select 620 0\n"
                   "key Space\n"
                   "ok\n"
                   "open configure SalesLaser --config \"Two copies held\"\n"
                   "tab 2\n"
                   "type 239 \"desk@acme.example\"\n"
                   "select 620 0\n"
                   "key Space\n"
                   "ok\n"
                   "open notify alice.Sales.Acme SalesLaser\n"
                   "tab 1\n"
                   "expect 239 \"alice@acme.example\"\n"
                   "cancel\n"),
            kExitOk)
      << err_.str();
  EXPECT_TRUE(Says("Notification settings of alice.Sales.Acme on SalesLaser: saved"));
  EXPECT_TRUE(Says("configuration Two copies held of SalesLaser: saved"));
  EXPECT_TRUE(Says("nothing was written"));
}

TEST_F(ScriptCommandTest, AWrongOpenLineStopsTheScriptWithItsLine) {
  struct Case {
    const char* script;
    const char* says;
  } cases[] = {
      {"open viewer SalesLaser\n", "session.ui:1: open viewer: open takes notify"},
      {"open notify alice.Sales.Acme NoSuchPrinter\n", "session.ui:1: open notify: no printer NoSuchPrinter"},
      {"open configure SalesLaser --job 999\nok\n", "session.ui:1: open configure: SalesLaser holds no job 999"},
      {"tab 1\n", "session.ui:1: tab: no dialog is open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Script(c.script), kExitFailed);
    EXPECT_TRUE(Complains(c.says)) << err_.str();
  }
}

}  // namespace
}  // namespace vesk::admin

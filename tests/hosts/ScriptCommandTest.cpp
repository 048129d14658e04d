/*
 * Feeds dialog scripts to the script command on the sales world and checks what is reported and
 * what is saved. A test hands its text to the fixture, which writes it to a file in the fixture's
 * directory and runs the command on that path. The checks then read the captured output, the error
 * text and the state, where a script that stops on a bad line must leave no trace.
 */
#include "ScriptCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AdminCommands.h"
#include "support/AdminCommandTest.h"
#include "support/SalesWorld.h"

namespace vesk::admin {
namespace {

class ScriptCommandTest : public test::AdminCommandTest {
 protected:
  ScriptCommandTest() : AdminCommandTest("script") { UseWorld(test::SalesWorld()); }
  std::string ScriptPath() const { return (dir_ / "session.ui").string(); }
  int Script(const std::string& text) {
    const std::string path = ScriptPath();
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the command opens the file.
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
  // This comes from the last dialog, cancelled after its expect line has looked for the address
  // the first dialog saved.
  EXPECT_TRUE(Says("nothing was written"));
  // The configuration keeps the mail address as the bytes of its profile's address.
  std::string hex;
  for (unsigned char c : std::string("desk@acme.example")) {
    // High half first, then low: 'd' is 0x64, so it adds "64". The unsigned char keeps the shifted
    // index within 0 to 15.
    hex += "0123456789ABCDEF"[c >> 4];
    hex += "0123456789ABCDEF"[c & 15];
  }
  EXPECT_TRUE(Has(StateText(), "\"bytes\": \"" + hex + "\""));
}

TEST_F(ScriptCommandTest, AWrongOpenLineStopsTheScriptWithItsLine) {
  ASSERT_EQ(Script("open notify alice.Sales.Acme SalesLaser\ntab 1\nselect 620 0\nkey Space\nok\n"), kExitOk)
      << err_.str();
  // The baseline follows a successful save, so a refused script that cleared or rewrote the state
  // would show up as a difference.
  const std::string before = Written();
  ASSERT_FALSE(StateText().empty());
  const std::string at = "vesk-admin: script: " + ScriptPath() + ":1: ";
  struct Case {
    const char* script;
    std::string err;
  } cases[] = {
      {"open viewer SalesLaser\n",
       at + "open viewer: open takes notify USER PRINTER or configure PRINTER [--config NAME | --defaults | --job ID]\n"},
      {"open notify alice.Sales.Acme NoSuchPrinter\n", at + "open notify: no printer NoSuchPrinter\n"},
      {"open configure SalesLaser --job 999\nok\n", at + "open configure: SalesLaser holds no job 999\n"},
      {"tab 1\n", at + "tab: no dialog is open (an open line comes first)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Script(c.script), kExitFailed);
    EXPECT_EQ(err_.str(), c.err);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Written(), before);
  }
}

}  // namespace
}  // namespace vesk::admin

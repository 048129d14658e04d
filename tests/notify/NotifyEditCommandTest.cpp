/*
 * Runs the "notify edit" command end to end and checks its exit status, its messages and the state
 * file it leaves. A test writes a dialog script to disk, has the command play it, then reads the
 * state back either as a parsed world or as raw bytes. Several tests make more than one run, and a
 * later run sees what an earlier one saved, so the order of runs within a test matters. Injected
 * faults and the DISPLAY variable live outside the fixture, so tests set and reset them around the
 * runs.
 */
#include "NotifyEditCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "AdminCommands.h"
#include "NotifyWorld.h"
#include "printsvc/CvDPErrors.h"
#include "runtime/FaultInjector.h"
#include "support/AdminCommandTest.h"
#include "support/ui/VirtualDisplay.h"

namespace vesk::admin {
namespace {

const char* kUser = "alice.Sales.Acme";

// SalesLaser and its broker's pop-up, mail and log-file methods; alice has a pop-up profile.
// Runs read the world file the first time and the state copy afterwards.
class NotifyEditCommandTest : public test::AdminCommandTest {
 protected:
  NotifyEditCommandTest() : AdminCommandTest("notify-edit") {
    UseWorld(test::notify::NotifyCommandsWorld());
  }
  // A fault left set would reach the next test in the same process.
  ~NotifyEditCommandTest() override { vesk::TheFaults().Clear(); }

  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // path is returned; a second call with the same name replaces the file.
  std::string Script(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // A missing file reads as an empty string, so a caller that needs a real baseline must check
  // that it is not empty.
  std::string StateBytes() {
    std::ifstream in(StatePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Edit(const std::string& script) {
    return Run({"notify", "edit", kUser, "SalesLaser", "--script", Script("edit.ui", script)});
  }
};

TEST_F(NotifyEditCommandTest, AScriptedEditIsSavedAndTheNextRunShowsIt) {
  ASSERT_EQ(Edit("tab 1\n"
                 "type 239 \"alice@acme.example\"\n"
                 "select 620 0\n"
                 "key Space\n"
                 "ok\n"),
            kExitOk)
      << err_.str();
  EXPECT_TRUE(Says("saved"));
  bool found = false;
  // Held in a local because the loop walks profiles inside it through the pointer FindPrinter
  // returns.
  const vesk::World saved = Saved();
  for (const auto& p : saved.FindPrinter("SalesLaser")->profiles) {
    // The seeded pop-up profile cannot match: its owner is spelled "CN=alice.OU=Sales.O=Acme" and
    // its method ends in 10.1, not 10.2.
    if (p.owner == kUser && p.method == "1.3.6.1.4.1.32473.1.1.10.2") {
      found = true;
      ASSERT_FALSE(p.address.empty());
      EXPECT_EQ(std::string(p.address[0].bytes.begin(), p.address[0].bytes.end()), "alice@acme.example");
    }
  }
  EXPECT_TRUE(found);
  // The next run's dialog shows what was saved.
  EXPECT_EQ(Edit("tab 1\nexpect 239 \"alice@acme.example\"\ncancel\n"), kExitOk) << err_.str();
  EXPECT_TRUE(Says("nothing was written"));
}

TEST_F(NotifyEditCommandTest, AFailedScriptLeavesTheStateFileByteForByte) {
  // This saving run creates the state file that every case below must leave unchanged.
  ASSERT_EQ(Edit("tab 2\nselect 620 0\nkey Space\nok\n"), kExitOk) << err_.str();
  const std::string before = StateBytes();
  ASSERT_FALSE(before.empty());
  struct Case {
    const char* script;
    const char* fault;  // a write call that fails, or null
    // Looked for in both output and errors. In "edit.ui:3" the number is the script line: after
    // "tab 1" and "type", the third line is the one refused.
    const char* says;
    // The cases that answer the message box end with kExitOk: the answer comes before the "ok"
    // that raises the box, the dialog stays open after the failed save, and "cancel" closes it.
    int status = kExitFailed;
  } cases[] = {
      {"tab 1\ntype 239 \"x@acme.example\"\nclick 9999\nok\n", nullptr, "edit.ui:3: no control 9999"},
      {"tab 1\ntype 239 \"x@acme.example\"\nfrobnicate\n", nullptr, "edit.ui:3: unknown action"},
      {"tab 1\ntype 239 \"x@acme.example\"\n", nullptr, "ends while"},
      {"tab 1\ntype 239 \"x@acme.example\"\nselect 620 0\nkey Space\nok\n", "CvDPNtfyAddProfile", "message box"},
      {"tab 1\ntype 239 \"x@acme.example\"\nselect 620 0\nkey Space\nanswer \"could not be saved\" OK\nok\ncancel\n",
       "CvDPNtfyAddProfile", "cancelled", kExitOk},
      {"tab 2\nselect 620 0\nkey Space\nanswer \"could not be saved\" OK\nok\ncancel\n", "CvDPNtfyModifyProfile",
       "cancelled", kExitOk},
      {"open notify x y\n", nullptr, "opens its dialog itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    if (c.fault != nullptr) vesk::TheFaults().FailAlways(c.fault, kCvDPErrNoConnection, kCvDPErrNoConnection);
    const int status = Edit(c.script);
    vesk::TheFaults().Clear();
    EXPECT_EQ(status, c.status) << err_.str();
    EXPECT_TRUE(Says(c.says) || Complains(c.says)) << out_.str() << err_.str();
    EXPECT_EQ(StateBytes(), before);
  }
}

TEST_F(NotifyEditCommandTest, RendersTheDialogAndRefusesWrongLines) {
  const std::string png = (dir_ / "notify.png").string();
  ASSERT_EQ(Run({"notify", "edit", kUser, "SalesLaser", "--tab", "1", "--png", png}), kExitOk) << err_.str();
  EXPECT_TRUE(std::filesystem::file_size(png) > 1000);
  EXPECT_FALSE(std::filesystem::exists(StatePath())) << "a picture writes nothing";
  ::unsetenv("DISPLAY");
  // With DISPLAY unset just above, a run without options is refused instead of opening a window.
  const char* usage = "usage: notify edit USER PRINTER [--script FILE | --png FILE] [--tab N]";
  const struct {
    std::vector<std::string> options;  // after the user and the printer
    // "--tab x" is not a number and is a usage error; "--tab 9" lies within 0 to 63 but the dialog
    // has no such tab, so it fails later with kExitFailed.
    int status;
    const char* says;
  } refusals[] = {
      {{}, kExitUsage, "give --png FILE or --script FILE"},  // neither a file nor a display
      {{"--png", png, "--script", "x.ui"}, kExitUsage, usage},
      {{"--png", png, "--tab", "x"}, kExitUsage, "--tab takes a number from 0 to 63"},
      {{"--png", png, "--tab", "9"}, kExitFailed, "the dialog has no tab 9"},
  };
  for (const auto& r : refusals) {
    std::vector<std::string> line{"notify", "edit", kUser, "SalesLaser"};
    line.insert(line.end(), r.options.begin(), r.options.end());
    // The first four words are fixed, so a longer line has options and its last one names the
    // case.
    SCOPED_TRACE(line.size() > 4 ? line.back() : "no options");
    EXPECT_EQ(Run(line), r.status);
    EXPECT_TRUE(Complains(r.says)) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(StatePath()));
  }
  EXPECT_EQ(Run({"notify", "edit", kUser, "NoSuchPrinter", "--png", png}), kExitFailed);
  EXPECT_TRUE(Complains("no printer NoSuchPrinter")) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(StatePath()));
}

// Without a file or a script the dialog goes on the display, where a person's Escape ends
// it and nothing is written.
TEST_F(NotifyEditCommandTest, OnADisplayAPersonsEscapeCancelsIt) {
  test::VirtualDisplay display;
  if (!display.Up()) GTEST_SKIP() << "Xvfb could not start; notify edit on a display is not tested here";
  const std::string before = StateBytes();
  // Written by this thread and polled by the other, hence atomic; it must outlive the thread,
  // which holds it by reference.
  std::atomic<bool> ended{false};
  // The person presses Escape once the dialog is up, again if the first came too early.
  std::thread person([name = display.Name(), &ended] {
    test::XClient screen(name);
    // Waits at most 400 times 25 ms, ten seconds, for a window to appear.
    for (int i = 0; i < 400 && !ended && screen.MappedWindows().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    for (int i = 0; i < 40 && !ended; ++i) {
      // Sleeping before each key gives the dialog time to take input, and the flag is read again
      // afterwards so that no key is sent once the run has ended.
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (!ended) screen.Key(60, 60, 0xff1b);
    }
  });
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  // Blocks until the dialog closes, which is why the key presses come from another thread.
  const int status = Run({"notify", "edit", kUser, "SalesLaser"});
  ended = true;
  ::unsetenv("DISPLAY");
  // The flag is set before this join, so the loops stop early; joining here also ends the thread's
  // screen connection before the display is destroyed.
  person.join();
  EXPECT_EQ(status, kExitOk) << err_.str();
  EXPECT_TRUE(Says("cancelled, nothing was written")) << out_.str();
  EXPECT_EQ(StateBytes(), before);
}

}  // namespace
}  // namespace vesk::admin

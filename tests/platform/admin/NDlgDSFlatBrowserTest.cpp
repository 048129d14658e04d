/*
 * Runs a modal directory browser against a small made-up tree and checks what the user sees and
 * what comes back to the caller. A test fills a transfer record, builds the browser over it and
 * registers a handler with the UI driver before calling Execute, because the handler plays the
 * user while Execute is running. The handler must also end the dialog, by OK, Cancel or a pick.
 * After Execute returns, the same record holds the context, the tree and the selected objects.
 */
#include "admin/NDlgDSFlatBrowser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "admin/CvAdmin.h"
#include "owl/UiDriver.h"
#include "support/WorldBuilder.h"
#include "win/Help.h"

namespace {

using vesk::test::ScopedWorld;
using vesk::test::WorldBuilder;

// The three printers sit at different depths, P0 in Acme, P1 in Sales and P2 in East, so the rows
// of a listing show which container is open. The tests compare whole row lists, so an object added
// here changes their expected values.
vesk::World BrowserWorld() {
  return WorldBuilder()
      .Tree("ACME_TREE")
      .Org("Acme")
      .Unit("Sales")
      .Unit("East", "Sales")
      .User("alice", "Sales")
      .LoggedIn("alice")
      .Manager("PSM1")
      .Printer("P1")
      .WithDirectoryObject("Sales")
      .Printer("P2")
      .WithDirectoryObject("East.Sales")
      .Printer("P0")
      .WithDirectoryObject()
      .Build();
}

// Looks rows up by text so that the tests don't depend on positions. The failure is recorded with
// ADD_FAILURE because the fatal ASSERT macros can't be used in a function that returns a value;
// the caller goes on with -1.
int RowOf(owl::UiDriver& d, const std::string& text) {
  const std::vector<std::string> rows = d.Rows(NDlgDSFlatBrowser::kIdObjects);
  auto it = std::find(rows.begin(), rows.end(), text);
  if (it == rows.end()) {
    ADD_FAILURE() << "no row \"" << text << "\"";
    return -1;
  }
  return static_cast<int>(it - rows.begin());
}

const TResId kBrowser("CVA_FLATBROWSER");

NFlatBrowserXfer Preset(std::string context, std::vector<std::string> classes = {}) {
  NFlatBrowserXfer xfer;
  xfer.context = std::move(context);
  xfer.classFilter = std::move(classes);
  return xfer;
}

class NDlgDSFlatBrowserTest : public ::testing::Test {
 protected:
  // Declared before the driver, so the world exists before the driver is made and is still there
  // when it is destroyed.
  ScopedWorld world_{BrowserWorld()};
  owl::UiDriver ui;
};

TEST_F(NDlgDSFlatBrowserTest, UserWalksIntoAContainerAndPicksAPrinter) {
  NFlatBrowserXfer xfer = Preset(".Acme", {"Vesk Printer"});
  NDlgDSFlatBrowser browser(nullptr, xfer, FB_SEL_SINGLE);

  // An ASSERT that fails in here leaves only this lambda, not the test, so the clicks after it
  // don't happen.
  ui.OnDialog(kBrowser, [&](owl::UiDriver& d, TDialog&) {
    // Containers first, then what the filter lets through; alice is a user and not listed.
    EXPECT_EQ(d.Rows(NDlgDSFlatBrowser::kIdObjects),
              (std::vector<std::string>{"..", "Sales (Organizational Unit)", "P0 (Vesk Printer)"}));
    EXPECT_EQ(d.Text(NDlgDSFlatBrowser::kIdContext), ".Acme");
    EXPECT_EQ(d.Text(NDlgDSFlatBrowser::kIdTree), "ACME_TREE");
    ASSERT_TRUE(d.DoubleClickRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "Sales (Organizational Unit)")));
    // The dialog shows the context with a leading dot, while the record gets it back without one,
    // as "Sales.Acme".
    EXPECT_EQ(d.Text(NDlgDSFlatBrowser::kIdContext), ".Sales.Acme");
    EXPECT_EQ(d.Rows(NDlgDSFlatBrowser::kIdObjects),
              (std::vector<std::string>{"..", "East (Organizational Unit)", "P1 (Vesk Printer)"}));
    ASSERT_TRUE(d.SelectRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "P1 (Vesk Printer)")));
    d.Click(IDOK);
  });
  ASSERT_EQ(browser.Execute(), IDOK);
  ASSERT_EQ(xfer.selected.size(), 1u);
  // The full name is the row's object name joined to the open context: P1 in Sales.Acme.
  EXPECT_EQ(xfer.selected[0].name, "P1.Sales.Acme");
  EXPECT_EQ(xfer.selected[0].className, "Vesk Printer");
  EXPECT_EQ(xfer.context, "Sales.Acme");
  EXPECT_EQ(xfer.treeName, "ACME_TREE");
  ui.ExpectAllAnswered();
}

TEST_F(NDlgDSFlatBrowserTest, OkOnAContainerOpensItAndUpGoesBack) {
  NFlatBrowserXfer xfer = Preset("Sales.Acme", {"Vesk Printer"});
  NDlgDSFlatBrowser browser(nullptr, xfer, FB_SEL_SINGLE);

  ui.OnDialog(kBrowser, [&](owl::UiDriver& d, TDialog&) {
    // East isn't of the filtered class, yet it is listed, since the filter holds back plain
    // objects but not containers.
    ASSERT_TRUE(d.SelectRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "East (Organizational Unit)")));
    d.Click(IDOK);  // a container that may not be picked: opened, the browser stays
    EXPECT_EQ(browser.GetContext(), "East.Sales.Acme");
    // The first step up leads from East to Sales, the second from Sales to Acme.
    ASSERT_TRUE(d.DoubleClickRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "..")));
    ASSERT_TRUE(d.DoubleClickRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "..")));
    EXPECT_EQ(browser.GetContext(), "Acme");
    ASSERT_TRUE(d.DoubleClickRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "..")));
    EXPECT_EQ(browser.GetContext(), "");
    EXPECT_EQ(d.Text(NDlgDSFlatBrowser::kIdContext), "[Root]");
    // At the root there is no ".." row, so the organization is row 0, which the double click below
    // relies on.
    EXPECT_EQ(d.Rows(NDlgDSFlatBrowser::kIdObjects), (std::vector<std::string>{"Acme (Organization)"}));
    // A double click on a plain object picks it and ends the browser.
    ASSERT_TRUE(d.DoubleClickRow(NDlgDSFlatBrowser::kIdObjects, 0));
    ASSERT_TRUE(d.DoubleClickRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "P0 (Vesk Printer)")));
  });
  ASSERT_EQ(browser.Execute(), IDOK);
  ASSERT_EQ(xfer.selected.size(), 1u);
  EXPECT_EQ(xfer.selected[0].name, "P0.Acme");
}

TEST_F(NDlgDSFlatBrowserTest, CancelAndMissingContextsAndMultipleSelection) {
  // Cancel leaves no selection, even one left from an earlier run.
  NFlatBrowserXfer cancelled;
  cancelled.selected = {{"stale.Acme", "User"}};
  NDlgDSFlatBrowser first(nullptr, cancelled, FB_SEL_SINGLE);
  ui.OnDialog(kBrowser, [](owl::UiDriver& d, TDialog&) { d.Click(IDCANCEL); });
  EXPECT_EQ(first.Execute(), IDCANCEL);
  EXPECT_TRUE(cancelled.selected.empty());

  // Where a browser with `preset` starts.
  auto startsAt = [this](const std::string& preset) {
    NFlatBrowserXfer xfer = Preset(preset);
    NDlgDSFlatBrowser browser(nullptr, xfer, FB_SEL_SINGLE);
    // The root's context is an empty string, so this start value tells a handler that did not run
    // from a browser that opened at the root.
    std::string shown = "(not run)";
    ui.OnDialog(kBrowser, [&](owl::UiDriver& d, TDialog&) {
      shown = browser.GetContext();
      d.Click(IDCANCEL);
    });
    browser.Execute();
    return shown;
  };
  EXPECT_EQ(startsAt(""), "Sales.Acme");  // no preset: the workstation's context
  EXPECT_EQ(startsAt(".Sales.Acme"), "Sales.Acme");
  EXPECT_EQ(startsAt("[Root]"), "");
  EXPECT_EQ(startsAt("Nowhere.Acme"), "");  // names nothing: the root

  // Several objects at once; an empty filter lists and lets pick every class.
  NFlatBrowserXfer many = Preset("Sales.Acme");
  NDlgDSFlatBrowser fourth(nullptr, many, FB_SEL_MULTIPLE);
  ui.OnDialog(kBrowser, [&](owl::UiDriver& d, TDialog&) {
    ASSERT_TRUE(d.SelectRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "P1 (Vesk Printer)")));
    // The control key adds this row to the selection; P1 stays selected.
    ASSERT_TRUE(d.SelectRow(NDlgDSFlatBrowser::kIdObjects, RowOf(d, "alice (User)"), MK_CONTROL));
    d.Click(IDOK);
  });
  ASSERT_EQ(fourth.Execute(), IDOK);
  ASSERT_EQ(many.selected.size(), 2u);
  EXPECT_EQ(many.selected[0].name, "alice.Sales.Acme");  // in list order, not click order
  EXPECT_EQ(many.selected[0].className, "User");
  EXPECT_EQ(many.selected[1].name, "P1.Sales.Acme");
  ui.ExpectAllAnswered();
}

TEST_F(NDlgDSFlatBrowserTest, HelpButtonAndF1ShowTheBrowsersOwnHelp) {  NFlatBrowserXfer xfer;
  NDlgDSFlatBrowser browser(nullptr, xfer, FB_SEL_SINGLE);
  // Clears the recorded calls so that the count of two below covers just the button and the F1
  // message.
  ClearWinHelpCalls();
  ui.OnDialog(kBrowser, [&](owl::UiDriver& d, TDialog& dialog) {
    d.Click(NDlgDSFlatBrowser::kIdHelp);
    EXPECT_EQ(dialog.SendMessage(kCvAF1HelpMessage, 0, 0), 1);
    d.Click(IDCANCEL);
  });
  browser.Execute();
  const std::vector<WinHelpCall> calls = WinHelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  for (const WinHelpCall& call : calls) {
    // Searches for the help file's name within the recorded one, so a path in front of it doesn't
    // matter.
    EXPECT_NE(call.file.find(NDlgDSFlatBrowser::kHelpFile), std::string::npos) << call.file;
    EXPECT_EQ(call.command, HELP_CONTEXT);
    EXPECT_EQ(call.data, NDlgDSFlatBrowser::kHelpContext);
  }
}

}  // namespace

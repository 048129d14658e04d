/*
 * Checks a dialog that shows property pages behind a tab strip: when page windows are made, who is
 * asked on OK, how the layout adapts and where page templates are found. The pages count their
 * set-ups and CanClose calls, and the tests compare those counts with the tabs that were shown.
 * Pages are added before the dialog is run or created. Tests that need a user register a handler
 * and call Execute; the others call Create, inspect the window and Destroy it. A page object
 * outlives its window, so its counters can be read after the dialog has closed.
 */
#include "admin/TPropertyDialog.h"

#include <gtest/gtest.h>

#include "admin/NTabControl.h"
#include "admin/TPropertyPage.h"
#include "owl/DialogTemplate.h"
#include "owl/Edit.h"
#include "owl/Module.h"
#include "owl/UiDriver.h"
#include "support/DialogTemplateItems.h"

namespace {

using vesk::test::NamedTemplate;
using vesk::test::TemplateItem;

// A page that counts its set-ups and answers OK as told.
class CountingPage : public TPropertyPage {
 public:
  CountingPage(TPropertyDialog* dialog, const char* templateName, TModule* module = nullptr)
      : TPropertyPage(dialog, TResId(templateName), module) {}
  void SetupWindow() override {
    // The base class sets the page up first; the count then stands for one window made for this
    // page.
    TPropertyPage::SetupWindow();
    ++setups;
  }
  bool CanClose() override {
    // Counts refusals too, so a page that says no once and yes once ends at two.
    ++canCloseCalls;
    return allowClose;
  }
  // Not reset between runs, so it adds up over all the windows this object has had.
  int setups = 0;
  int canCloseCalls = 0;
  bool allowClose = true;
};

class TPropertyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog's buttons sit where the tab strip goes, so set-up has to move them.
    owl::RegisterDialogTemplate(NamedTemplate("PROPTEST_DLG", 200, 40,
                                         {TemplateItem(IDOK, "BUTTON", BS_DEFPUSHBUTTON, 40, 20, 50, 14, "OK"),
                                          TemplateItem(IDCANCEL, "BUTTON", BS_PUSHBUTTON, 95, 20, 50, 14, "Cancel")}));
    // Page A is 150 by 60 and page B 180 by 90 dialog units. B is the larger in both directions,
    // so it alone decides the size of the strip.
    owl::RegisterDialogTemplate(
        NamedTemplate("PROPTEST_PAGE_A", 150, 60, {TemplateItem(301, "EDIT", ES_AUTOHSCROLL, 10, 10, 100, 12)}));
    owl::RegisterDialogTemplate(
        NamedTemplate("PROPTEST_PAGE_B", 180, 90, {TemplateItem(302, "BUTTON", BS_AUTOCHECKBOX, 10, 10, 100, 12, "Check")}));
  }
  void TearDown() override {
    // Registration reaches beyond the fixture object, so the names are taken out again for the
    // next test to register afresh.
    for (const char* name : {"PROPTEST_DLG", "PROPTEST_PAGE_A", "PROPTEST_PAGE_B"}) {
      owl::UnregisterDialogTemplate(TResId(name));
    }
  }

  // Clicks the middle of tab `index` with the mouse.
  static void ClickTab(owl::UiDriver& ui, TPropertyDialog& dialog, int index) {
    NTabControl& tabs = *dialog.GetTabControl();
    // The tab's rectangle is used relative to the tab control, which is also the window clicked.
    // ASSERT works here because the function returns void, but a failure ends only this helper and
    // not the calling handler.
    ASSERT_TRUE(ui.Click(tabs, tabs.GetTabRect(index).Center()));
  }
};

TEST_F(TPropertyDialogTest, PagesAreMadeWhenTheirTabIsFirstShown) {
  owl::UiDriver ui;
  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  auto* a = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  auto* b = new CountingPage(&dialog, "PROPTEST_PAGE_B");
  auto* never = new CountingPage(&dialog, "PROPTEST_PAGE_A");  // kept but given no tab
  // AddPage returns the index of the new tab, or -1 when the page already has a tab or is null.
  // The refused calls leave the tabs at 0 and 1.
  ASSERT_EQ(dialog.AddPage(a, "First"), 0);
  ASSERT_EQ(dialog.AddPage(b, "Second"), 1);
  EXPECT_EQ(dialog.AddPage(a, "Again"), -1);
  EXPECT_EQ(dialog.AddPage(nullptr, "None"), -1);

  ui.OnDialog(TResId("PROPTEST_DLG"), [&](owl::UiDriver& d, TDialog&) {
    EXPECT_EQ(dialog.GetCurrentIndex(), 0);
    // Opening the dialog makes the first page only; the second has no window until its tab is
    // clicked.
    EXPECT_TRUE(dialog.IsPageCreated(a));
    EXPECT_FALSE(dialog.IsPageCreated(b));
    EXPECT_EQ(b->setups, 0);

    ClickTab(d, dialog, 1);
    EXPECT_EQ(dialog.GetCurrentPage(), b);
    EXPECT_EQ(b->setups, 1);
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_FALSE(a->IsWindowVisible());

    // Coming back shows the page made before; nothing is set up twice.
    ClickTab(d, dialog, 0);
    EXPECT_EQ(dialog.GetCurrentPage(), a);
    EXPECT_TRUE(a->IsWindowVisible());
    EXPECT_FALSE(b->IsWindowVisible());
    EXPECT_EQ(a->setups, 1);
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(never->setups, 0);
  EXPECT_EQ(never->canCloseCalls, 0);
  ui.ExpectAllAnswered();
}

TEST_F(TPropertyDialogTest, ARunAgainMakesItsPagesAfresh) {
  owl::UiDriver ui;
  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  auto* a = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  auto* b = new CountingPage(&dialog, "PROPTEST_PAGE_B");
  dialog.AddPage(a, "First");
  dialog.AddPage(b, "Second");
  for (int run = 1; run <= 2; ++run) {
    // The handler is registered once for each run, as each Execute opens the dialog anew.
    ui.OnDialog(TResId("PROPTEST_DLG"), [&](owl::UiDriver& d, TDialog&) {
      EXPECT_EQ(dialog.GetCurrentPage(), a);
      EXPECT_FALSE(dialog.IsPageCreated(b)) << "run " << run;
      // The second run must show two tabs again and not four: the strip is filled afresh from the
      // pages added before the loop.
      EXPECT_EQ(dialog.GetTabControl()->GetTabCount(), 2);
      ClickTab(d, dialog, 1);
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_FALSE(a->IsWindow());
    // The second page is shown once in each run, so its counter stands at 1 after the first and 2
    // after the second.
    EXPECT_EQ(b->setups, run);
  }
}

TEST_F(TPropertyDialogTest, OkAsksMadePagesAndShowsTheOneThatRefuses) {
  owl::UiDriver ui;
  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  auto* a = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  auto* b = new CountingPage(&dialog, "PROPTEST_PAGE_B");
  auto* unseen = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  dialog.AddPage(a, "First");
  dialog.AddPage(b, "Second");
  dialog.AddPage(unseen, "Third");
  b->allowClose = false;

  ui.OnDialog(TResId("PROPTEST_DLG"), [&](owl::UiDriver& d, TDialog&) {
    // Visiting the second tab makes its page, so that OK has to ask it. Going back to the first
    // ensures that the later switch to the second comes from the refusal.
    ClickTab(d, dialog, 1);
    ClickTab(d, dialog, 0);
    d.Click(IDOK);
    // The second page refused: the dialog stays and shows it.
    EXPECT_TRUE(dialog.IsWindow());
    EXPECT_FALSE(dialog.IsEnding());
    EXPECT_EQ(dialog.GetCurrentPage(), b);
    EXPECT_TRUE(b->IsWindowVisible());
    b->allowClose = true;
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  // Both pages are asked at each OK: the first click gets a yes and a no, the second two yeses.
  EXPECT_EQ(a->canCloseCalls, 2);
  EXPECT_EQ(b->canCloseCalls, 2);
  EXPECT_EQ(unseen->canCloseCalls, 0);  // never shown, nothing to store
}

TEST_F(TPropertyDialogTest, StripFitsTheLargestPageAndButtonsMoveBelowIt) {
  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  auto* a = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  auto* b = new CountingPage(&dialog, "PROPTEST_PAGE_B");
  dialog.AddPage(a, "First");
  dialog.AddPage(b, "Second");
  // Create opens the window without a modal loop, so the layout can be measured right here without
  // a handler.
  ASSERT_TRUE(dialog.Create());

  const TRect strip = dialog.GetTabControl()->GetBounds();
  TRect pageB(0, 0, 180, 90);
  // Template sizes are in dialog units and window bounds in pixels, so the page's size is
  // converted before the two are compared.
  dialog.MapDialogRect(pageB);
  EXPECT_GE(strip.Width(), pageB.Width());
  // The tabs take part of the control's height; what remains below them has to hold the page.
  EXPECT_GE(strip.Height() - dialog.GetTabControl()->GetStripHeight(), pageB.Height());
  for (int id : {IDOK, IDCANCEL}) {
    const TRect button = dialog.ChildWithId(id)->GetBounds();
    EXPECT_GT(button.top, strip.bottom) << id;
    // The dialog must have grown as well, or the moved buttons would be cut off at its lower edge.
    EXPECT_LE(button.bottom, dialog.GetClientRect().bottom) << id;
  }
  // Both buttons moved by the same amount: their row stays a row.
  EXPECT_EQ(dialog.ChildWithId(IDOK)->GetBounds().top, dialog.ChildWithId(IDCANCEL)->GetBounds().top);

  // The shown page fills the strip's page area, as a child without a frame.
  const TRect area = dialog.GetTabControl()->GetPageArea().OffsetBy(strip.left, strip.top);
  // The page area is given relative to the tab control. Adding the strip's left and top brings it
  // into the dialog's coordinates, in which the page's bounds are given.
  EXPECT_EQ(a->GetBounds(), area);
  EXPECT_TRUE(a->GetStyle() & WS_CHILD);
  EXPECT_FALSE(a->GetStyle() & WS_CAPTION);
  dialog.Destroy();
}

TEST_F(TPropertyDialogTest, PagesFindTheirTemplateThroughTheHookModule) {
  // The tables refer to each other by pointer, with the number of entries next to it: the dialog
  // has one control and the module one dialog. Both counts must follow when entries are added.
  static const VeskResControl kControls[] = {
      {303, "Edit", "", 5, 5, 80, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0}};
  static const VeskResDialog kDialogs[] = {{0, "HOOKPAGE", "", "", "", 0, 0, 0, 0, 120, 50,
                                            WS_CHILD, 0, 0, kControls, 1}};
  static const VeskResourceTable kTable = {kVeskResourceMagic, kVeskResourceVersion, "HOOK.DLL",
                                           nullptr, 0, kDialogs, 1, nullptr, 0};
  TModule hook("HOOK.DLL", &kTable);

  // Without the hook the page's template is nowhere: its tab cannot be shown.
  {
    TPropertyDialog plain(nullptr, TResId("PROPTEST_DLG"));
    auto* page = new CountingPage(&plain, "HOOKPAGE");
    plain.AddPage(page, "Hooked");
    // The dialog itself still opens when its only page can't be made; it then has no current page,
    // and selecting the tab fails.
    ASSERT_TRUE(plain.Create());
    EXPECT_FALSE(plain.IsPageCreated(page));
    EXPECT_EQ(plain.GetCurrentIndex(), -1);
    EXPECT_FALSE(plain.SelectPage(0));
    plain.Destroy();
  }

  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  // Set before Create, since the first page's template is looked up while the dialog is being
  // created.
  dialog.SetHookInstance(hook.GetHandle());
  auto* page = new CountingPage(&dialog, "HOOKPAGE");
  auto* plainPage = new CountingPage(&dialog, "PROPTEST_PAGE_A");  // not in the hook module
  dialog.AddPage(page, "Hooked");
  dialog.AddPage(plainPage, "Plain");
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.IsPageCreated(page));
  EXPECT_NE(page->ChildWithId(303), nullptr);
  ASSERT_TRUE(dialog.SelectPage(1));
  // The hook module adds a place to search and replaces none: this page's template is found among
  // the registered ones.
  EXPECT_NE(plainPage->ChildWithId(301), nullptr);
  dialog.Destroy();
}

TEST_F(TPropertyDialogTest, EnterInsideAPageActsOnTheDialog) {
  owl::UiDriver ui;
  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  auto* a = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  dialog.AddPage(a, "First");
  ui.OnDialog(TResId("PROPTEST_DLG"), [&](owl::UiDriver& d, TDialog&) {
    // The edit control is a child of the page, not of the dialog, so Enter has to get from the
    // page to the dialog's default button, OK.
    d.Type(d.Get(301, a), "x");
    EXPECT_TRUE(a->IsWindow());
    d.PressKey(VK_RETURN);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(a->canCloseCalls, 1);
}

TEST_F(TPropertyDialogTest, ArrowKeysOnTheStripChangePages) {
  owl::UiDriver ui;
  TPropertyDialog dialog(nullptr, TResId("PROPTEST_DLG"));
  auto* a = new CountingPage(&dialog, "PROPTEST_PAGE_A");
  auto* b = new CountingPage(&dialog, "PROPTEST_PAGE_B");
  dialog.AddPage(a, "First");
  dialog.AddPage(b, "Second");
  ui.OnDialog(TResId("PROPTEST_DLG"), [&](owl::UiDriver& d, TDialog&) {
    ClickTab(d, dialog, 0);  // focus on the strip
    d.PressKey(VK_RIGHT);
    EXPECT_EQ(dialog.GetCurrentPage(), b);
    // The selection stops at the last tab and doesn't wrap round to the first.
    d.PressKey(VK_RIGHT);  // already the last tab
    EXPECT_EQ(dialog.GetCurrentPage(), b);
    d.PressKey(VK_LEFT);
    EXPECT_EQ(dialog.GetCurrentPage(), a);
    d.PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(a->canCloseCalls, 0);  // Cancel asks nobody
}

}  // namespace

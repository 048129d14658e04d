// The dialog bases: the help file type convention, the browser's help id, the OK/Cancel
// detour of TTrelkFixDialog and the focus trap.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "admin/CvAdmin.h"
#include "controls/HelpFile.h"
#include "controls/TStaticChangeFocus.h"
#include "controls/TTrelkFixDialog.h"
#include "controls/VeskNDlgDSFlatBrowser.h"
#include "controls/VeskTDialog.h"
#include "controls/VeskTPropertyDialog.h"
#include "module/ModuleState.h"
#include "owl/DialogTemplate.h"
#include "owl/Edit.h"
#include "owl/UiDriver.h"
#include "support/DialogTemplateItems.h"
#include "support/WorldBuilder.h"
#include "win/Help.h"

namespace {

using vesk::test::TemplateItem;

// Help paths as start-up leaves them, restored afterwards.
class DialogBasesTest : public ::testing::Test {
 protected:
  // The module state is global, so it is copied before the paths are overwritten. TearDown puts
  // the whole copy back, which also undoes what a single test changes in it, such as the emptied
  // user path or the hook instance.
  void SetUp() override {
    saved_ = TheModuleState();
    ModuleState& s = TheModuleState();
    std::snprintf(s.adminHelpPath, sizeof s.adminHelpPath, "/nls/VESKAW16.HLP>CvC32");
    std::snprintf(s.userHelpPath, sizeof s.userHelpPath, "/nls/VESKUW16.HLP>CvC32");
    std::snprintf(s.migrationHelpPath, sizeof s.migrationHelpPath, "/nls/DPMIGW3x.HLP>CvC32");
    // The tests create their dialogs from this one template. OK carries the default button style,
    // which is what lets Return reach it while the edit has the focus.
    owl::RegisterDialogTemplate(vesk::test::NamedTemplate(
        "BASES_DLG", 160, 60,
        {TemplateItem(301, "EDIT", 0, 5, 5, 80, 12),
         TemplateItem(IDOK, "BUTTON", BS_DEFPUSHBUTTON, 5, 40, 50, 14, "OK"),
         TemplateItem(IDCANCEL, "BUTTON", BS_PUSHBUTTON, 60, 40, 50, 14, "Cancel")},
        WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME));
    // The call record outlives a test, so entries left by an earlier one would otherwise be
    // counted here.
    ClearWinHelpCalls();
  }
  void TearDown() override {
    owl::UnregisterDialogTemplate(TResId("BASES_DLG"));
    TheModuleState() = saved_;
  }
  // Calling back() on an empty vector is undefined, so having no call yields a text that matches
  // no path and the comparison fails readably.
  static std::string LastHelpFile() {
    const auto calls = WinHelpCalls();
    return calls.empty() ? "(none)" : calls.back().file;
  }

  ModuleState saved_;
};

// Both dialog bases go through the same types. Type 1 gives the administrator file and 2 the user
// file, while any other value in the table, such as 0, 7 or -1, gives the migration file. A dialog
// whose type was never set behaves like type 1.
TEST_F(DialogBasesTest, HelpFileTypePicksTheFile) {
  struct Case {
    int type;  // 1000: never set
    const char* file;
  };
  const Case cases[] = {{1000, "/nls/VESKAW16.HLP>CvC32"}, {1, "/nls/VESKAW16.HLP>CvC32"},
                        {2, "/nls/VESKUW16.HLP>CvC32"},    {3, "/nls/DPMIGW3x.HLP>CvC32"},
                        {0, "/nls/DPMIGW3x.HLP>CvC32"},    {7, "/nls/DPMIGW3x.HLP>CvC32"},
                        {-1, "/nls/DPMIGW3x.HLP>CvC32"}};
  for (const Case& c : cases) {
    VeskTDialog dialog(nullptr, TResId("BASES_DLG"));
    VeskTPropertyDialog tabbed(nullptr, TResId("BASES_DLG"));
    if (c.type != 1000) {
      dialog.SetHelpFileType(c.type);
      tabbed.SetHelpFileType(c.type);
    }
    ASSERT_TRUE(dialog.Create());
    // The file name passed in must have no effect: the type alone picks the file, while the
    // command and the context number go through unchanged.
    dialog.WinHelp("IGNORED.HLP", HELP_CONTEXT, 42);
    EXPECT_EQ(LastHelpFile(), c.file) << "type " << c.type;
    EXPECT_EQ(WinHelpCalls().back().window, dialog.GetHandle());
    EXPECT_EQ(WinHelpCalls().back().data, 42u);
    // This dialog is never created, so the choice of file is checked here without a window behind
    // it.
    tabbed.WinHelp(nullptr, HELP_QUIT, 0);
    EXPECT_EQ(LastHelpFile(), c.file) << "tabbed, type " << c.type;
    EXPECT_EQ(WinHelpCalls().back().command, HELP_QUIT);
    dialog.Destroy();
  }
}

TEST_F(DialogBasesTest, HelpHandlersSkipAFileStartUpDidNotFind) {
  // An empty path stands for a help file that was not found. Both the context call and the quit
  // call must then stay away from WinHelp.
  TheModuleState().userHelpPath[0] = '\0';
  EXPECT_FALSE(HeyShowHelpContext(nullptr, kHelpFileUser, 375));
  HeyQuitHelp(nullptr, kHelpFileUser);
  EXPECT_TRUE(WinHelpCalls().empty());

  HeyShowHelpContext(nullptr, kHelpFileAdministrator, 415);
  // Type 7 falls through to the migration file, so the two recorded calls name different files.
  HeyQuitHelp(nullptr, 7);
  const auto calls = WinHelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "/nls/VESKAW16.HLP>CvC32");
  EXPECT_EQ(calls[0].command, HELP_CONTEXT);
  EXPECT_EQ(calls[0].data, 415u);
  EXPECT_EQ(calls[1].file, "/nls/DPMIGW3x.HLP>CvC32");
  EXPECT_EQ(calls[1].command, HELP_QUIT);
}

TEST_F(DialogBasesTest, TabbedDialogTakesTheHostsHookInstance) {
  // The number is only a marker to compare with and is never used as a real module.
  TheModuleState().hookInstance = reinterpret_cast<HINSTANCE>(uintptr_t{0x4242});
  VeskTPropertyDialog tabbed(nullptr, TResId("BASES_DLG"));
  EXPECT_EQ(tabbed.GetHookInstance(), reinterpret_cast<HINSTANCE>(uintptr_t{0x4242}));
}

// With help id 0 the browser keeps its own file and context, even though type 2 has been set. With
// 456 the type picks the file, and 456 itself becomes the context.
TEST_F(DialogBasesTest, BrowserHelpIdDecidesWhoseHelpIsShown) {
  vesk::test::ScopedWorld world(vesk::test::WorldBuilder().Tree("T").Org("Acme").Build());
  struct Case {
    int32_t helpId;
    int32_t type;
    std::string file;  // what both the Help button and F1 open
    ULONG_PTR context;
  };
  const Case cases[] = {{0, 2, NDlgDSFlatBrowser::kHelpFile, NDlgDSFlatBrowser::kHelpContext},
                        {456, 2, "/nls/VESKUW16.HLP>CvC32", 456},
                        {456, 1, "/nls/VESKAW16.HLP>CvC32", 456}};
  for (const Case& c : cases) {
    owl::UiDriver ui;
    NFlatBrowserXfer xfer;
    VeskNDlgDSFlatBrowser browser(nullptr, xfer, FB_SEL_SINGLE);
    browser.SetHelpFileType(c.type);
    browser.SetHelpID(c.helpId);
    ClearWinHelpCalls();
    // The handler has to be registered before Execute, which returns only once the dialog has
    // ended. It asks for help twice, by button and by message, hence the two calls expected below,
    // and then cancels.
    ui.OnDialog(TResId("CVA_FLATBROWSER"), [&](owl::UiDriver& d, TDialog& dialog) {
      d.Click(NDlgDSFlatBrowser::kIdHelp);
      EXPECT_EQ(dialog.SendMessage(kCvAF1HelpMessage, 0, 0), 1);
      d.Click(IDCANCEL);
    });
    browser.Execute();
    const auto calls = WinHelpCalls();
    ASSERT_EQ(calls.size(), 2u) << "help id " << c.helpId;
    for (const WinHelpCall& call : calls) {
      // The browser's own file is found through the language-specific path, so compare
      // the end of the name.
      EXPECT_TRUE(call.file.ends_with(c.file)) << call.file;
      EXPECT_EQ(call.command, HELP_CONTEXT);
      EXPECT_EQ(call.data, c.context);
    }
  }
}

// A trelk dialog that records the edit losing the focus.
class FocusWatch : public TEdit {
 public:
  FocusWatch(TWindow* parent, int id) : TEdit(parent, id) {}
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
    // The message is counted and still passed on, so the edit behaves as usual.
    if (msg == WM_KILLFOCUS) ++killFocus;
    return TEdit::WindowProc(msg, p1, p2);
  }
  int killFocus = 0;
};

TEST_F(DialogBasesTest, TrelkOkAndCancelNeverEndTheDialogByThemselves) {
  owl::UiDriver ui;
  TTrelkFixDialog dialog(nullptr, TResId("BASES_DLG"));
  // The parent window owns its child objects, so nothing deletes this one here. It must exist
  // before Execute creates the window, so that it takes over control 301 of the template.
  auto* edit = new FocusWatch(&dialog, 301);
  bool closeAsked = false;
  ui.OnDialog(TResId("BASES_DLG"), [&](owl::UiDriver& d, TDialog&) {
    d.Type(301, "12");
    ASSERT_TRUE(edit->HasFocus());
    // OK by the keyboard: the button itself never gets a click that could move focus.
    d.PressKey(VK_RETURN);
    // Return has to move the focus from the edit to OK exactly once, just as a mouse click would,
    // and still leave the dialog open.
    EXPECT_EQ(edit->killFocus, 1);
    EXPECT_TRUE(dialog.ChildWithId(IDOK)->HasFocus());
    EXPECT_FALSE(dialog.IsEnding());
    d.Click(IDCANCEL);
    d.PressKey(VK_ESCAPE);
    EXPECT_FALSE(dialog.IsEnding());
    EXPECT_TRUE(dialog.IsWindow());
    // A failed ASSERT_TRUE above leaves only the lambda, so this flag tells the test body that the
    // handler got to its end.
    closeAsked = true;
    // Neither button closes the dialog, so it is ended explicitly, and the code given here is what
    // Execute returns.
    dialog.Destroy(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_TRUE(closeAsked);
}

// Records what the focus trap tells its parent.
class TrapOwner : public VeskTDialog {
 public:
  // Control 839 is not in the template. It is added to the template's controls, which puts it
  // behind Cancel in the tab order.
  TrapOwner() : VeskTDialog(nullptr, TResId("BASES_DLG")) { new TStaticChangeFocus(this, 839); }
  LRESULT IdcTrap(WPARAM p1, LPARAM p2) {
    ++reached;
    EXPECT_EQ(p1, 0u);
    EXPECT_EQ(p2, 0);
    // Moving the focus on keeps it from resting on the trap, and the test later looks for it on
    // this edit.
    ChildWithId(301)->SetFocus();
    return 1;
  }
  int reached = 0;
  DECLARE_RESPONSE_TABLE(TrapOwner);
};
// The table routes the trap's message to IdcTrap. Messages without an entry here go on to the base
// class's table.
DEFINE_RESPONSE_TABLE1(TrapOwner, VeskTDialog)
  EV_MESSAGE(kMsgFocusTrapReached, IdcTrap),
END_RESPONSE_TABLE;

TEST_F(DialogBasesTest, FocusTrapTellsItsParentWhenTabReachesIt) {
  owl::UiDriver ui;
  TrapOwner dialog;
  ASSERT_TRUE(dialog.Create());
  TWindow* trap = dialog.ChildWithId(839);
  ASSERT_NE(trap, nullptr);
  EXPECT_TRUE(trap->GetStyle() & WS_TABSTOP);
  dialog.ChildWithId(IDCANCEL)->SetFocus();
  ui.PressKey(VK_TAB);  // Cancel -> trap, the last tab stop
  EXPECT_EQ(dialog.reached, 1);
  EXPECT_TRUE(dialog.ChildWithId(301)->HasFocus());  // where the parent sent it
  dialog.Destroy();
  ui.Pump();
}

}  // namespace

// The profiles dialog on real printers: which mode and tabs each kind of printer gets, the
// names it refuses, what it writes on OK (and nothing on Cancel), what it does when a write
// fails at any point, the spooler's setup and the help topics.
#include "config_dialogs/TProfilesDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigDialogFixture.h"
#include "admin/NTabControl.h"
#include "controls/HelpFile.h"
#include "controls/TStaticChangeFocus.h"
#include "notify/TNotifyPropertyPage.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "owl/Button.h"
#include "owl/CheckBox.h"
#include "owl/ComboBox.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "win/Help.h"
#include "win/MessageBox.h"
#include "win/Spooler.h"

namespace vesk::test {
namespace {

std::vector<std::string> TabTitles(TProfilesDialog& d) {
  std::vector<std::string> titles;
  for (int i = 0; i < d.GetPageCount(); ++i) titles.push_back(d.GetTabControl()->GetTabTitle(i));
  return titles;
}

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const MessageBoxCall& c : MessageBoxCalls()) texts.push_back(c.text);
  return texts;
}

// The printer as its readers see it. Default objects without attributes read as absent ones
// (a write that put back an object that did not exist leaves such an empty one), and a
// configuration written again is stored last, so configurations compare by name.
vesk::Printer Normalised(vesk::Printer p) {
  std::erase_if(p.defaultObjects, [](const vesk::DefaultObject& o) { return o.attributes.empty(); });
  std::sort(p.jobConfigurations.begin(), p.jobConfigurations.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return p;
}

class ProfilesDialogTest : public ConfigDialogTest {
 protected:
  void SetUp() override { ClearMessageBoxCalls(); }

  std::unique_ptr<TProfilesDialog> Named(const char* printer, const char* name, PrinterConfigList* list = nullptr,
                                         uint32_t viewOnly = 0) {
    return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref(printer), 0x2, name, list, 0, viewOnly);
  }
  std::unique_ptr<TProfilesDialog> Defaults(const char* printer, PrinterDefaultConfig* d = nullptr) {
    return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref(printer), 0x2, d, 0);
  }
  // The defaults, locks and limits as a reader of the printer sees them.
  std::string ReadBack(const char* printer) {
    PrinterDefaultConfig d(accessor_, Ref(printer));
    if (d.Get() != 0) return "unreadable";
    const PrinterConfig& p = *d.defaults;
    char text[512];
    std::snprintf(text, sizeof text, "limits %u %d %u locks %u %u %u %u %u %u | copies %u priority %d choice %d %s medium %s "
                  "period %u/%u holds %d %d", d.copyCountLimit, d.priorityLimit, d.periodLimitSeconds,
                  d.listChoiceLock, d.mediumLock, d.userHoldLock, d.operatorHoldLock, d.firstMessageLock,
                  d.secondMessageLock, p.copyCount, p.priority, p.listChoiceState, Str(p.listChoice).c_str(),
                  Str(p.medium).c_str(), p.periodAmount, static_cast<uint32_t>(p.periodUnit), p.userHold,
                  p.operatorHold);
    return text;
  }
  std::unique_ptr<TProfilesDialog> ForJob() {
    return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Jobs"), job_, 0x2, "Report", 0);
  }
};

TEST_F(ProfilesDialogTest, EachKindOfPrinterGetsItsModeTabsAndCaption) {
  // Desk's only configuration is over its copies limit, so opening it writes and tells.
  ui().AnswerMessageBox(IDOK, "changed to fit");
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TProfilesDialog>()> make;
    uint32_t mode;
    std::vector<std::string> tabs;
    std::string caption;
    bool setupShown;
  } cases[] = {
      {"named", [&] { return Named("Sales", "Keep"); }, TProfilesDialog::kListMode,
       {"General", "Document Holds"}, "Configuration: Keep", false},
      {"defaults", [&] { return Defaults("Sales"); }, TProfilesDialog::kListMode,
       {"General", "Document Holds"}, "Printer Defaults", false},
      {"single", [&] { return Named("Desk", "Mine"); }, TProfilesDialog::kSingleMode,
       {"General", "Document Holds"}, "Printer Configuration: Mine", true},
      {"job", [&] { return ForJob(); }, TProfilesDialog::kJobMode,
       {"General", "Document Holds", "Advanced"}, "Job Properties: Report", false},
      {"with notifications", [&] { return Named("Notes", "Mail"); }, TProfilesDialog::kListMode,
       {"General", "Document Holds", "Notification"}, "Configuration: Mail", false},
      {"defaults with notifications", [&] { return Defaults("Notes"); }, TProfilesDialog::kListMode,
       {"General", "Document Holds", "Notification"}, "Printer Defaults", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = c.make();
    ASSERT_TRUE(d->IsValid());
    EXPECT_EQ(d->mode, c.mode);
    ASSERT_TRUE(d->Create());
    d->ShowWindow(SW_SHOW);
    EXPECT_EQ(TabTitles(*d), c.tabs);
    EXPECT_EQ(d->GetText(), c.caption);
    EXPECT_TRUE(ui().IsVisible(TProfilesDialog::kHelpButton));
    EXPECT_EQ(ui().Find(TProfilesDialog::kWinSetupButton, d.get())->IsWindowVisible(), c.setupShown);
    d->Destroy();
  }
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(VeskProfilesDefaultsMode(), 1u);  // the defaults dialog was made last
}

TEST_F(ProfilesDialogTest, SingleModeSwapsTheSetupAndHelpButtons) {
  auto place = [](TProfilesDialog& d, int id) { return d.ChildWithId(id)->GetBounds(); };
  auto list = Named("Sales", "Keep");  // same pages, buttons where the template has them
  ASSERT_TRUE(list->Create());
  ui().AnswerMessageBox(IDOK, "changed to fit");
  auto single = Named("Desk", "Only");
  ASSERT_TRUE(single->Create());
  const TRect help = place(*list, TProfilesDialog::kHelpButton);
  const TRect setup = place(*list, TProfilesDialog::kWinSetupButton);
  const TRect movedHelp = place(*single, TProfilesDialog::kHelpButton);
  const TRect movedSetup = place(*single, TProfilesDialog::kWinSetupButton);
  EXPECT_EQ(movedSetup.right, help.right);
  EXPECT_EQ(movedSetup.top, help.top);
  EXPECT_LE(movedSetup.right, single->GetClientRect().right);
  EXPECT_TRUE(movedSetup.Intersection(movedHelp).IsEmpty());
  EXPECT_EQ(movedHelp.TopLeft(), setup.TopLeft());
  EXPECT_EQ(movedHelp.Width(), help.Width());
  EXPECT_EQ(movedSetup.Width(), setup.Width());
  single->Destroy();
  list->Destroy();
}

TEST_F(ProfilesDialogTest, RefusedOpeningsAndTheirMessages) {
  struct Case {
    const char* what;
    const char* printer;
    const char* name;
    const char* fault;  // a call that fails once, or null
    const char* box;    // text part of the one message, or null for none
  } cases[] = {
      {"agent attributes only", "Agent", "Keep", nullptr, nullptr},
      {"no name", "Sales", nullptr, nullptr, nullptr},
      {"the reserved name", "Sales", "[default printer configuration]", nullptr, nullptr},
      {"a control character", "Sales", "New\tname", nullptr, "1 to 64 characters"},
      {"too long", "Sales", "12345678901234567890123456789012345678901234567890123456789012345", nullptr,
       "1 to 64 characters"},
      {"unreadable defaults", "Sales", "Keep", "CvDPPrtGetFQN", "default configuration could not be read"},
      {"unreadable list", "Sales", "Keep", "CvDPPrtListJobConfigs", nullptr},
      // Single mode edits the first configuration: a list it could not read is refused
      // rather than another configuration edited or a second one added.
      {"unreadable list, single mode", "Desk", "Only", "CvDPPrtListJobConfigs", "could not be read"},
      {"unreadable configuration, single mode", "Desk", "Only", "CvDPPrtGetJobConfig", "could not be read"},
      {"stale reference", "Sales", "Keep", "CvDPPrtValidateRef", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearMessageBoxCalls();
    if (c.fault != nullptr) TheFaults().FailNext(c.fault, 77, 0x30001);
    if (c.box != nullptr) ui().AnswerMessageBox(IDOK, c.box);
    auto d = Named(c.printer, c.name);
    TheFaults().Clear();
    EXPECT_FALSE(d->IsValid());
    EXPECT_EQ(BoxTexts().size(), c.box != nullptr ? 1u : 0u);
    // The caller does not run it; one run anyway ends at once without writing.
    TheCallLog().Clear();
    EXPECT_EQ(d->Execute(), IDCANCEL);
    EXPECT_TRUE(WriteCalls().empty());
  }
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

// Whichever allocation of the opening fails, the reserved name never passes for a new
// configuration (the name check compares in memory of its own).
TEST_F(ProfilesDialogTest, TheReservedNameIsRefusedWhenMemoryRunsShort) {
  const char* reserved = "[Default Printer Configuration]";
  TheFaults().StartCounting("GlobalAlloc");
  Named("Sales", reserved);
  const size_t opening = TheFaults().Counted("GlobalAlloc");
  TheFaults().Clear();
  for (size_t skip = 0; skip < opening; ++skip) {
    for (int i = 0; i < 3; ++i) ui().AnswerMessageBox(IDOK);  // whatever a failure says
    TheFaults().FailLater("GlobalAlloc", static_cast<int>(skip), 0, 0);
    auto d = Named("Sales", reserved);
    TheFaults().Clear();
    EXPECT_FALSE(d->IsValid()) << "allocation #" << skip + 1;
    while (ui().DropLastAnswer()) {
    }
  }
}

TEST_F(ProfilesDialogTest, ANewNameIsStoredOnOkOnly) {
  auto d = Named("Sales", "Drafts");
  ASSERT_TRUE(d->IsValid());
  EXPECT_EQ(Stored("Sales", "Drafts", kPriority), -2);
  ui().OnDialog(607, [](owl::UiDriver& u, TDialog&) { u.Click(IDOK); });
  EXPECT_EQ(d->Execute(), IDOK);
  EXPECT_NE(Agent("Sales").FindJobConfiguration("Drafts"), nullptr);
}

TEST_F(ProfilesDialogTest, SingleModeWithoutConfigurationsAddsOneUnderTheName) {
  auto d = Named("Empty", "Mine");
  ASSERT_TRUE(d->IsValid());
  EXPECT_EQ(d->mode, TProfilesDialog::kSingleMode);
  ui().OnDialog(607, [](owl::UiDriver& u, TDialog&) { u.Click(IDOK); });
  EXPECT_EQ(d->Execute(), IDOK);
  ASSERT_EQ(Agent("Empty").jobConfigurations.size(), 1u);
  EXPECT_EQ(Agent("Empty").jobConfigurations[0].name, "Mine");
}

TEST_F(ProfilesDialogTest, OpeningAConfigurationOverALimitWritesTheLoweredValueFirst) {
  ui().AnswerMessageBox(IDOK, "changed to fit the printer's locks and limits");
  auto d = Named("Desk", "whatever the name");  // single mode edits the only one
  ASSERT_TRUE(d->IsValid());
  EXPECT_EQ(Stored("Desk", "Only", kCopies), 10);
  EXPECT_EQ(ui().PendingAnswers(), 0u);

  // When that write fails the user hears so, and the dialog still opens on the lowered copy.
  scoped_.World() = ConfigWorld();
  ClearMessageBoxCalls();
  TheFaults().FailNext("CvDPPrtAddJobConfig", 77, 0x30001);
  ui().AnswerMessageBox(IDOK, "could not be brought within");
  auto failed = Named("Desk", "Only");
  EXPECT_TRUE(failed->IsValid());
  EXPECT_EQ(Stored("Desk", "Only", kCopies), 20);
  EXPECT_EQ(failed->current->copyCount, 10u);
}

// The request from a viewer row: the row holds the printer's reference; the dialog opens on
// it, the user changes the copies, OK stores them through the configuration list.
TEST_F(ProfilesDialogTest, EndToEndEditFromAPrinterReference) {
  CvDPRef_T rowReference = Ref("Sales");
  TProfilesDialog dialog(nullptr, accessor_, rowReference, 0x2, "Keep", nullptr, 0, 0);
  ASSERT_TRUE(dialog.IsValid());
  ui().OnDialog(607, [](owl::UiDriver& u, TDialog&) {
    TypeNumber(u, 638, "7");
    u.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(Stored("Sales", "Keep", kCopies), 7);
  EXPECT_EQ(Stored("Sales", "Keep", kPriority), 20);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtAddJobConfig"), 1u);
}

TEST_F(ProfilesDialogTest, EndToEndFailedWriteShowsTheErrorAndKeepsTheDialogAndItsValues) {
  TProfilesDialog dialog(nullptr, accessor_, Ref("Sales"), 0x2, "Keep", nullptr, 0, 0);
  ASSERT_TRUE(dialog.IsValid());
  const vesk::Printer before = Agent("Sales");
  ui().OnDialog(607, [&](owl::UiDriver& u, TDialog& d) {
    TypeNumber(u, 638, "7");
    TheFaults().FailNext("CvDPPrtAddJobConfig", 77, 0x30001);
    u.AnswerMessageBox(IDOK, "The changes could not be saved.");
    u.Click(IDOK);
    EXPECT_FALSE(d.IsEnding());
    EXPECT_EQ(u.Get<NIncDec>(638).GetEdit()->GetText(), "7");
    EXPECT_EQ(Normalised(Agent("Sales")), Normalised(before));  // the configuration was put back
    u.Click(IDOK);                       // the service answers again: stored now
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  ASSERT_EQ(MessageBoxCalls().size(), 1u);
  // The error's own text follows the message.
  const std::string shown = MessageBoxCalls()[0].text;
  EXPECT_EQ(shown.rfind("The changes could not be saved.", 0), 0u) << shown;
  EXPECT_GT(shown.size(), std::string("The changes could not be saved.").size()) << shown;
  EXPECT_EQ(Stored("Sales", "Keep", kCopies), 7);
}

TEST_F(ProfilesDialogTest, CancelWritesNothing) {
  std::function<std::unique_ptr<TProfilesDialog>()> makers[] = {
      [&] { return Named("Sales", "Keep"); }, [&] { return Named("Sales", "Brand new"); },
      [&] { return Defaults("Sales"); },
      [&] {
        ui().AnswerMessageBox(IDOK, "changed to fit");  // Desk's limit, while opening
        return Named("Desk", "Only");
      },
      [&] { return ForJob(); }};
  for (auto& make : makers) {
    auto d = make();
    ASSERT_TRUE(d->IsValid());
    TheCallLog().Clear();
    ui().OnDialog(607, [](owl::UiDriver& u, TDialog&) {
      TypeNumber(u, 638, "2");
      u.Click(IDCANCEL);
    });
    EXPECT_EQ(d->Execute(), IDCANCEL);
    EXPECT_EQ(WriteCalls(), std::vector<std::string>{}) << d->GetText();
  }
}

TEST_F(ProfilesDialogTest, ViewOnlyShowsItsNoticeAndNeverAccepts) {
  auto d = Named("Sales", "Keep", nullptr, 1);
  ui().AnswerMessageBox(IDOK, "You may view these settings");  // shown by set-up
  ui().OnDialog(607, [](owl::UiDriver& u, TDialog& dlg) {
    u.AnswerMessageBox(IDOK, "view only");
    u.Click(IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(d->Execute(), IDCANCEL);
  EXPECT_EQ(BoxTexts().size(), 2u);
  EXPECT_TRUE(WriteCalls().empty());
}

// Every write call that OK makes, failed in turn: the dialog shows the failure and stays
// open, and the printer holds exactly what it held before, or the write did not matter to
// the answer (the defaults' follow-up on stored configurations) and each configuration is
// either as it was or as it would be.
TEST_F(ProfilesDialogTest, EveryWriteOfOkFailedInTurnLeavesTheOldOrTheNewState) {
  struct Mode {
    const char* what;
    const char* printer;
    std::function<std::unique_ptr<TProfilesDialog>()> make;
    std::function<void(owl::UiDriver&)> edit;
  } modes[] = {
      {"named", "Sales", [&] { return Named("Sales", "Keep"); },
       [](owl::UiDriver& u) { TypeNumber(u, 638, "5"); }},
      {"new name", "Sales", [&] { return Named("Sales", "Drafts"); },
       [](owl::UiDriver& u) { TypeNumber(u, 638, "4"); }},
      {"defaults", "Sales", [&] { return Defaults("Sales"); },
       [](owl::UiDriver& u) {
         TypeNumber(u, 639, "2");  // the copies limit: Keep's 3 copies come down to 2
         TypeNumber(u, 638, "1");
       }},
      {"job", "Jobs", [&] { return ForJob(); }, [](owl::UiDriver& u) { TypeNumber(u, 638, "6"); }},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    auto run = [&](bool* refused, const std::string& call, int skip) {
      auto d = m.make();
      EXPECT_TRUE(d->IsValid());
      ui().OnDialog(607, [&](owl::UiDriver& u, TDialog& dlg) {
        m.edit(u);
        if (!call.empty()) TheFaults().FailLater(call, skip, 77, 0x30001);
        u.AnswerMessageBox(IDOK, "could not be saved");
        const size_t pending = u.PendingAnswers();
        u.Click(IDOK);
        *refused = !dlg.IsEnding();
        if (*refused) {
          EXPECT_EQ(u.PendingAnswers(), pending - 1);
          u.Click(IDCANCEL);
        }
      });
      d->Execute();
    };
    scoped_.World() = ConfigWorld();
    const vesk::Printer before = Normalised(Agent(m.printer));
    const std::string beforeRead = ReadBack(m.printer);
    bool refused = true;
    TheCallLog().Clear();
    run(&refused, "", 0);
    ASSERT_FALSE(refused);
    ui_.reset();  // drops the answer nobody asked for
    ui_ = std::make_unique<owl::UiDriver>(1000);
    const vesk::Printer after = Normalised(Agent(m.printer));
    const std::string afterRead = ReadBack(m.printer);
    ASSERT_NE(after, before);
    const std::vector<std::string> writes = WriteCalls();
    ASSERT_FALSE(writes.empty());
    std::map<std::string, int> seen;
    for (const std::string& call : writes) {
      const int skip = seen[call]++;
      SCOPED_TRACE(call + " after " + std::to_string(skip));
      scoped_.World() = ConfigWorld();
      run(&refused, call, skip);
      TheFaults().Clear();
      ui_.reset();
      ui_ = std::make_unique<owl::UiDriver>(1000);
      const vesk::Printer now = Normalised(Agent(m.printer));
      if (refused) {
        // Defaults put back are rewritten in the library's encoding: compare what reads back.
        EXPECT_EQ(ReadBack(m.printer), beforeRead);
        EXPECT_EQ(now.jobConfigurations, before.jobConfigurations);
        EXPECT_EQ(now.jobs, before.jobs);
      } else {
        EXPECT_EQ(ReadBack(m.printer), afterRead);
        ASSERT_EQ(now.jobConfigurations.size(), after.jobConfigurations.size());
        for (size_t i = 0; i < now.jobConfigurations.size(); ++i) {
          const auto& c = now.jobConfigurations[i];
          EXPECT_TRUE(c == after.jobConfigurations[i] || c == before.jobConfigurations[i]) << c.name;
        }
      }
    }
  }
}

TEST_F(ProfilesDialogTest, SavingDefaultsBringsEveryStoredConfigurationWithinTheNewLimits) {
  auto d = Defaults("Sales");
  ui().OnDialog(607, [](owl::UiDriver& u, TDialog&) {
    TypeNumber(u, 639, "2");
    TypeNumber(u, 638, "1");
    u.Click(IDOK);
  });
  EXPECT_EQ(d->Execute(), IDOK);
  EXPECT_EQ(Stored("Sales", "Keep", kCopies), 2);
  EXPECT_EQ(Stored("Sales", "Rush", kPriority), 50);  // the priority limit holds too
  PrinterDefaultConfig read(accessor_, Ref("Sales"));
  ASSERT_EQ(read.Get(), 0);
  EXPECT_EQ(read.copyCountLimit, 2u);
}

TEST_F(ProfilesDialogTest, BorrowedDefaultsAreLeftForTheCaller) {
  PrinterDefaultConfig mine(accessor_, Ref("Sales"));
  ASSERT_EQ(mine.Get(), 0);
  {
    auto d = Defaults("Sales", &mine);
    ui().OnDialog(607, [](owl::UiDriver& u, TDialog&) {
      TypeNumber(u, 639, "4");
      TheCallLog().Clear();
      u.Click(IDOK);
    });
    EXPECT_EQ(d->Execute(), IDOK);
    EXPECT_TRUE(WriteCalls().empty());
  }
  EXPECT_EQ(mine.copyCountLimit, 4u);  // the dialog left it alive and filled
}

TEST_F(ProfilesDialogTest, WindowsSetupOpensTheSpoolerPropertiesOrSaysItCannot) {
  ui().AnswerMessageBox(IDOK, "changed to fit");
  auto d = Named("Desk", "Only");
  ASSERT_TRUE(d->Create());
  ClearPrinterPropertiesCalls();
  ClearMessageBoxCalls();
  d->IdbWinSetup();
  ASSERT_EQ(PrinterPropertiesCalls().size(), 1u);
  EXPECT_EQ(PrinterPropertiesCalls()[0].printer, "Desk");
  EXPECT_EQ(PrinterPropertiesCalls()[0].owner, d->GetHandle());
  EXPECT_TRUE(MessageBoxCalls().empty());
  for (const char* fault : {"CvDPPrtGetRegName", "OpenPrinter", "PrinterProperties"}) {
    SCOPED_TRACE(fault);
    TheFaults().FailNext(fault, 77, 0x30001);
    ui().AnswerMessageBox(IDOK, "properties could not be shown");
    d->IdbWinSetup();
    TheFaults().Clear();
    EXPECT_EQ(OpenPrinterCount(), 0);
  }
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  d->Destroy();
}

TEST_F(ProfilesDialogTest, TheFocusTrapHandsTheFocusToTheNotificationPageOrToOk) {
  auto d = Named("Notes", "Mail");
  ASSERT_TRUE(d->Create());
  d->ShowWindow(SW_SHOW);
  ASSERT_NE(d->notificationPage, nullptr);
  ASSERT_TRUE(d->notificationPage->IsUsable());
  d->SelectPage(0);
  d->SendMessage(kMsgFocusTrapReached);
  EXPECT_EQ(TWindow::GetFocus(), d->GetDlgItem(IDOK));
  ASSERT_TRUE(d->SelectPage(2));
  TWindow::GetWindowPtr(d->GetDlgItem(TProfilesDialog::kHelpButton))->SetFocus();
  EXPECT_EQ(d->SendMessage(kMsgFocusTrapReached), 1);
  EXPECT_NE(TWindow::GetFocus(), d->GetDlgItem(IDOK));
  EXPECT_NE(TWindow::GetFocus(), d->GetDlgItem(TProfilesDialog::kHelpButton));
  EXPECT_EQ(d->SendMessage(0x78F), 1);  // the page lets the focus go upwards
  EXPECT_EQ(TWindow::GetFocus(), d->GetDlgItem(IDOK));
  d->Destroy();
}

TEST_F(ProfilesDialogTest, HelpTopicsByModeAndHelpFileType) {
  ModuleState saved = TheModuleState();
  std::snprintf(TheModuleState().adminHelpPath, kModulePathSize, "/nls/VESKAW16.HLP>CvC32");
  std::snprintf(TheModuleState().userHelpPath, kModulePathSize, "/nls/VESKUW16.HLP>CvC32");
  struct Case {
    std::function<std::unique_ptr<TProfilesDialog>()> make;
    int32_t type;
    ULONG_PTR topic;
  } cases[] = {
      {[&] { return Defaults("Sales"); }, 1, 420}, {[&] { return Defaults("Sales"); }, 2, 505},
      {[&] { return ForJob(); }, 1, 285},          {[&] { return ForJob(); }, 2, 285},
      {[&] { return Named("Sales", "Keep"); }, 1, 415}, {[&] { return Named("Sales", "Keep"); }, 2, 375},
  };
  for (const Case& c : cases) {
    auto d = c.make();
    d->SetHelpFileType(c.type);
    ASSERT_TRUE(d->Create());
    ClearWinHelpCalls();
    d->IdbHelp();
    EXPECT_EQ(d->SendMessage(0x539), 1);
    ASSERT_EQ(WinHelpCalls().size(), 2u);
    EXPECT_EQ(WinHelpCalls()[0].data, c.topic);
    EXPECT_EQ(WinHelpCalls()[1].data, c.topic);
    d->Destroy();
  }
  TheModuleState() = saved;
}

}  // namespace
}  // namespace vesk::test

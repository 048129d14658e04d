// The driver pages of the profiles dialog on a printer of this workstation (which driver it
// prints with, installed from the resource service) and on a printer's defaults (the driver
// it offers by default on each platform), driven through the UI driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "../printer/PrinterFixture.h"
#include "RenderCheck.h"
#include "config_dialogs/ConfigText.h"
#include "config_dialogs/TDefaultDriversTabDialog.h"
#include "config_dialogs/TDriversTabDialog.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIconView.h"
#include "install/ResourceListBox.h"
#include "module/ModuleState.h"
#include "owl/Static.h"
#include "support/FaultMatrix.h"
#include "support/ui/DialogOkWrite.h"
#include "support/ui/UiTest.h"
#include "win/MessageBox.h"
#include "win/Restart.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// The attribute id under which a printer keeps its default drivers. The world is built and read
// back through this one key, so Defaults() sees what the dialog stored for Pub.
const std::string kDefaultDrivers = OwnId(3, 2, 29);

// Builds one stored default. DefaultDriver("Laser 9x", " (PCL)", 2) gives text "Laser 9x (PCL)",
// text2 "Laser 9x", text3 "2" and number 2. The platform is kept both as text and as a number, so
// the two must agree.
vesk::Value DefaultDriver(const std::string& name, const std::string& annotation, uint32_t platform) {
  vesk::Value v;
  v.type = 99;
  v.text = name + annotation;
  v.text2 = name;
  v.text3 = std::to_string(platform);
  v.number = platform;
  return v;
}

// Desk: installed here, prints with "Jet NT"; Pub: a directory printer whose defaults offer
// "Laser 9x (PCL)" on Win 95/98 and "Jet 2K" on Win 2000. The broker keeps two drivers for
// each platform but Win 3.x, which has one; only "Laser NT" has a file on the volume.
vesk::World DriverWorld() {
  // The names and codes below are what the expectations count on: a change here shifts the rows,
  // the platform texts and the stored defaults compared in the tests.
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales").Broker("BRK", "Sales");
  // The order of these calls sets the order of the rows in the driver lists, and the matrix test
  // reaches the fourth one, "Laser NT", as resources[3]. A new driver belongs at the end of its
  // platform, and that index has to move with it.
  b.ResourceDriver("Mono 16", 1)
      .ResourceDriver("Laser 9x", 2, " (PCL)")
      .ResourceDriver("Jet 9x", 2)
      .ResourceDriver("Laser NT", 7, " (PCL)", "FS1/SYS/RES/laser.inf")
      .ResourceDriver("Jet NT", 7)
      .ResourceDriver("Laser 2K", 8)
      .ResourceDriver("Jet 2K", 8);
  // The server and volume that the "Laser NT" path starts with. The fixture puts the file itself
  // at the same path in the sandbox.
  b.FileServer("FS1").Volume("SYS");
  // "Jet NT" is the second driver for platform 7, so the page opens with row 1 selected and row 0
  // is a real change. "Only" is the configuration OnDesk opens.
  b.Printer("Desk").InstalledOnWorkstation().NotificationUnavailable().WithResourceService().WithDriver("Jet NT", "Jet NT")
      .JobConfig("Only");
  // There is no default for platforms 1 and 7, which gives the tests a platform showing "(None)"
  // and one that can receive its first default.
  b.Printer("Pub")
      .WithDirectoryObject("Sales")
      .NotificationUnavailable()
      .WithResourceService()
      .Attribute(kDefaultDrivers, DefaultDriver("Laser 9x", " (PCL)", 2))
      .Attribute(kDefaultDrivers, DefaultDriver("Jet 2K", "", 8));
  return b.Build();
}

// The default drivers Pub offers, as "platform:name" texts in stored order.
std::vector<std::string> Defaults(vesk::World& w) {
  // Stored order is kept on purpose: a default that is written anew goes to the end, and the tests
  // compare against that.
  std::vector<std::string> out;
  for (const vesk::Value& v : w.FindPrinter("Pub")->attributes[kDefaultDrivers]) {
    out.push_back(std::to_string(v.number) + ":" + v.text);
  }
  return out;
}

// The logged calls among `wanted`, in the order they were made.
std::vector<std::string> Calls(const std::vector<std::string>& wanted) {
  // The order comes from the log and not from `wanted`, and repeated calls are kept. Comparing the
  // result therefore checks the sequence, and its size is the number of calls made.
  std::vector<std::string> out;
  for (const std::string& name : TheCallLog().Names()) {
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) out.push_back(name);
  }
  return out;
}
// Controls of one page by id: the pages of the profiles dialog reuse ids.
std::vector<std::string> RowsOf(TListBox& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetStringAt(i));
  return rows;
}

// Used as a filter for Calls(), and also as the full expected sequence when an install needs a
// restart, so the order of the three names matters.
const std::vector<std::string> kDriverCalls = {"CvDPPrtDownloadAndAddDriver", "ExitWindowsEx", "CvDPPrtSetDriver"};

// Opens the profiles dialog over a fresh DriverWorld for each test, holding one accessor and a
// reference to each of the two printers. OnDesk and OnPub run a test's steps inside the modal
// dialog, and Desk(), DeskEntry() and Defaults() then show what was stored.
class DriverTabsTest : public UiTest {
 protected:
  DriverTabsTest() : scoped_(DriverWorld()) {
    // The OS code is shared by the whole module, so it is saved here and put back in the
    // destructor. With NT4 set, Desk's page lists the drivers of platform 7.
    savedOs_ = TheModuleState().osCode;
    TheModuleState().osCode = kOsWindowsNt4;
    fs::create_directories(scoped_.Sandbox() / "FS1/SYS/RES");
    std::ofstream(scoped_.Sandbox() / "FS1/SYS/RES/laser.inf") << "DriverName=Laser NT\n";
    // The accessor comes first because both references are made through it.
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    desk_ = PrinterByName(u"Desk");
    pub_ = PrinterByName(u"Pub");
    // Setting up makes logged calls of its own. Clearing the records last leaves each test with
    // only what it caused.
    ClearMessageBoxCalls();
    ClearRestartRequests();
    TheCallLog().Clear();
  }
  ~DriverTabsTest() override {
    // Releasing a reference takes the accessor, so both go before the accessor is destroyed.
    CvDPPrtReleaseRef(accessor_, &desk_);
    CvDPPrtReleaseRef(accessor_, &pub_);
    CvDPDestroyAccessor(&accessor_);
    ClearRestartRequests();
    TheModuleState().osCode = savedOs_;
  }
  // The name is taken by value so that data() gives a writable, terminated buffer that lasts until
  // the call has returned.
  CvDPRef_T PrinterByName(std::u16string name) {
    CvDPFullName full{0, name.data(), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref), 0);
    return ref;
  }
  vesk::Printer& Desk() { return *scoped_.World().FindPrinter("Desk"); }
  // Desk's one registration: the workstation's record of its driver.
  vesk::InstalledPrinter& DeskEntry() { return scoped_.World().workstation.printers.at(0); }

  // Runs the profiles dialog on Desk's configuration, or on Pub's defaults, with its last
  // page (the drivers page) showing.
  void OnDesk(const std::function<void(owl::UiDriver&, TProfilesDialog&)>& steps) {
    // The temporary dialog lives until Run returns, so the steps may use it freely but must not
    // keep a pointer to it or its pages.
    Run(TProfilesDialog(nullptr, accessor_, desk_, 0x2, "Only", nullptr, 0, 0), steps);
  }
  void OnPub(const std::function<void(owl::UiDriver&, TProfilesDialog&)>& steps) {
    Run(TProfilesDialog(nullptr, accessor_, pub_, 0x2, nullptr, 0), steps);
  }
  // Execute() does not return until the dialog ends, so the steps are registered beforehand and
  // run from inside it. An ASSERT_ that fails in the steps leaves only the steps, and the dialog
  // is still closed afterwards.
  void Run(TProfilesDialog&& dialog, const std::function<void(owl::UiDriver&, TProfilesDialog&)>& steps) {
    ASSERT_TRUE(dialog.IsValid());
    ui().OnDialog(607, [&](owl::UiDriver& u, TDialog&) {
      ASSERT_TRUE(dialog.driversPage != nullptr || dialog.defaultDriversPage != nullptr);
      // Whichever of the two driver pages exists is the last one, so the page count finds it for
      // both printers.
      ASSERT_TRUE(dialog.SelectPage(dialog.GetPageCount() - 1));
      steps(u, dialog);
      // Steps that leave the dialog open, such as those that only look at a page, would otherwise
      // keep Execute() from returning.
      if (!dialog.IsEnding()) u.Click(IDCANCEL);
    });
    dialog.Execute();
  }

  // Members are destroyed in reverse order and after the destructor's body, so the world is still
  // there while the references and the accessor are released.
  ResourceModuleScope resources_;
  ScopedWorld scoped_;
  int32_t savedOs_ = 0;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T desk_ = nullptr;
  CvDPRef_T pub_ = nullptr;
};

// The page count tells whether the drivers page was added: three pages with it, two without. The
// call log tells which way the service was found.
TEST_F(DriverTabsTest, TheResourceServiceIsFoundByThePrinterKindOrThePageStaysOut) {
  struct Case {
    const char* what;
    std::function<void(vesk::Printer&)> change;
    bool viaRegistry;  // CvDPResCreateRefBasedOnSrsSAP instead of the printer's attribute
    bool shown;
  } cases[] = {
      {"named in its attributes", [](vesk::Printer&) {}, false, true},
      {"writable on the agent: through the registry",
       [](vesk::Printer& p) {
         p.agentAttributesWritable = true;
         p.attributes.erase(EntryId(103));
       },
       true, true},
      {"named nowhere", [](vesk::Printer& p) { p.attributes.erase(EntryId(103)); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vesk::World fresh = DriverWorld();
    // Replacing the whole printer undoes the change of the case before, such as the erased
    // attribute.
    Desk() = *fresh.FindPrinter("Desk");
    c.change(Desk());
    TheCallLog().Clear();
    TProfilesDialog dialog(nullptr, accessor_, desk_, 0x2, "Only", nullptr, 0, 0);
    ASSERT_TRUE(dialog.IsValid());
    // Created without Execute(), since nothing is clicked here; that is why the dialog is
    // destroyed by hand.
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetPageCount(), c.shown ? 3 : 2);
    EXPECT_EQ(Calls({"CvDPResCreateRefBasedOnSrsSAP"}).size(), c.viaRegistry ? 1u : 0u);
    dialog.Destroy();
  }
  // Checked over all three cases: leaving the page out is not reported to the user.
  EXPECT_EQ(MessageBoxCalls().size(), 0u);
}

TEST_F(DriverTabsTest, OkWithoutAChangeInstallsNothing) {
  // Desk's driver is listed and selected; a driver the service does not list leaves the list
  // without a selection. Either way OK sets nothing.
  for (const char* key : {"Jet NT", "Gone NT"}) {
    SCOPED_TRACE(key);
    // Only the key name changes, and it alone decides the selection: "Jet NT" is found at row 1,
    // "Gone NT" nowhere, giving -1. The driver itself stays "Jet NT", as checked after OK.
    DeskEntry().driverKeyName = key;
    TheCallLog().Clear();
    OnDesk([&](owl::UiDriver& u, TProfilesDialog& d) {
      EXPECT_EQ(u.Rows(TDriversTabDialog::kDriverList), (std::vector<std::string>{"Laser NT (PCL)", "Jet NT"}));
      EXPECT_EQ(u.SelIndex(TDriversTabDialog::kDriverList), std::string(key) == "Jet NT" ? 1 : -1);
      u.Click(IDOK);
      EXPECT_TRUE(d.IsEnding());
    });
    EXPECT_EQ(Calls(kDriverCalls), std::vector<std::string>{});
    EXPECT_EQ(DeskEntry().driver, "Jet NT");
  }
}

// The entry ends up with two names: for row 0 on NT4 the driver is the bare "Laser NT", while the
// key name is the listed text "Laser NT (PCL)". Without an annotation, as for "Mono 16", both are
// the same.
TEST_F(DriverTabsTest, AChosenDriverIsInstalledThenSet) {
  struct Case {
    int32_t os;
    int row;
    std::vector<std::string> calls;
    std::string name, key;
  } cases[] = {
      // The file comes from the service's volume into the workstation's folder.
      {kOsWindowsNt4, 0, {"CvDPPrtDownloadAndAddDriver", "CvDPPrtSetDriver"}, "Laser NT", "Laser NT (PCL)"},
      // Win 3.x installs nothing from the service: the listed driver is set by its name.
      {1, 0, {"CvDPPrtSetDriver"}, "Mono 16", "Mono 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    // Set before the dialog opens, because the list is filled for this platform.
    TheModuleState().osCode = c.os;
    // The case before left its own driver here; starting from "Jet NT" again makes each choice a
    // change.
    DeskEntry().driver = DeskEntry().driverKeyName = "Jet NT";
    TheCallLog().Clear();
    OnDesk([&](owl::UiDriver& u, TProfilesDialog& d) {
      ASSERT_TRUE(u.SelectRow(TDriversTabDialog::kDriverList, c.row));
      u.Click(IDOK);
      EXPECT_TRUE(d.IsEnding());
    });
    EXPECT_EQ(Calls(kDriverCalls), c.calls);
    EXPECT_EQ(DeskEntry().driver, c.name);
    EXPECT_EQ(DeskEntry().driverKeyName, c.key);
  }
  // Left by the NT4 case. The folder is named after the driver's platform, 7.
  EXPECT_TRUE(fs::is_regular_file(scoped_.Sandbox() / "WORKSTATION/DRIVERS/7/laser.inf"));
  EXPECT_EQ(RestartRequests(), std::vector<UINT>{});
}

TEST_F(DriverTabsTest, ADriverThatNeedsARestartSaysSoAsksForItAndIsSet) {
  // The only difference from a plain install; it puts a message and a restart request between the
  // install and the set.
  scoped_.World().workstation.driverInstallNeedsRestart = true;
  OnDesk([&](owl::UiDriver& u, TProfilesDialog& d) {
    ASSERT_TRUE(u.SelectRow(TDriversTabDialog::kDriverList, 0));
    // The answer is prepared before the click, because the box opens while the click is being
    // handled.
    u.AnswerMessageBox(IDOK, "Restart the computer");
    u.Click(IDOK);
    EXPECT_TRUE(d.IsEnding());
  });
  EXPECT_EQ(Calls(kDriverCalls), kDriverCalls);  // installed, restart asked for, then set
  ASSERT_EQ(MessageBoxCalls().size(), 1u);
  // rfind with position 0 matches only at the start, so this tests that the caption begins with
  // the string.
  EXPECT_EQ(MessageBoxCalls()[0].caption.rfind(ConfigString(2029), 0), 0u);
  EXPECT_EQ(MessageBoxCalls()[0].flags & MB_ICONMASK, 0u);  // no icon
  // The request is only recorded, so the test can go on to see that the driver was still set after
  // it.
  EXPECT_EQ(RestartRequests(), std::vector<UINT>{EWX_REBOOT});
  EXPECT_EQ(DeskEntry().driver, "Laser NT");
}

// Either call failing must look the same to the user. When the set fails the install has already
// succeeded, yet Desk still prints with "Jet NT" until the second OK.
TEST_F(DriverTabsTest, AFailedInstallOrSetRefusesOkAndKeepsTheDriver) {
  for (const char* failing : {"CvDPPrtDownloadAndAddDriver", "CvDPPrtSetDriver"}) {
    SCOPED_TRACE(failing);
    ClearMessageBoxCalls();
    DeskEntry().driver = DeskEntry().driverKeyName = "Jet NT";
    OnDesk([&](owl::UiDriver& u, TProfilesDialog& d) {
      ASSERT_TRUE(u.SelectRow(TDriversTabDialog::kDriverList, 0));
      // Armed after the dialog is open and the row chosen, so the failure falls on the OK. It
      // applies to one call, which lets the second OK through.
      TheFaults().FailNext(failing, 77, 0x30001);
      u.AnswerMessageBox(IDOK, "driver could not be installed");
      u.Click(IDOK);
      EXPECT_FALSE(d.IsEnding());
      EXPECT_EQ(DeskEntry().driver, "Jet NT");
      EXPECT_EQ(u.SelIndex(TDriversTabDialog::kDriverList), 0);  // the choice stays
      u.Click(IDOK);  // the service answers again
      EXPECT_TRUE(d.IsEnding());
    });
    // One box in all: the second OK adds none.
    ASSERT_EQ(MessageBoxCalls().size(), 1u);
    EXPECT_EQ(MessageBoxCalls()[0].caption.rfind(ConfigString(kConfigFailureTitle), 0), 0u);
    EXPECT_EQ(DeskEntry().driver, "Laser NT");
  }
}

// Lists and stored defaults use different numbers: the view's rows 0 to 3 stand for platforms 1,
// 2, 7 and 8.
TEST_F(DriverTabsTest, TheDefaultsPageShowsOnePlatformAtATime) {
  OnPub([&](owl::UiDriver& u, TProfilesDialog& d) {
    TDefaultDriversTabDialog& page = *d.defaultDriversPage;
    std::vector<std::string> captions;
    for (int i = 0; i < page.platformView->GetCount(); ++i) {
      char caption[32] = {};
      page.platformView->GetItemInfo(i, caption, nullptr);
      captions.push_back(caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Win 3.x", "Win 95/98", "Win NT4", "Win 2000"}));
    struct Case {
      // The row in the platform view, which is also the index into driverLists, and not the
      // platform code stored with a default.
      int platform;
      std::vector<std::string> rows;
      // Row 0 is "(None)", so drivers count from 1: "Jet 2K", the second Win 2000 driver, is row
      // 2. Without a default the selected text reads "(None)" but the current text is empty.
      int selected;
      std::string selectedText, currentText;
    } cases[] = {
        {0, {"(None)", "Mono 16"}, 0, "(None)", ""},
        {1, {"(None)", "Laser 9x (PCL)", "Jet 9x"}, 1, "Laser 9x (PCL)", "Laser 9x (PCL)"},
        {3, {"(None)", "Laser 2K", "Jet 2K"}, 2, "Jet 2K", "Jet 2K"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.platform);
      ASSERT_TRUE(u.SelectRow(*page.platformView, c.platform));
      for (int i = 0; i < TDefaultDriversTabDialog::kPlatformCount; ++i) {
        // Each platform has its own list, and picking a platform shows one and hides the rest.
        EXPECT_EQ(page.driverLists[i]->IsWindowVisible(), i == c.platform) << i;
      }
      ResourceListBox& list = *page.driverLists[c.platform];
      EXPECT_EQ(RowsOf(list), c.rows);
      EXPECT_EQ(list.GetSelIndex(), c.selected);
      EXPECT_EQ(page.selectedText->GetText(), c.selectedText);
      EXPECT_EQ(page.currentText->GetText(), c.currentText);
    }
    // Choosing in the list shows the choice at once.
    ASSERT_TRUE(u.SelectRow(*page.driverLists[3], 1));
    EXPECT_EQ(page.selectedText->GetText(), "Laser 2K");
    // The current text stays on the stored default while the choice is only made in the dialog.
    EXPECT_EQ(page.currentText->GetText(), "Jet 2K");
  });
}

TEST_F(DriverTabsTest, OkWritesOnlyThePlatformsWhoseChoiceChanged) {
  struct Case {
    const char* what;
    // Both count from 0 as on the page, with row 0 for "(None)". So {2, 2} is Win NT4 and its
    // second driver, stored as "7:Jet NT".
    std::vector<std::pair<int, int>> choices;  // platform, row
    std::vector<std::string> defaults;         // afterwards
    // Adding or removing a default takes one call, and replacing one takes two. In the last case
    // Win 2000 costs two and Win 95/98, where the same driver is picked again, costs none.
    size_t writes;                             // CvDPPrtModifyAttrs calls
  } cases[] = {
      {"nothing changed", {}, {"2:Laser 9x (PCL)", "8:Jet 2K"}, 0},
      // Only that platform's default goes: the Win 2000 one, left as it was, is in neither set.
      {"no driver for Win 95/98", {{1, 0}}, {"8:Jet 2K"}, 1},
      {"a first default for Win NT4", {{2, 2}}, {"2:Laser 9x (PCL)", "8:Jet 2K", "7:Jet NT"}, 1},
      {"another default for Win 2000, the same for Win 95/98",
       {{3, 1}, {1, 1}},
       {"2:Laser 9x (PCL)", "8:Laser 2K"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vesk::World fresh = DriverWorld();
    // Only the attributes are put back, which is enough because that is where OK writes the
    // defaults.
    scoped_.World().FindPrinter("Pub")->attributes = fresh.FindPrinter("Pub")->attributes;
    TheCallLog().Clear();
    OnPub([&](owl::UiDriver& u, TProfilesDialog& d) {
      TDefaultDriversTabDialog& page = *d.defaultDriversPage;
      for (auto [platform, row] : c.choices) {
        // The platform goes first, since its list is hidden until then.
        ASSERT_TRUE(u.SelectRow(*page.platformView, platform));
        ASSERT_TRUE(u.SelectRow(*page.driverLists[platform], row));
      }
      u.Click(IDOK);
      EXPECT_TRUE(d.IsEnding());
    });
    EXPECT_EQ(Defaults(scoped_.World()), c.defaults);
    EXPECT_EQ(Calls({"CvDPPrtModifyAttrs"}).size(), c.writes);
  }
}

TEST_F(DriverTabsTest, AFailedWriteRefusesOkAndLeavesTheDefaults) {
  // The new default is added first and the old one removed after: either failing keeps what
  // the printer offered, and a second OK writes the change.
  for (int failingWrite : {1, 2}) {
    SCOPED_TRACE(failingWrite);
    vesk::World fresh = DriverWorld();
    scoped_.World().FindPrinter("Pub")->attributes = fresh.FindPrinter("Pub")->attributes;
    ClearMessageBoxCalls();
    OnPub([&](owl::UiDriver& u, TProfilesDialog& d) {
      TDefaultDriversTabDialog& page = *d.defaultDriversPage;
      ASSERT_TRUE(u.SelectRow(*page.platformView, 3));
      ASSERT_TRUE(u.SelectRow(*page.driverLists[3], 1));
      // Lets one call through and fails the next, which is the removal of the old default after
      // the new one was added.
      if (failingWrite == 2) TheFaults().FailLater("CvDPPrtModifyAttrs", 1, 77, 0x30001);
      if (failingWrite == 1) TheFaults().FailNext("CvDPPrtModifyAttrs", 77, 0x30001);
      u.AnswerMessageBox(IDOK, "default drivers could not be saved");
      u.Click(IDOK);
      EXPECT_FALSE(d.IsEnding());
      // For the second failure this also shows that the default just added was taken out again;
      // otherwise "8:Laser 2K" would stand beside "8:Jet 2K".
      EXPECT_EQ(Defaults(scoped_.World()), (std::vector<std::string>{"2:Laser 9x (PCL)", "8:Jet 2K"}));
      // No armed failure may reach the second OK.
      TheFaults().Clear();
      u.Click(IDOK);
      EXPECT_TRUE(d.IsEnding());
    });
    EXPECT_EQ(MessageBoxCalls().size(), 1u);
    EXPECT_EQ(Defaults(scoped_.World()), (std::vector<std::string>{"2:Laser 9x (PCL)", "8:Laser 2K"}));
  }
}

TEST_F(DriverTabsTest, BothPagesRenderWithTheirDrivers) {
  OnDesk([&](owl::UiDriver&, TProfilesDialog& d) { RenderChecked(d, "profiles_drivers"); });
  OnPub([&](owl::UiDriver& u, TProfilesDialog& d) {
    // Win 2000 has a default, so the picture shows a selected driver and both texts filled.
    ASSERT_TRUE(u.SelectRow(*d.defaultDriversPage->platformView, 3));
    RenderChecked(d, "profiles_default_drivers");
  });
}

// The same fixture under a suite name of its own, so a test filter can run or skip the long matrix
// separately.
class DriverTabsOkMatrixTest : public DriverTabsTest {};

TEST_F(DriverTabsOkMatrixTest, BothPagesHoldAtEveryPosition) {
  // Packs a way to open the dialog and a way to edit it into a scenario. The steps are captured by
  // value because they are used again for each run, long after this call has returned.
  auto scenario = [this](std::string name, std::function<std::unique_ptr<TDialog>(ClientWrite&)> make,
                         std::function<void(owl::UiDriver&, TDialog&)> edit) {
    DialogOkSteps steps{TResId(607), std::move(make), std::move(edit), {}};
    WriteScenario s{"driver page OK, " + name, [] {
                      vesk::World w = DriverWorld();
                      // No file to copy: each run's sandbox starts empty.
                      w.brokers[0].resource.resources[3].file.clear();
                      return w;
                    },
                    [this, steps] { return std::make_unique<DialogOkWrite>(ui(), steps); }};
    return s;
  };
  const WriteScenario scenarios[] = {
      scenario("a driver for this workstation",
               [](ClientWrite& w) -> std::unique_ptr<TDialog> {
                 // Accessor and printer come from the run's own client, not from the fixture's
                 // accessor_ and desk_, which belong to another world.
                 return std::make_unique<TProfilesDialog>(nullptr, w.Accessor(), w.Printer(u"Desk"), 0x2, "Only",
                                                          nullptr, 0, 0);
               },
               [](owl::UiDriver& u, TDialog& d) {
                 auto& profiles = static_cast<TProfilesDialog&>(d);
                 profiles.SelectPage(profiles.GetPageCount() - 1);
                 // Row 0 is "Laser NT (PCL)" while Desk has "Jet NT", so OK has something to
                 // install and set.
                 u.SelectRow(TDriversTabDialog::kDriverList, 0);
               }),
      scenario("default drivers",
               [](ClientWrite& w) -> std::unique_ptr<TDialog> {
                 return std::make_unique<TProfilesDialog>(nullptr, w.Accessor(), w.Printer(u"Pub"), 0x2, nullptr, 0);
               },
               [](owl::UiDriver& u, TDialog& d) {
                 auto& profiles = static_cast<TProfilesDialog&>(d);
                 profiles.SelectPage(profiles.GetPageCount() - 1);
                 TDefaultDriversTabDialog& page = *profiles.defaultDriversPage;
                 // Clears the Win 95/98 default and replaces the Win 2000 one, so a single OK goes
                 // through a plain removal as well as an add followed by a removal.
                 for (int platform : {1, 3}) {
                   u.SelectRow(*page.platformView, platform);
                   u.SelectRow(*page.driverLists[platform], platform == 1 ? 0 : 1);
                 }
               }),
  };
  OpenOnceBeforeTheRuns(scenarios[0]);
  for (const WriteScenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // A matrix that found no position to fail at would otherwise pass without testing anything.
    EXPECT_GT(RunFaultMatrix(s).tried, 0u);
  }
}

}  // namespace
}  // namespace vesk::test

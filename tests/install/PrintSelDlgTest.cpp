// The printer selection and install dialogs as the user drives them: the installed list with
// the default, the installable list by transport, installing with a driver from the
// resource service and a configuration, removing and making the default, and the proposed
// printer name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "controls/HeyListBox.h"
#include "install/InstallDlg.h"
#include "admin/NDlgDSFlatBrowser.h"
#include "install/FilterDlg.h"
#include "install/PrintSelDlg.h"
#include "module/ModuleState.h"
#include "owl/Render.h"
#include "printsvc/CvDPAccessor.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"
#include "viewer/NGlobalPrinterInfo.h"
#include "support/ui/UiTest.h"
#include "win/Broadcast.h"
#include "win/MessageBox.h"
#include "win/Settings.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// The fixture writes "1" here before a test and again after it, because one test changes the value
// and the settings object is shared through Settings::The().
constexpr const char* kTruncateKey = "registry:HKEY_LOCAL_MACHINE\\Software/Vesk\\Qox/TruncatePrinterNames";

// Laser (installed, the default, in the directory), Color (directory, two configurations,
// reachable over IP), Legacy (directory, IPX only), Remote (registry only, an IP address).
vesk::World SelectionWorld() {
  WorldBuilder b;
  // alice is the logged-in user, so the membership checks made while browsing are about her. The
  // Users attributes set further down name her by her full directory name.
  b.Tree("ACME").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.FileServer("FS1").Volume("SYS");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  // The install test sees these as "Acme Color (v2)" and "Acme Mono": the third argument is
  // appended to the name as it stands, which is why it brings its own leading space.
  b.ResourceDriver("Acme Color", 8, " (v2)").ResourceDriver("Acme Mono", 8);
  b.RegistryServer("Remote", 2).RegistryAddress(1, {0, 0, 10, 0, 0, 7});
  // Color gets the same address here as in its directory object below, yet the installable list
  // shows both entries: row 1 from the directory and row 5 from the registry. Tests that use row
  // numbers depend on this.
  b.RegistryServer("Color", 2).RegistryAddress(1, {0, 0, 10, 0, 0, 8});
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  // The two configurations become rows 1 and 2 of the install dialog, after its default row. The
  // first text attribute is the one the filter and information test looks for.
  b.Printer("Color").WithDirectoryObject("Sales").JobConfig("Draft").JobConfig("Photo")
      .Attribute("1.3.6.1.4.1.32473.1.2.50.17", TextValue(3, "Colour laser, duplex"))
      .Attribute("1.3.6.1.4.1.32473.1.2.50.18", TextValue(1, "Second floor, room 201"));
  b.Printer("Legacy").WithDirectoryObject("Sales");
  b.Printer("Remote");
  b.Printer("Upstairs").WithDirectoryObject("Sales");
  b.Printer("Basement").WithDirectoryObject("Sales");
  vesk::World w = b.Build();
  vesk::DirectoryValue alice;
  alice.syntax = 1;
  alice.text = "CN=alice.OU=Sales.O=Acme";
  // The case differs from the printer's name on purpose: the dialog is expected to show "Laser on
  // VESK:Laser" as the default, so the match has to ignore case.
  w.workstation.defaultPrinter = "LASER";
  // Builds one network address value, with the transport in `number` and the raw address in
  // `bytes`. Type 1 is what the printers reachable over IP get, type 0 what Legacy gets.
  auto address = [](uint32_t type, std::vector<uint8_t> bytes) {
    vesk::DirectoryValue v;
    v.syntax = 12;
    v.number = type;
    v.bytes = std::move(bytes);
    return v;
  };
  // The prefixes end in a period so that they match the whole first part of the name and not a
  // longer name that begins the same way.
  for (vesk::DirectoryObject& o : w.directory) {
    if (o.name.starts_with("CN=Color.")) o.attributes["Network Address"] = {address(1, {0, 0, 10, 0, 0, 8})};
    if (o.name.starts_with("CN=Laser.")) o.attributes["Network Address"] = {address(1, {0, 0, 10, 0, 0, 9})};
    // alice is a user of Legacy as well, so when browsing to it fails, the transport is the reason
    // and not a missing membership.
    if (o.name.starts_with("CN=Legacy.")) {
      o.attributes["Network Address"] = {address(0, std::vector<uint8_t>(12, 1))};
      o.attributes["Users"] = {alice};
    }
    if (o.name.starts_with("CN=Upstairs.")) {
      o.attributes["Network Address"] = {address(1, {0, 0, 10, 0, 0, 11})};
      o.attributes["Users"] = {alice};
    }
    // Basement is reachable over IP but gets no Users attribute, which makes it the one pick
    // refused because alice is not a user.
    if (o.name.starts_with("CN=Basement.")) o.attributes["Network Address"] = {address(1, {0, 0, 10, 0, 0, 12})};
  }
  return w;
}

// Gives each test its own world, an accessor on workstation WS1 and a module state limited to IP.
// The members are destroyed after the destructor's body, so the accessor is given back while the
// world it was created in still exists.
class PrintSelDlgTest : public UiTest {
 protected:
  PrintSelDlgTest() : scoped_(SelectionWorld()) {
    EXPECT_TRUE(resources_.Loaded());
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    // The whole state is copied before anything is overwritten; the destructor puts back the three
    // fields changed below. A test that changes another field has to restore it itself.
    saved_ = TheModuleState();
    // With IP as the only transport, Legacy drops out of the installable list and cannot be added
    // by browsing.
    TheModuleState().transportFlags = kTransportIp;
    TheModuleState().osCode = kOsWindows2000;
    // The table is indexed by the transport flags themselves, so this entry is the text shown for
    // a selected printer while only the IP flag is set.
    std::snprintf(TheModuleState().composedTexts[kTransportIp], kComposedTextSize, "IP");
    vesk::win::Settings::The().Set(kTruncateKey, "@", "1");
    ::ClearSettingsBroadcasts();
    ::ClearMessageBoxCalls();
  }
  ~PrintSelDlgTest() override {
    TheModuleState().transportFlags = saved_.transportFlags;
    TheModuleState().osCode = saved_.osCode;
    std::memcpy(TheModuleState().composedTexts, saved_.composedTexts, sizeof saved_.composedTexts);
    vesk::win::Settings::The().Set(kTruncateKey, "@", "1");
    CvDPDestroyAccessor(&accessor_);
  }
  // Writes a picture of the window into the test output folder. Only the success of the drawing is
  // checked; the picture is not compared with anything.
  void Render(TWindow& w, const std::string& name) {
    fs::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(w, std::string(VESK_TEST_RENDER_DIR) + "/" + name + ".png"));
  }
  // Runs the selection dialog with `action` inside it.
  void Run(owl::UiDriver::DialogAction action) {
    PrintSelDlg dialog(accessor_, nullptr, TResId("PRINT_SEL_DIALOG"));
    dialog.SetHelpFileType(2);
    // The action must be registered before Execute, which runs the dialog and calls it. The
    // actions in these tests end the dialog themselves by clicking IDCANCEL.
    ui().OnDialog("PRINT_SEL_DIALOG", std::move(action));
    dialog.Execute();
  }
  // Returns the workstation's printer records as "name|driver|configuration". Laser, installed
  // through the world builder, has no record in this list, so a test sees just what it pushed or
  // installed itself.
  std::vector<std::string> Registered() {
    std::vector<std::string> out;
    for (const vesk::InstalledPrinter& p : scoped_.World().workstation.printers) {
      out.push_back(p.name + "|" + p.driver + "|" + p.configuration);
    }
    return out;
  }

  ResourceModuleScope resources_;
  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  ModuleState saved_;
};

TEST_F(PrintSelDlgTest, OpensCollapsedOnTheInstalledPrintersWithTheDefaultSelected) {
  Run([&](owl::UiDriver& u, TDialog& d) {
    EXPECT_EQ(u.Text(PrintSelDlg::kDefaultText), "Laser on VESK:Laser");
    EXPECT_EQ(u.Rows(PrintSelDlg::kInstalled), (std::vector<std::string>{"Laser on VESK:Laser"}));
    EXPECT_EQ(u.SelIndex(PrintSelDlg::kInstalled), 0);
    EXPECT_TRUE(u.IsEnabled(PrintSelDlg::kRemove));
    const TRect mark = u.Get(PrintSelDlg::kCollapsedBottom).GetWindowRect();
    // Collapsed, the window ends at the top edge of one marker control; expanded, it ends at the
    // bottom edge of another. Moving either marker in the template changes the dialog's height.
    EXPECT_EQ(d.GetWindowRect().bottom, mark.top);
    Render(d, "print_sel_collapsed");
    u.Click(IDCANCEL);
  });
  // The installable printers are fetched when the dialog is first expanded, so opening and closing
  // it collapsed must not cost that call.
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtListGlobalPrinters"), 0u);
}

TEST_F(PrintSelDlgTest, ExpandingListsWhatThisWorkstationCanReachOnceAndCollapsingGivesTheFocusBack) {
  Run([&](owl::UiDriver& u, TDialog& d) {
    u.Click(PrintSelDlg::kMore);
    // Legacy is reachable over IPX only; Remote and Color are in the registry as well.
    EXPECT_EQ(u.Rows(PrintSelDlg::kAvailable),
              (std::vector<std::string>{"Laser", "Color", "Upstairs", "Basement", "Remote", "Color"}));
    EXPECT_EQ(u.Text(PrintSelDlg::kMore), "<< &Less");
    EXPECT_EQ(d.GetWindowRect().bottom, u.Get(PrintSelDlg::kExpandedBottom).GetWindowRect().bottom);
    // Only one of the two lists holds a selection at a time. Expanding moves it to the installable
    // list, and the Remove and Install buttons follow it.
    EXPECT_EQ(u.SelIndex(PrintSelDlg::kAvailable), 0);
    EXPECT_EQ(u.SelIndex(PrintSelDlg::kInstalled), -1);
    EXPECT_FALSE(u.IsEnabled(PrintSelDlg::kRemove));
    EXPECT_TRUE(u.IsEnabled(PrintSelDlg::kInstall));
    EXPECT_EQ(u.Text(PrintSelDlg::kDirectoryName), "CN=Laser.OU=Sales.O=Acme");
    EXPECT_EQ(u.Text(PrintSelDlg::kTransports), "IP");
    // Row 4 is Remote, which exists in the registry only and so has no directory name to show.
    u.SelectRow(PrintSelDlg::kAvailable, 4);
    EXPECT_EQ(u.Text(PrintSelDlg::kDirectoryName), "(Known by network address only)");
    Render(d, "print_sel_expanded");

    u.Click(PrintSelDlg::kInstalled);  // remembered row of the installed list
    u.Click(PrintSelDlg::kAvailable);
    u.Click(PrintSelDlg::kMore);
    EXPECT_EQ(u.SelIndex(PrintSelDlg::kAvailable), -1);
    EXPECT_EQ(u.SelIndex(PrintSelDlg::kInstalled), 0);
    EXPECT_TRUE(u.IsEnabled(PrintSelDlg::kRemove));
    EXPECT_FALSE(u.IsEnabled(PrintSelDlg::kInstall));
    // Expanding a second time has to reuse the list already fetched; the count of 1 after the
    // dialog closes would be 2 otherwise.
    u.Click(PrintSelDlg::kMore);
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtListGlobalPrinters"), 1u);
}

TEST_F(PrintSelDlgTest, InstallingWithADriverChosenFromTheServiceAddsTheNewPrinterToTheList) {
  Run([&](owl::UiDriver& u, TDialog&) {
    u.Click(PrintSelDlg::kMore);
    ui().OnDialog("INSTALL_DLG", [&](owl::UiDriver& i, TDialog& d) {
      // The proposal is the directory name without its type prefixes: CN=Color.OU=Sales.O=Acme
      // becomes Color.Sales.Acme. At 16 characters it is short enough to escape the cut that the
      // truncation setting asks for.
      EXPECT_EQ(i.Text(InstallDlg::kName), "Color.Sales.Acme");
      EXPECT_EQ(i.Rows(InstallDlg::kConfigs),
                (std::vector<std::string>{"[Default Printer Configuration]", "Draft", "Photo"}));
      i.SelectRow(InstallDlg::kConfigs, 2);
      // The surrounding spaces must be gone from the registered name. With the setting at "1" the
      // name is stored behind three backslashes, with nothing in the place where another test
      // expects the tree ACME.
      i.ReplaceText(InstallDlg::kName, "  Color photo ");
      Render(d, "install_dialog");
      // This handler is registered inside the install dialog's handler, before the click on IDOK
      // that opens the driver list. Its controls are looked up under `ld`, since the dialogs
      // beneath are still open and also have an IDOK button.
      ui().OnDialog("DRIVER_INST_LIST_DIALOG", [](owl::UiDriver& l, TDialog& ld) {
        EXPECT_EQ(l.Rows(16), (std::vector<std::string>{"Acme Color (v2)", "Acme Mono"}));
        l.SelectRow(l.Get(16, &ld), 1);
        l.Click(l.Get(IDOK, &ld));
      });
      i.Click(IDOK);
    });
    // A double click does the same as selecting the row and clicking Install. Row 1 is the Color
    // entry from the directory, the one with configurations.
    u.DoubleClickRow(PrintSelDlg::kAvailable, 1);
    EXPECT_EQ(u.Rows(PrintSelDlg::kInstalled),
              (std::vector<std::string>{"Laser on VESK:Laser", "\\\\\\Color photo on VESK:Color"}));
    // The new printer is appended without being selected; Laser keeps the selection.
    EXPECT_EQ(u.SelIndex(PrintSelDlg::kInstalled), 0);
    EXPECT_EQ(u.Text(IDCANCEL), "&Close");
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(Registered(), (std::vector<std::string>{"\\\\\\Color photo|Acme Mono|Photo"}));
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtAddInstalledPrinter2"), 1u);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtDownloadAndAddDriver"), 2u);
}

// One install dialog stays open through all the cases, so each refusal is followed by another try
// in the same field. The text must still be there after each one, including the blanks of the
// first case.
TEST_F(PrintSelDlgTest, TheInstallDialogRefusesNamesAndKeepsWhatTheUserTyped) {
  // The default configuration row installs without a configuration of its own.
  struct Case {
    std::string typed;
    const char* box;  // text of the message shown; null: none
    bool beeps;
  };
  // A blank name gives a beep and no message. A leading period or backslashes bring the general
  // message, and "Laser" gets as far as the check for names in use.
  const Case cases[] = {
      {"   ", nullptr, true},
      {".Color", "The printer could not be installed.", false},
      {"\\\\ACME\\Color", "The printer could not be installed.", false},
      {"Laser", "This printer name is already in use", false},
  };
  vesk::win::Settings::The().Set(kTruncateKey, "@", "");  // the tree goes into the name
  Run([&](owl::UiDriver& u, TDialog&) {
    u.Click(PrintSelDlg::kMore);
    ui().OnDialog("INSTALL_DLG", [&](owl::UiDriver& i, TDialog&) {
      for (const Case& c : cases) {
        // The beep counter keeps running across the cases, so each one is judged by the
        // difference.
        const int beeps = ::MessageBeepCount();
        i.ReplaceText(InstallDlg::kName, c.typed);
        // Typing "Laser" would register \\ACME\Laser, so that record is added just before the
        // click to make the names collide. The driver list is answered for this name only, as the
        // three before it are expected to be turned down earlier.
        if (c.typed == "Laser") {
          // The name it would get is taken; the driver is chosen before the name is tried.
          scoped_.World().workstation.printers.push_back({"\\\\ACME\\Laser", "Laser", "VESK:Laser"});
          ui().OnDialog("DRIVER_INST_LIST_DIALOG", [](owl::UiDriver& l, TDialog& ld) { l.Click(l.Get(IDOK, &ld)); });
        }
        if (c.box != nullptr) ui().AnswerMessageBox(IDOK, c.box);
        i.Click(IDOK);
        EXPECT_EQ(::MessageBeepCount() - beeps, c.beeps ? 1 : 0) << c.typed;
        EXPECT_EQ(i.Text(InstallDlg::kName), c.typed);
      }
      ui().OnDialog("DRIVER_INST_LIST_DIALOG", [](owl::UiDriver& l, TDialog& ld) { l.Click(l.Get(IDCANCEL, &ld)); });
      i.ReplaceText(InstallDlg::kName, "Color");
      i.Click(IDOK);  // cancelling the driver list keeps the dialog open, silently
      i.Click(IDCANCEL);
    });
    u.Click(PrintSelDlg::kInstall);
    u.Click(IDCANCEL);
  });
  ui().ExpectAllAnswered();
  // With the default configuration row left selected, the printer is added through this call; the
  // test that picks Photo counts CvDPPrtAddInstalledPrinter2 instead.
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtAddInstalledPrinterWCfg"), 1u);  // "Laser", refused
  // The one record is the one this test pushed itself.
  EXPECT_EQ(Registered().size(), 1u);
}

TEST_F(PrintSelDlgTest, RemovingAndSettingTheDefaultTellTheOtherPrograms) {
  scoped_.World().workstation.printers.push_back({"Second", "Color", "VESK:Color"});
  scoped_.World().FindPrinter("Color")->installedOnWorkstation = true;
  Run([&](owl::UiDriver& u, TDialog&) {
    u.SelectRow(PrintSelDlg::kInstalled, 1);
    u.Click(PrintSelDlg::kSetDefault);
    EXPECT_EQ(u.Text(PrintSelDlg::kDefaultText), "Second on VESK:Color");

    // Cancelling the question must leave both rows in place; only the second answer, IDOK, removes
    // the printer.
    ui().AnswerMessageBox(IDCANCEL, "Remove the selected printer");
    u.Click(PrintSelDlg::kRemove);
    EXPECT_EQ(u.Rows(PrintSelDlg::kInstalled).size(), 2u);
    ui().AnswerMessageBox(IDOK, "Remove the selected printer");
    u.Click(PrintSelDlg::kRemove);
    EXPECT_EQ(u.Rows(PrintSelDlg::kInstalled), (std::vector<std::string>{"Laser on VESK:Laser"}));
    // Second was the default when it was removed, so the default passes to the printer that is
    // left. Once Laser goes too, the text says that none is set.
    EXPECT_EQ(u.Text(PrintSelDlg::kDefaultText), "Laser on VESK:Laser");
    u.SelectRow(PrintSelDlg::kInstalled, 0);
    ui().AnswerMessageBox(IDOK, "Remove the selected printer");
    u.Click(PrintSelDlg::kRemove);
    EXPECT_TRUE(u.Rows(PrintSelDlg::kInstalled).empty());
    EXPECT_EQ(u.Text(PrintSelDlg::kDefaultText), "No default printer is set.");
    EXPECT_FALSE(u.IsEnabled(PrintSelDlg::kRemove));
    EXPECT_EQ(u.Text(IDCANCEL), "&Close");
    u.Click(IDCANCEL);
  });
  // One broadcast for setting the default and one for each of the two confirmed removals. The
  // cancelled removal must not send any.
  EXPECT_EQ(::SettingsBroadcasts(),
            (std::vector<std::string>{"windows", "windows", "windows"}));
  EXPECT_TRUE(scoped_.World().workstation.printers.empty());
}

TEST_F(PrintSelDlgTest, BrowsingAddsAPrinterOnlyForItsUsersAndFindsOneListedAlready) {
  // Each pick: the printer, and the message the browse ends with (none: it was added or found).
  const struct {
    const char* printer;
    const char* box;
  } picks[] = {
      {"Color", nullptr},
      {"Upstairs", nullptr},
      {"Legacy", "The chosen printer could not be added to the list."},
      {"Basement", "You are not a user of this printer."},
  };
  Run([&](owl::UiDriver& u, TDialog& d) {
    u.Click(PrintSelDlg::kMore);
    // Upstairs and Basement left out of the list, as a filter would have left them.
    HeyListBox& list = *static_cast<PrintSelDlg&>(d).AvailableList();
    for (const char* gone : {"Upstairs", "Basement"}) {
      const int row = list.FindExactString(gone);
      ASSERT_GE(row, 0);
      // The row holds a plain pointer to its entry, so the entry is fetched and deleted while the
      // row still exists; after DeleteString the pointer could no longer be read from the list.
      delete reinterpret_cast<LongListPrinterInfo*>(list.GetItemData(row));
      list.DeleteString(row);
    }
    for (const auto& pick : picks) {
      ui().OnDialog("CVA_FLATBROWSER", [&](owl::UiDriver& b, TDialog& d) {
        // The browser has to be moved to the container before its objects can be picked. Its rows
        // show the object's class after the name, hence the suffix in the search.
        static_cast<NDlgDSFlatBrowser&>(d).Browse("Sales.Acme");
        ASSERT_TRUE(b.SelectRow(b.Get(NDlgDSFlatBrowser::kIdObjects, &d),
                                b.FindRow(b.Get(NDlgDSFlatBrowser::kIdObjects, &d),
                                          std::string(pick.printer) + " (Vesk Printer)")));
        b.Click(b.Get(IDOK, &d));
      });
      if (pick.box != nullptr) ui().AnswerMessageBox(IDOK, pick.box);
      // Taken before the click, so that the Color pick can prove that an entry already listed is
      // found without asking the directory about membership.
      const size_t roleQueries = vesk::TheCallLog().Count("CvDPNSrvQueryRoleMembership");
      u.Click(PrintSelDlg::kBrowse);
      const std::vector<std::string> rows = u.Rows(PrintSelDlg::kAvailable);
      if (std::string(pick.printer) == "Color") {
        // Two rows are called Color; the directory entry at row 1 must be selected, not the
        // registry entry further down.
        EXPECT_EQ(u.SelIndex(PrintSelDlg::kAvailable), 1);
        EXPECT_EQ(vesk::TheCallLog().Count("CvDPNSrvQueryRoleMembership"), roleQueries);
      } else if (std::string(pick.printer) == "Upstairs") {
        // A printer that was added goes to the end and is selected: four rows are left after the
        // two deletions, so Upstairs becomes the fifth, at index 4.
        EXPECT_EQ(rows.back(), "Upstairs");
        EXPECT_EQ(u.SelIndex(PrintSelDlg::kAvailable), static_cast<int>(rows.size()) - 1);
        EXPECT_EQ(u.Text(PrintSelDlg::kDirectoryName), "CN=Upstairs.OU=Sales.O=Acme");
      }
    }
    const std::vector<std::string> rows = u.Rows(PrintSelDlg::kAvailable);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string("Upstairs")), 1);
    u.Click(IDCANCEL);
  });
  ui().ExpectAllAnswered();
}

TEST_F(PrintSelDlgTest, APrinterKnownByAddressOffersNoConfigurations) {
  Run([&](owl::UiDriver& u, TDialog&) {
    u.Click(PrintSelDlg::kMore);
    ui().OnDialog("INSTALL_DLG", [&](owl::UiDriver& i, TDialog&) {
      EXPECT_EQ(i.Rows(InstallDlg::kConfigs), (std::vector<std::string>{"[Default Printer Configuration]"}));
      EXPECT_FALSE(i.IsEnabled(InstallDlg::kShowConfig));
      EXPECT_EQ(i.Text(InstallDlg::kName), "Remote");
      EXPECT_EQ(i.Text(InstallDlg::kDirectoryName), "");
      i.Click(IDCANCEL);
    });
    // Row 4 is Remote. Without a directory object it offers just the default row, no directory
    // name and an unqualified proposed name.
    u.DoubleClickRow(PrintSelDlg::kAvailable, 4);
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtCreateRefBasedOnAddr"), 1u);
}

TEST_F(PrintSelDlgTest, TheFilterNarrowsTheListAndInformationShowsThePickedPrinter) {
  Run([&](owl::UiDriver& u, TDialog&) {
    u.Click(PrintSelDlg::kMore);
    ui().OnDialog("FILTER_DLG", [](owl::UiDriver& f, TDialog& d) {
      // The texts to choose from come from the selection's entries.
      TWindow& texts = f.Get(FilterDlg::kFirstTexts, &d);
      const int row = f.FindRow(texts, "Colour laser, duplex");
      ASSERT_GE(row, 0);
      f.SelectRow(texts, row);
      f.Click(f.Get(IDOK, &d));
    });
    u.Click(PrintSelDlg::kFilter);
    // Six rows shrink to one, and of the two entries named Color a single one is left.
    EXPECT_EQ(u.Rows(PrintSelDlg::kAvailable), (std::vector<std::string>{"Color"}));

    u.SelectRow(PrintSelDlg::kAvailable, 0);
    ui().OnDialog(NGlobalPrinterInfo::kTemplateName, [](owl::UiDriver& i, TDialog& d) {
      EXPECT_NE(i.FindByText("Colour laser, duplex", &d), nullptr);
      i.Click(i.Get(IDOK, &d));
    });
    u.Click(PrintSelDlg::kInformation);
    u.Click(IDCANCEL);
  });
  ui().ExpectAllAnswered();
}

TEST_F(PrintSelDlgTest, TheProposedNameIsCutOnTheOlderSystemsAndNeverInsideACharacter) {
  LongListPrinterInfo byName(accessor_);
  // The entry stores a bare pointer into this text, so the string must stay alive and unchanged
  // while byName is used.
  std::u16string dotted = u".CN=Colour_Laser_Second_Floor.OU=Sales.O=Acme";
  byName.nameKind = kCvDPNameKindDirectory;
  byName.id.fqn.record.name = dotted.data();
  LongListPrinterInfo byAddress(accessor_);
  byAddress.nameKind = kCvDPNameKindAddress;
  // That makes 27 bytes of "a", two for the accented letter and three more, 32 in all. Cutting at
  // 28 would keep half of the letter, so the proposal has to stop at 27.
  std::string wide = std::string(27, 'a') + "\xC3\xA9" + "xyz";  // "é" across byte 28
  std::snprintf(byAddress.name, sizeof byAddress.name, "%s", wide.c_str());
  // Without its type prefixes the directory name is "Colour_Laser_Second_Floor.Sales.Acme". Its
  // first 28 characters end in ".Sa", and going back to the last period leaves the 25 characters
  // expected. The name known by address has no period and is cut by length alone.
  const struct {
    const LongListPrinterInfo* entry;
    bool truncate;
    std::string proposed;
  } cases[] = {
      {&byName, true, "Colour_Laser_Second_Floor"},  // 28 characters, then its last period
      {&byName, false, "Colour_Laser_Second_Floor.Sales.Acme"},
      {&byAddress, true, std::string(27, 'a')},
      {&byAddress, false, wide},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallDlg::ProposedName(accessor_, *c.entry, c.truncate), c.proposed);
  }
  // Here the first 28 characters are "Short.Name.Sales.Acme.With.P". The cut goes back to the last
  // period within them, not the first, and so keeps "Short.Name.Sales.Acme.With".
  std::u16string shortDotted = u"Short.Name.Sales.Acme.With.Periods.Many";
  byName.id.fqn.record.name = shortDotted.data();
  EXPECT_EQ(InstallDlg::ProposedName(accessor_, byName, true), "Short.Name.Sales.Acme.With");
}

}  // namespace
}  // namespace vesk::test

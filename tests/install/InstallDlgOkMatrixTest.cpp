// The install dialog's OK, failing at each client call and allocation it makes in turn: the
// dialog says so and stays open with the name and configuration the user chose, and a
// second OK installs the printer, both when the library chooses the driver and when the user
// picks it from the service's driver list.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "controls/HeyListBox.h"
#include "install/InstallDlg.h"
#include "install/PrinterListInfo.h"
#include "module/ModuleState.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"
#include "support/ui/DialogOkWrite.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

// Color, in the directory with two configurations, already installed under its own name with
// a driver the workstation has, so the library chooses it without asking.
vesk::World InstallWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK", "Sales").Manager("PSM", "Sales").ResourceDriver("Acme Mono", 8);
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  b.Printer("Color").WithDirectoryObject("Sales").JobConfig("Draft").JobConfig("Photo")
      .InstalledOnWorkstation().WithDriver("Acme Mono", "Acme Mono");
  vesk::World w = b.Build();
  w.workstation.drivers.push_back({"Acme Mono", "Acme Mono", 8, {}});
  return w;
}

// Color, in the directory with two configurations and no driver of its own, and a resource
// service with two drivers: the library cannot choose, so the user picks one from the list.
vesk::World PickDriverWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.FileServer("FS1").Volume("SYS");
  b.Broker("BRK", "Sales").Manager("PSM", "Sales");
  b.ResourceDriver("Acme Color", 8, " (v2)").ResourceDriver("Acme Mono", 8);
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  b.Printer("Color").WithDirectoryObject("Sales").JobConfig("Draft").JobConfig("Photo");
  return b.Build();
}

// The entry the selection dialog would hand over, made before the dialog and kept after it.
struct Entry {
  std::unique_ptr<LongListPrinterInfo> info;
  explicit Entry(ClientWrite& w) : info(std::make_unique<LongListPrinterInfo>(w.Accessor())) {
    CvDPPrtPrinterInfo read{};
    EXPECT_EQ(CvDPPrtGetPrinterInfo(w.Accessor(), w.Printer(u"Color"), &read, sizeof read), 0);
    std::snprintf(info->name, sizeof info->name, "Color");
    info->SetDirectoryName(read.id.fqn);
  }
};

struct EntryInstallDlg : private Entry, public InstallDlg {
  explicit EntryInstallDlg(ClientWrite& w)
      : Entry(w), InstallDlg(nullptr, TResId("INSTALL_DLG"), Entry::info.get(), w.Accessor()) {}
};

class InstallDlgOkMatrixTest : public UiTest {
 protected:
  ResourceModuleScope resources_;
};

// The user names the printer "Color photo" and picks the Photo configuration; after a failed
// OK both are still there.
DialogOkSteps InstallSteps() {
  return {TResId("INSTALL_DLG"),
          [](ClientWrite& w) -> std::unique_ptr<TDialog> { return std::make_unique<EntryInstallDlg>(w); },
          [](owl::UiDriver& u, TDialog&) {
            u.ReplaceText(InstallDlg::kName, "Color photo");
            u.SelectRow(InstallDlg::kConfigs, 2);
          },
          [](owl::UiDriver& u, TDialog&) {
            EXPECT_EQ(u.Text(InstallDlg::kName), "Color photo");
            EXPECT_EQ(u.SelIndex(InstallDlg::kConfigs), 2);
          }};
}

TEST_F(InstallDlgOkMatrixTest, EveryPositionHolds) {
  WriteScenario scenario{"install dialog OK", InstallWorld,
                         [this] { return std::make_unique<DialogOkWrite>(ui(), InstallSteps()); }};
  OpenOnceBeforeTheRuns(scenario);
  const MatrixCounts counts = RunFaultMatrix(scenario);
  EXPECT_GT(counts.tried, 0u);
}

TEST_F(InstallDlgOkMatrixTest, EveryPositionHoldsWhenTheUserPicksTheDriver) {
  WriteScenario scenario{"install dialog OK, driver picked from the list", PickDriverWorld,
                         [this] { return std::make_unique<DialogOkWrite>(ui(), InstallSteps()); }};
  // Whenever an OK gets as far as the driver list, the user picks Mono there; a list that
  // could not be read far enough is cancelled, which leaves the install dialog open.
  // The service's drivers are listed for the workstation's system.
  struct OsScope {
    int32_t saved = TheModuleState().osCode;
    OsScope() { TheModuleState().osCode = kOsWindows2000; }
    ~OsScope() { TheModuleState().osCode = saved; }
  } os;
  int listsShown = 0;
  ui().WheneverDialog(TResId("DRIVER_INST_LIST_DIALOG"), [&listsShown](owl::UiDriver& l, TDialog& ld) {
    ++listsShown;
    TWindow& list = l.Get(16, &ld);
    const int row = l.FindRow(list, "Acme Mono");
    if (row >= 0 && l.SelectRow(list, row) && l.IsEnabled(IDOK)) {
      l.Click(l.Get(IDOK, &ld));
    } else {
      l.Click(l.Get(IDCANCEL, &ld));
    }
  });
  OpenOnceBeforeTheRuns(scenario);
  {
    // The clean OK goes through the list and installs with the driver picked there.
    ScopedWorld scoped(scenario.world());
    std::unique_ptr<WriteUnderTest> write = scenario.start();
    write->Within([&] { EXPECT_EQ(write->Write(), 0); });
    EXPECT_EQ(listsShown, 1);
    std::vector<std::string> drivers;
    for (const vesk::InstalledPrinter& p : scoped.World().workstation.printers) {
      if (p.printer == "Color") drivers.push_back(p.driver);
    }
    EXPECT_EQ(drivers, std::vector<std::string>{"Acme Mono"});
  }
  const MatrixCounts counts = RunFaultMatrix(scenario);
  EXPECT_GT(counts.tried, 0u);
}

}  // namespace
}  // namespace vesk::test

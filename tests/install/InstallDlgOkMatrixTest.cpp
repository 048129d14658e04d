// The install dialog's OK, failing at each client call and allocation it makes in turn: the
// dialog says so and stays open with the name and configuration the user chose, and a
// second OK installs the printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../controls/OwnerRecorder.h"
#include "controls/HeyListBox.h"
#include "install/InstallDlg.h"
#include "install/PrinterListInfo.h"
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

TEST_F(InstallDlgOkMatrixTest, EveryPositionHolds) {
  DialogOkSteps steps{TResId("INSTALL_DLG"),
                      [](ClientWrite& w) -> std::unique_ptr<TDialog> { return std::make_unique<EntryInstallDlg>(w); },
                      [](owl::UiDriver& u, TDialog&) {
                        u.ReplaceText(InstallDlg::kName, "Color photo");
                        u.SelectRow(InstallDlg::kConfigs, 2);
                      },
                      [](owl::UiDriver& u, TDialog&) {
                        EXPECT_EQ(u.Text(InstallDlg::kName), "Color photo");
                        EXPECT_EQ(u.SelIndex(InstallDlg::kConfigs), 2);
                      }};
  WriteScenario scenario{"install dialog OK", InstallWorld,
                         [this, steps] { return std::make_unique<DialogOkWrite>(ui(), steps); }};
  OpenOnceBeforeTheRuns(scenario);
  const MatrixCounts counts = RunFaultMatrix(scenario);
  EXPECT_GT(counts.tried, 0u);
}

}  // namespace
}  // namespace vesk::test

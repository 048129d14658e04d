// NViewer::NewPrinter: an installed-printer viewer opens the printer selection with its own
// help file type and lists again afterwards; other viewers refuse.
#include <gtest/gtest.h>

#include "ViewerFixture.h"
#include "install/PrintSelDlg.h"
#include "runtime/CallLog.h"
#include "win/MessageBox.h"

namespace vesk::test {
namespace {

// Runs the selection dialog from NewPrinter against a world with one printer, Laser, which has a
// directory object and is installed on the workstation. The dialog handler is registered before
// NewPrinter because it runs inside that call, and it removes Laser there. The row count, 1 before
// and 0 after with no Refresh in the test, shows that the viewer listed again.
vesk::World InstalledWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK", "Sales").Manager("PSM", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  return b.Build();
}

class NViewerInstallTest : public ViewerTest {
 protected:
  NViewerInstallTest() : ViewerTest(InstalledWorld()) {}
};

TEST_F(NViewerInstallTest, TheSelectionRunsWithTheViewersHelpAndTheViewerListsAgain) {
  NViewer& viewer = Make(NVInstalled);
  viewer.Refresh(1);
  ASSERT_EQ(viewer.GetCount(), 1);
  viewer.SetHelpFileType(2);
  ui().OnDialog("PRINT_SEL_DIALOG", [](owl::UiDriver& u, TDialog& d) {
    EXPECT_EQ(static_cast<PrintSelDlg&>(d).GetHelpFileType(), 2);
    // Queued ahead of the click, since the confirmation box comes up while the click on Remove is
    // being handled.
    u.AnswerMessageBox(IDOK, "Remove the selected printer");
    u.Click(PrintSelDlg::kRemove);
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(viewer.NewPrinter(0), kNVOk);
  ui().ExpectAllAnswered();
  EXPECT_EQ(viewer.GetCount(), 0) << "the removed printer is gone from the viewer";

  NViewer& agents = Make(NVAgents);
  // Taken after the agents viewer is made, so an unchanged count means the refusal came before
  // listing any installed printers.
  const size_t listings = vesk::TheCallLog().Count("CvDPPrtListInstalledPrinters2");
  EXPECT_EQ(agents.NewPrinter(0), kNVWrongKind);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtListInstalledPrinters2"), listings);
}

}  // namespace
}  // namespace vesk::test

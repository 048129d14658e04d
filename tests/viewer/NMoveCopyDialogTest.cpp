// The move and copy dialog against a world in code: which printers it offers and how, the
// gray rule, the move or copy it makes, refusals that keep it open and the job where it
// was, and the job viewer opening it when the host gives no dialogs of its own.
#include "viewer/NMoveCopyDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FirstJobDialog.h"
#include "ViewerFixture.h"
#include "owl/Render.h"
#include "owl/UiScript.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPErrors.h"
#include "support/FaultMatrix.h"
#include "support/ui/DialogOkWrite.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
const std::string kPsm1 = "CN=PSM1.OU=Sales.O=Acme";
const std::string kPsm2 = "CN=PSM2.OU=Sales.O=Acme";

// Installed: Laser (the job's printer, holding a.doc and b.doc), Spare and Other (another
// manager's). In the directory only: Remote, and Far (another manager's). Every printer
// has a directory object naming its manager.
vesk::World MoveWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").InstalledOnWorkstation().WithDirectoryObject("Sales").DirAttribute("Manager Name", DirText(kPsm1, 1));
  b.Job("a.doc", kAlice).Job("b.doc", kAlice);
  b.Printer("Spare").InstalledOnWorkstation().WithDirectoryObject("Sales").DirAttribute("Manager Name", DirText(kPsm1, 1));
  b.Printer("Remote").WithDirectoryObject("Sales").DirAttribute("Manager Name", DirText(kPsm1, 1));
  b.Job("r.doc", kAlice);
  b.Manager("PSM2", "Sales");
  b.Printer("Other").InstalledOnWorkstation().WithDirectoryObject("Sales").DirAttribute("Manager Name", DirText(kPsm2, 1));
  b.Printer("Far").WithDirectoryObject("Sales").DirAttribute("Manager Name", DirText(kPsm2, 1));
  return b.Build();
}

class NMoveCopyDialogTest : public ViewerTest {
 protected:
  NMoveCopyDialogTest() : ViewerTest(MoveWorld()) {}
  ~NMoveCopyDialogTest() override {
    for (CvDPRef_T& job : jobs_) CvDPJobReleaseRef(accessor_, &job);
  }

  CvDPRef_T JobOn(CvDPRef_T printer, const char* printerName, int index) {
    CvDPRef_T job = nullptr;
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer, World().FindPrinter(printerName)->jobs.at(index).id, &job), 0);
    jobs_.push_back(job);
    return job;
  }
  std::vector<std::string> Queue(const char* printer) {
    std::vector<std::string> names;
    for (const vesk::Job& j : World().FindPrinter(printer)->jobs) names.push_back(j.name);
    return names;
  }
  // The dialog for Laser's first job (a.doc); `copy` 1 copies, 0 moves.
  std::unique_ptr<NMoveCopyDialog> OfLasersFirstJob(int copy) {
    CvDPRef_T laser = PrinterRef(u"Laser");
    return std::make_unique<NMoveCopyDialog>(accessor_, nullptr, JobOn(laser, "Laser", 0), laser, name_, source_,
                                             copy);
  }
  static NMoveCopyDialog& Dialog(TDialog& d) { return dynamic_cast<NMoveCopyDialog&>(d); }
  // The labels of a list, and a click on the row with `label`.
  static std::vector<std::string> Labels(NViewer& v) {
    std::vector<std::string> out;
    for (int r = 0; r < v.GetCount(); ++r) {
      char label[64] = {};
      v.GetName(label, sizeof label, r);
      out.push_back(label);
    }
    return out;
  }
  static void Choose(owl::UiDriver& d, NViewer& v, const std::string& label) {
    const std::vector<std::string> labels = Labels(v);
    const auto it = std::find(labels.begin(), labels.end(), label);
    ASSERT_NE(it, labels.end()) << label;
    const TRect cell = v.GetTable()->GetCellRect(static_cast<int>(it - labels.begin()), 1);
    ASSERT_TRUE(d.Click(*v.GetTable(), TPoint(cell.left + 5, (cell.top + cell.bottom) / 2)));
    d.Pump();
  }
  static void ExpectTarget(owl::UiDriver& d, const std::string& target) {
    EXPECT_EQ(d.Text(NMoveCopyDialog::kTargetId), target);
    EXPECT_EQ(d.IsEnabled(IDOK), !target.empty());
    EXPECT_EQ(d.IsEnabled(NMoveCopyDialog::kDetailsId), !target.empty());
  }

  std::vector<CvDPRef_T> jobs_;
  char name_[8] = "a.doc";
  char source_[8] = "Laser";
};

TEST_F(NMoveCopyDialogTest, MoveToAnInstalledPrinterOfTheSameManager) {
  std::unique_ptr<NMoveCopyDialog> made = OfLasersFirstJob(0);
  NMoveCopyDialog& dialog = *made;
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    NMoveCopyDialog& m = Dialog(dlg);
    EXPECT_EQ(d.Text(NMoveCopyDialog::kJobNameId), "a.doc");
    EXPECT_EQ(d.Text(NMoveCopyDialog::kSourceId), "Laser");
    EXPECT_TRUE(d.IsChecked(NMoveCopyDialog::kInstalledRadioId));
    EXPECT_TRUE(d.IsVisible(NMoveCopyDialog::kDirectoryRadioId));
    EXPECT_TRUE(d.IsVisible(NMoveCopyDialog::kInstalledListId));
    EXPECT_FALSE(d.IsVisible(NMoveCopyDialog::kDirectoryListId));
    EXPECT_EQ(Labels(*m.GetInstalledList()), (std::vector<std::string>{"Laser", "Other", "Spare"}));
    ExpectTarget(d, "Laser");  // the first row is selected as the list is drawn
    Choose(d, *m.GetInstalledList(), "Other");
    ExpectTarget(d, "");  // another manager's printer
    d.PressKey(VK_RETURN);  // the disabled default button does nothing
    EXPECT_FALSE(dlg.IsEnding());
    Choose(d, *m.GetInstalledList(), "Spare");
    ExpectTarget(d, "Spare");
    std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(dlg, std::string(VESK_TEST_RENDER_DIR) + "/move_job.png"));
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(Queue("Laser"), std::vector<std::string>{"b.doc"});
  EXPECT_EQ(Queue("Spare"), std::vector<std::string>{"a.doc"});
}

// A script picks the target in the viewer's table by row or by name, as a click does: the
// dialog hears of each choice and shows its target.
TEST_F(NMoveCopyDialogTest, ScriptSelectsTheTargetInTheTable) {
  std::unique_ptr<NMoveCopyDialog> made = OfLasersFirstJob(0);
  owl::UiScript script = owl::UiScript::Parse(
      "select 104 \"Spare\"\nexpect 102 \"Spare\"\nselect 104 0\nexpect 102 \"Laser\"\n"
      "select 104 \"Spare\"\nok\n");
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) { script.RunIn(d, dlg); });
  EXPECT_EQ(made->Execute(), IDOK);
  script.ThrowIfFailed();
  EXPECT_EQ(Queue("Spare"), std::vector<std::string>{"a.doc"});

  std::unique_ptr<NMoveCopyDialog> again = OfLasersFirstJob(0);
  owl::UiScript missing = owl::UiScript::Parse("select 104 \"Nowhere\"\nok\n", "missing.ui");
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) { missing.RunIn(d, dlg); });
  EXPECT_EQ(again->Execute(), IDCANCEL);
  try {
    missing.ThrowIfFailed();
    ADD_FAILURE() << "a row that is not there was selected";
  } catch (const owl::UiScriptError& e) {
    EXPECT_EQ(e.Line(), 1);
    EXPECT_NE(std::string(e.what()).find("no row \"Nowhere\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(Queue("Spare"), std::vector<std::string>{"a.doc"});
}

TEST_F(NMoveCopyDialogTest, CopyToADirectoryPrinterListsTheDirectoryEachTimeItIsChosen) {
  std::unique_ptr<NMoveCopyDialog> made = OfLasersFirstJob(1);
  NMoveCopyDialog& dialog = *made;
  TheCallLog().Clear();
  ui().OnDialog(NMoveCopyDialog::kCopyTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    NMoveCopyDialog& m = Dialog(dlg);
    EXPECT_EQ(TheCallLog().Count("CvDPPrtListGlobalPrinters"), 0u);
    d.Click(NMoveCopyDialog::kDirectoryRadioId);
    d.Click(NMoveCopyDialog::kInstalledRadioId);
    EXPECT_EQ(m.GetShownList(), NMoveCopyDialog::kInstalledList);
    d.Click(NMoveCopyDialog::kDirectoryRadioId);
    EXPECT_EQ(TheCallLog().Count("CvDPPrtListGlobalPrinters"), 2u);
    EXPECT_EQ(m.GetShownList(), NMoveCopyDialog::kDirectoryList);
    EXPECT_FALSE(d.IsVisible(NMoveCopyDialog::kInstalledListId));
    EXPECT_TRUE(d.IsVisible(NMoveCopyDialog::kDirectoryListId));
    EXPECT_EQ(Labels(*m.GetDirectoryList()), (std::vector<std::string>{"Far", "Laser", "Other", "Remote", "Spare"}));
    Choose(d, *m.GetDirectoryList(), "Far");
    ExpectTarget(d, "");
    Choose(d, *m.GetDirectoryList(), "Remote");
    ExpectTarget(d, "Remote");
    std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(dlg, std::string(VESK_TEST_RENDER_DIR) + "/copy_job.png"));
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(Queue("Laser"), (std::vector<std::string>{"a.doc", "b.doc"}));
  EXPECT_EQ(Queue("Remote"), (std::vector<std::string>{"r.doc", "a.doc"}));
}

TEST_F(NMoveCopyDialogTest, APrinterNotInstalledHereOffersOnlyTheDirectory) {
  CvDPRef_T remote = PrinterRef(u"Remote");
  char name[] = "r.doc";
  char source[] = "Remote";
  NMoveCopyDialog dialog(accessor_, nullptr, JobOn(remote, "Remote", 0), remote, name, source, 0);
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_FALSE(d.IsVisible(NMoveCopyDialog::kInstalledRadioId));
    EXPECT_FALSE(d.IsVisible(NMoveCopyDialog::kDirectoryRadioId));
    EXPECT_TRUE(d.IsChecked(NMoveCopyDialog::kDirectoryRadioId));
    EXPECT_TRUE(d.IsVisible(NMoveCopyDialog::kDirectoryListId));
    EXPECT_FALSE(d.IsVisible(NMoveCopyDialog::kInstalledListId));
    EXPECT_EQ(Dialog(dlg).GetShownList(), NMoveCopyDialog::kDirectoryList);
    ExpectTarget(d, "");  // Far comes first, and it is another manager's
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(Queue("Remote"), std::vector<std::string>{"r.doc"});
}

TEST_F(NMoveCopyDialogTest, RefusedOrVanishedTargetKeepsTheJobAndTheDialogOpen) {
  std::unique_ptr<NMoveCopyDialog> made = OfLasersFirstJob(0);
  NMoveCopyDialog& dialog = *made;
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    NMoveCopyDialog& m = Dialog(dlg);
    Choose(d, *m.GetInstalledList(), "Spare");
    // The service refuses: its error number and text are shown.
    TheFaults().FailNext("CvDPJobMove", -1, kCvDPErrNoRights);
    ui().AnswerMessageBox(IDOK, "could not be moved to this printer. Error " + std::to_string(kCvDPErrNoRights));
    d.Click(IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    EXPECT_EQ(Queue("Laser"), (std::vector<std::string>{"a.doc", "b.doc"}));
    // The printer goes away while the dialog is open.
    std::erase_if(World().printers, [](const vesk::Printer& p) { return p.name == "Spare"; });
    ui().AnswerMessageBox(IDOK, "could not be moved");
    d.Click(IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(Queue("Laser"), (std::vector<std::string>{"a.doc", "b.doc"}));
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(NMoveCopyDialogTest, DetailsShowTheChosenPrinterAndListsThatCannotBeMadeCloseTheDialog) {
  std::unique_ptr<NMoveCopyDialog> made = OfLasersFirstJob(1);
  NMoveCopyDialog& dialog = *made;
  ui().OnDialog(NMoveCopyDialog::kCopyTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    Choose(d, *Dialog(dlg).GetInstalledList(), "Spare");
    ui().OnDialog("LOCAL_PRINTER_INFO", [](owl::UiDriver& info, TDialog&) {
      EXPECT_EQ(info.Text(301), "Spare");
      info.Click(IDOK);
    });
    d.Click(NMoveCopyDialog::kDetailsId);
    d.Click(NMoveCopyDialog::kDirectoryRadioId);
    Choose(d, *Dialog(dlg).GetDirectoryList(), "Remote");
    ui().OnDialog("GLOBAL_PRINTER_INFO", [](owl::UiDriver& info, TDialog&) {
      EXPECT_EQ(info.Text(300), "Remote");
      info.Click(IDOK);
    });
    d.Click(NMoveCopyDialog::kDetailsId);
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);

  // Without an accessor neither list can be set up: the box says so and the dialog goes.
  NMoveCopyDialog broken(nullptr, nullptr, nullptr, PrinterRef(u"Laser"), name_, source_, 1);
  ui().AnswerMessageBox(IDOK, "list of printers could not be shown");
  EXPECT_EQ(broken.Execute(), IDCANCEL);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(NMoveCopyDialogTest, JobViewerRunsTheDialogWhenTheHostGivesNone) {
  NViewer& v = Make(NVJobs, PrinterRef(u"Laser"));
  v.Refresh(1);
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(NMoveCopyDialog::kJobNameId), "b.doc");
    EXPECT_EQ(d.Text(NMoveCopyDialog::kSourceId), "Laser");
    Choose(d, *Dialog(dlg).GetInstalledList(), "Spare");
    d.Click(IDOK);
  });
  EXPECT_EQ(v.MoveJob(1), kNVOk);
  EXPECT_EQ(Queue("Spare"), std::vector<std::string>{"b.doc"});
  EXPECT_EQ(v.GetCount(), 1);  // listed again after the dialog
  ui().OnDialog(NMoveCopyDialog::kCopyTemplate, [&](owl::UiDriver& d, TDialog&) { d.Click(IDCANCEL); });
  EXPECT_EQ(v.CopyJob(0), kNVOk);
  EXPECT_EQ(Queue("Laser"), std::vector<std::string>{"a.doc"});
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

// The dialog's OK, failing at each client call and allocation it makes in turn: the box
// says so, the job stays where it was, and a second OK in the same dialog moves it.
TEST_F(NMoveCopyDialogTest, MoveOkHoldsAtEveryPosition) {
  DialogOkSteps steps{TResId(NMoveCopyDialog::kMoveTemplate),
                      [](ClientWrite& w) -> std::unique_ptr<TDialog> {
                        return std::make_unique<FirstJobDialog>(w.Accessor(), w.Printer(u"Laser"), 0);
                      },
                      [](owl::UiDriver& d, TDialog& dlg) { Choose(d, *Dialog(dlg).GetInstalledList(), "Spare"); },
                      [](owl::UiDriver& d, TDialog&) { EXPECT_EQ(d.Text(NMoveCopyDialog::kTargetId), "Spare"); }};
  WriteScenario s{"move dialog OK", MoveWorld, [this, steps] { return std::make_unique<DialogOkWrite>(ui(), steps); }};
  s.stride = 4;  // each run lists the printers twice; VESK_MATRIX_FULL=1 tries every position
  OpenOnceBeforeTheRuns(s);
  EXPECT_GT(RunFaultMatrix(s).tried, 0u);
}

}  // namespace
}  // namespace vesk::test

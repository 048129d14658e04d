// The viewer's writes, failing at each client call and allocation they make in turn: the
// job operations of a job viewer (cancel through its box, pause, resume, reprint, interrupt,
// promote, reorder and the copy dialog's OK), the status registrations a listing makes, the
// job viewer's own, their removal when the viewer closes, and the short-list sync.
//
// What the service holds includes the program notification profiles, which live beside the
// world; after every operation the two views and the rows stay in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FirstJobDialog.h"
#include "ViewerFixture.h"
#include "printsvc/ProgramProfileTable.h"
#include "support/FaultMatrix.h"
#include "support/ui/DialogOkWrite.h"
#include "viewer/NMoveCopyDialog.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
const std::string kPsm = "CN=PSM1.OU=Sales.O=Acme";

// alice, an operator of Laser, is logged in. Laser (installed) holds a.doc, b.doc, c.doc and
// the paused p.doc; Spare is installed too. Both advertise themselves, and the short list no
// longer matches the workstation's printers.
vesk::World JobsWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").InstalledOnWorkstation().WithDirectoryObject("Sales")
      .DirAttribute("Operators", DirText(kAlice, 1)).DirAttribute("Manager Name", DirText(kPsm, 1));
  b.Job("a.doc", kAlice).Job("b.doc", kAlice).Job("c.doc", kAlice).Job("p.doc", kAlice, "paused");
  b.Printer("Spare").InstalledOnWorkstation().WithDirectoryObject("Sales")
      .DirAttribute("Manager Name", DirText(kPsm, 1));
  Advertise(b, "Laser", 1, IpBytes(10, 0, 0, 5));
  Advertise(b, "Spare", 0, IpxBytes(2));
  vesk::World w = b.Build();
  w.workstation.shortList = {"Laser"};
  return w;
}

// The world and the program profiles the service keeps for this process.
std::string WorldAndProfiles() {
  std::string text = WorldToText(*CurrentWorld());
  for (const std::string& line : vesk::printsvc::DescribeProgramProfiles()) text += "program profile " + line + "\n";
  return text;
}

int RowNamed(NViewer& v, const std::string& name) {
  for (int row = 0; row < v.GetCount(); ++row) {
    char label[64] = {};
    v.GetName(label, sizeof label, row);
    if (name == label) return row;
  }
  return -1;
}

// Answers the reorder dialog with a fixed position.
class ReorderTo : public NViewerJobDialogs {
 public:
  explicit ReorderTo(int position) : position_(position) {}
  bool Reorder(NViewer&, const char*, int, int, int, int* wanted) override {
    *wanted = position_;
    return true;
  }
  int MoveOrCopy(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char*, const char*, int) override { return 0; }
  bool JobDetails(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char*, const char*, const std::tm&,
                  uint32_t) override {
    return true;
  }
  bool JobProperties(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, uint32_t, const char*) override { return true; }

 private:
  int position_;
};

// One viewer as the user has it open: made on the parent and listed (unless `listFirst` is
// false: then listing is the write), then one operation on it.
struct ViewerSteps {
  NVItemType kind = NVJobs;
  bool listFirst = true;
  // Made before the write, with no fault armed.
  std::function<void(NViewer&)> prepare;
  // The write; none: closing the viewer is the write.
  std::function<int32_t(NViewer&, owl::UiDriver&)> write;
  // After a failed write (EXPECT_...).
  std::function<void(NViewer&)> expectUserValues;
  int reorderTo = 0;
};

class ViewerWrite : public ClientWrite {
 public:
  ViewerWrite(TWindow& parent, owl::UiDriver& ui, ViewerSteps steps)
      : ui_(ui), steps_(std::move(steps)), dialogs_(steps_.reorderTo) {
    CvDPRef_T printer = steps_.kind == NVJobs ? Printer(u"Laser") : nullptr;
    viewer_ = new NViewer(Accessor(), &parent, 300, 0, 0, 880, 480, kNViewerSingleSel, steps_.kind, printer, nullptr);
    viewer_->Create();
    viewer_->SetJobDialogs(&dialogs_);
    if (steps_.listFirst) viewer_->Refresh(1);
    if (steps_.prepare) steps_.prepare(*viewer_);
  }
  ~ViewerWrite() override { Close(); }

  int32_t Write() override {
    if (viewer_ == nullptr) return 0;  // closed: nothing is left to do
    if (!steps_.write) {
      Close();
      return 0;
    }
    const int32_t rc = steps_.write(*viewer_, ui_);
    if (viewer_ != nullptr) {
      // The rows and both views stay in step, whatever failed.
      EXPECT_EQ(viewer_->GetTable()->GetRowCount(), viewer_->GetCount());
      EXPECT_EQ(viewer_->GetIconView()->GetCount(), viewer_->GetCount());
    }
    return rc;
  }
  void ExpectUserValues() override {
    if (viewer_ != nullptr && steps_.expectUserValues) steps_.expectUserValues(*viewer_);
  }
  std::string Observe() override { return WorldAndProfiles(); }

  void Close() {
    if (viewer_ == nullptr) return;
    viewer_->Destroy();
    delete viewer_;
    viewer_ = nullptr;
  }

 private:
  owl::UiDriver& ui_;
  ViewerSteps steps_;
  ReorderTo dialogs_;
  NViewer* viewer_ = nullptr;
};

// A write that is one call with the client write's accessor.
class CallWrite : public ClientWrite {
 public:
  explicit CallWrite(std::function<int32_t(ClientWrite&)> call) : call_(std::move(call)) {}
  int32_t Write() override { return call_(*this); }
  std::string Observe() override { return WorldAndProfiles(); }

 private:
  std::function<int32_t(ClientWrite&)> call_;
};

class ViewerWriteMatrixTest : public ViewerTest {
 protected:
  ViewerWriteMatrixTest() : ViewerTest(JobsWorld()) {}

  WriteScenario Viewer(std::string name, ViewerSteps steps) {
    return {std::move(name), JobsWorld, [this, steps] { return std::make_unique<ViewerWrite>(owner_, ui(), steps); }};
  }
};

// The job the user picked is still there, in its row, after a failed operation on it.
std::function<void(NViewer&)> StillShown(std::string job) {
  return [job](NViewer& v) { EXPECT_GE(RowNamed(v, job), 0) << job << " is no longer shown"; };
}

TEST_F(ViewerWriteMatrixTest, JobOperations) {
  struct Case {
    const char* name;
    const char* job;
    std::function<int(NViewer&, int row)> operation;
  };
  const Case cases[] = {
      {"pause", "b.doc", [](NViewer& v, int row) { return v.PauseJob(row); }},
      {"resume", "p.doc", [](NViewer& v, int row) { return v.ResumeJob(row); }},
      {"reprint", "b.doc", [](NViewer& v, int row) { return v.ReprintJob(row); }},
      {"interrupt", "c.doc", [](NViewer& v, int row) { return v.InteruptJob(row); }},
      {"promote", "c.doc", [](NViewer& v, int row) { return v.PromoteJob(row); }},
  };
  for (const Case& c : cases) {
    ViewerSteps steps;
    const std::string job = c.job;
    const auto operation = c.operation;
    steps.write = [job, operation](NViewer& v, owl::UiDriver&) {
      const int row = RowNamed(v, job);
      EXPECT_GE(row, 0) << job;
      return operation(v, row);
    };
    steps.expectUserValues = StillShown(job);
    RunFaultMatrix(Viewer(std::string("job viewer: ") + c.name, steps));
  }
}

// Cancelling asks first; a refusal keeps the row where it was in both views.
TEST_F(ViewerWriteMatrixTest, CancelThroughItsBox) {
  ViewerSteps steps;
  steps.write = [](NViewer& v, owl::UiDriver& u) {
    const int row = RowNamed(v, "b.doc");
    EXPECT_GE(row, 0);
    const size_t pending = u.PendingAnswers();
    u.AnswerMessageBox(IDOK, "Delete the selected job");
    const int rc = v.CancelJob(row, 1);
    if (u.PendingAnswers() > pending) {
      // Without the job's reference there is nothing to ask about.
      EXPECT_NE(rc, 0) << "cancelled without asking";
      u.DropLastAnswer();
    }
    return rc;
  };
  steps.expectUserValues = [](NViewer& v) {
    EXPECT_EQ(v.GetCount(), 4);
    EXPECT_EQ(RowNamed(v, "b.doc"), 1);
  };
  RunFaultMatrix(Viewer("job viewer: cancel", steps));
}

// c.doc moves to the head of the queue; the viewer lists again in every case.
TEST_F(ViewerWriteMatrixTest, Reorder) {
  ViewerSteps steps;
  steps.reorderTo = 1;
  steps.write = [](NViewer& v, owl::UiDriver&) {
    const int row = RowNamed(v, "c.doc");
    EXPECT_EQ(row, 2);
    return v.ReOrderJob(row);
  };
  WriteScenario s = Viewer("job viewer: reorder", steps);
  s.stride = 2;  // each run lists the jobs again; VESK_MATRIX_FULL=1 tries every position
  RunFaultMatrix(s);
}

// The copy dialog's OK: the box says so, the job stays where it was and no copy is left on
// Spare, and a second OK in the same dialog copies it.
TEST_F(ViewerWriteMatrixTest, CopyDialogOk) {
  DialogOkSteps steps{TResId(NMoveCopyDialog::kCopyTemplate),
                      [](ClientWrite& w) -> std::unique_ptr<TDialog> {
                        return std::make_unique<FirstJobDialog>(w.Accessor(), w.Printer(u"Laser"), 1);
                      },
                      [](owl::UiDriver& d, TDialog& dlg) {
                        NViewer& list = *dynamic_cast<NMoveCopyDialog&>(dlg).GetInstalledList();
                        const int row = RowNamed(list, "Spare");
                        ASSERT_GE(row, 0);
                        const TRect cell = list.GetTable()->GetCellRect(row, 1);
                        ASSERT_TRUE(d.Click(*list.GetTable(), TPoint(cell.left + 5, (cell.top + cell.bottom) / 2)));
                        d.Pump();
                      },
                      [](owl::UiDriver& d, TDialog&) { EXPECT_EQ(d.Text(NMoveCopyDialog::kTargetId), "Spare"); }};
  WriteScenario s{"copy dialog OK", JobsWorld, [this, steps] { return std::make_unique<DialogOkWrite>(ui(), steps); }};
  s.stride = 4;  // each run lists the printers twice; VESK_MATRIX_FULL=1 tries every position
  OpenOnceBeforeTheRuns(s);
  EXPECT_GT(RunFaultMatrix(s).tried, 0u);
}

// Listing printers registers a status profile for each installed printer and advertised
// agent. A registration that failed leaves the row unregistered (an installed printer's row
// shows the "no status" images; an agent's redraw reads its status over them); listing again
// is how the user asks for the rows anew, so it registers what is missing without a second
// profile.
int RegisteredRows(NViewer& v, owl::UiDriver& u) {
  // A row whose text cannot be kept is dropped with the out-of-memory box.
  const size_t pending = u.PendingAnswers();
  u.AnswerMessageBox(IDOK);
  v.Refresh(1);
  if (u.PendingAnswers() > pending) u.DropLastAnswer();
  int registered = 0;
  for (int row = 0; row < v.GetCount(); ++row) {
    const ItemInfo* item = v.GetItemInfoPtr(row);
    if (item->kind == kItemLocalPrinter) {
      EXPECT_EQ(item->jobIdOrRegistered == 1, item->printer.state != kPrinterStateNoNotify)
          << "row " << row << ": the images do not tell whether its status is followed";
    }
    if (item->jobIdOrRegistered == 1) ++registered;
  }
  return registered;
}

TEST_F(ViewerWriteMatrixTest, ListingRegistersEveryInstalledPrinterRow) {
  ViewerSteps steps;
  steps.kind = NVInstalled;
  steps.listFirst = false;
  steps.write = [](NViewer& v, owl::UiDriver& u) {
    const auto installed = std::count_if(CurrentWorld()->printers.begin(), CurrentWorld()->printers.end(),
                                         [](const vesk::Printer& p) { return p.installedOnWorkstation; });
    return RegisteredRows(v, u) == static_cast<int>(installed) ? 0 : 1;
  };
  WriteScenario s = Viewer("printer viewer: listing registers its rows", steps);
  // A printer whose information cannot be read is a row without its directory name, and its
  // profile takes the address form; listing again keeps the row as it is.
  const std::string unread = "the row keeps no directory name, so its profile has the address scope";
  for (const char* position : {"CvDPPrtGetPrinterInfo #1", "CvDPPrtGetPrinterInfo #2", "allocation #6", "allocation #23"}) {
    s.knownBreaks[position] = unread;
  }
  s.stride = 2;  // VESK_MATRIX_FULL=1 tries every position
  RunFaultMatrix(s);
}

TEST_F(ViewerWriteMatrixTest, ListingRegistersEveryAgentRow) {
  ViewerSteps steps;
  steps.kind = NVAgents;
  steps.listFirst = false;
  steps.write = [](NViewer& v, owl::UiDriver& u) {
    return RegisteredRows(v, u) == static_cast<int>(CurrentWorld()->brokers.at(0).registry.servers.size()) ? 0 : 1;
  };
  WriteScenario agents = Viewer("agent viewer: listing registers its rows", steps);
  agents.stride = 2;  // VESK_MATRIX_FULL=1 tries every position
  RunFaultMatrix(agents);
}

// The job viewer's own registration, as its window makes it (taken back first).
TEST_F(ViewerWriteMatrixTest, JobViewerRegistration) {
  ViewerSteps steps;
  steps.prepare = [](NViewer& v) { v.RemoveJobNotification(); };
  steps.write = [](NViewer& v, owl::UiDriver&) { return v.AddProgNotification(nullptr, v.GetViewerPrinter()); };
  WriteScenario s = Viewer("job viewer: registration", steps);
  s.stride = 2;  // VESK_MATRIX_FULL=1 tries every position
  RunFaultMatrix(s);
}

// Sampled runs may step over it: a registration the service made but whose id cannot be read
// is taken back, so that registering again leaves one profile.
TEST_F(ViewerWriteMatrixTest, ARegistrationWhoseIdCannotBeReadIsTakenBack) {
  NViewer& v = Make(NVJobs, PrinterRef(u"Laser"));  // registered by its window
  const std::vector<std::string> registered = vesk::printsvc::DescribeProgramProfiles();
  v.RemoveJobNotification();
  const std::vector<std::string> none = vesk::printsvc::DescribeProgramProfiles();
  EXPECT_EQ(none.size() + 1, registered.size());
  TheFaults().FailLater("CvDPNtfyGetProfileId", 0, 77, 0x30001);
  EXPECT_EQ(v.AddProgNotification(nullptr, v.GetViewerPrinter()), kNVNoDialog);
  TheFaults().Clear();
  EXPECT_EQ(vesk::printsvc::DescribeProgramProfiles(), none);
  EXPECT_EQ(v.AddProgNotification(nullptr, v.GetViewerPrinter()), kNVOk);
  EXPECT_EQ(vesk::printsvc::DescribeProgramProfiles(), registered);
}

// Closing a viewer takes back its profiles. The rule ignores a failed removal, and once the
// viewer is gone nothing can try again (the service drops such a profile with the program's
// accessor), so those positions are listed.
TEST_F(ViewerWriteMatrixTest, ClosingTakesBackTheProfiles) {
  const std::string ignored = "a failed removal is ignored and the viewer is gone";
  struct Case {
    const char* name;
    NVItemType kind;
    int profiles;
  };
  const Case cases[] = {{"job viewer: close", NVJobs, 1}, {"printer viewer: close", NVInstalled, 2}};
  for (const Case& c : cases) {
    ViewerSteps steps;
    steps.kind = c.kind;
    WriteScenario s = Viewer(c.name, steps);
    for (int n = 1; n <= c.profiles; ++n) {
      for (const char* call : {"CvDPNtfyCreateProfileRefBOP #", "CvDPNtfyRemoveProfile #"}) {
        s.knownBreaks[call + std::to_string(n)] = ignored;
      }
    }
    RunFaultMatrix(s);
  }
}

// The short list follows the workstation's printers; a failure is the library's answer.
TEST_F(ViewerWriteMatrixTest, ShortListSync) {
  RunFaultMatrix({"short-list sync", JobsWorld,
                  [] { return std::make_unique<CallWrite>([](ClientWrite& w) { return SyncShortList(w.Accessor()); }); }});
}

}  // namespace
}  // namespace vesk::test

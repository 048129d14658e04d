// The printer operations of the viewer rows: the configuration of a printer (extension or
// profiles dialog, with its label cut to 31 characters) and printing a file with PrintFile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "config_dialogs/TProfilesDialog.h"
#include "core/ErrorRecord.h"
#include "printsvc/CvDPErrors.h"
#include "viewer/PrintFile.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
// 34 characters, one of them two bytes long: cut after 31 characters, not 31 bytes.
const std::string kLongName = "Etage-2-Farblaser-f\xC3\xBCr-Vertrieb-XYZ";
const std::string kCutName = "Etage-2-Farblaser-f\xC3\xBCr-Vertrieb-";

// Laser: installed, with a default configuration; Open: installed, its own attributes
// writable on the agent; the long-named printer installed too.
vesk::World OpsWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").InstalledOnWorkstation().WithDirectoryObject("Sales").State("paused")
      .JobConfig("Standard", {{Entry(92), {NumberValue(57, 80)}}}, {{Entry(94), {NumberValue(13, 2)}}});
  b.Printer("Open").InstalledOnWorkstation().AgentAttributesWritable().State("paused");
  b.Printer(kLongName).InstalledOnWorkstation().State("paused");
  return b.Build();
}

class NViewerPrinterOpsTest : public ViewerTest {
 protected:
  NViewerPrinterOpsTest() : ViewerTest(OpsWorld()) {
    file_ = scoped_.Sandbox() / "report.pdf";
    std::ofstream(file_) << std::string(5000, 'x');
  }
  int RowOf(NViewer& v, const std::string& label) {
    for (int r = 0; r < v.GetCount(); ++r) {
      if (Cell(v, r, 1) == label) return r;
    }
    return -1;
  }
  vesk::Printer& P(const std::string& name) { return *World().FindPrinter(name); }
  fs::path file_;
};

struct SeenConfig {
  int calls = 0;
  std::string label;
  void* printer = nullptr;
  void* job = reinterpret_cast<void*>(1);
  uint32_t handle = 0;
};
SeenConfig seen;
int32_t RecordConfig(void*, void*, uint32_t handle, void* printer, void* job, const char* text) {
  ++seen.calls;
  seen.label = text;
  seen.printer = printer;
  seen.job = job;
  seen.handle = handle;
  return 0;
}

TEST_F(NViewerPrinterOpsTest, TheConfigurationGetsTheRegisteredNameCutTo31Characters) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  const int row = RowOf(v, kLongName);
  ASSERT_GE(row, 0);
  void* printer = nullptr;
  ASSERT_EQ(v.GetPrinterRef(&printer, row), kNVOk);

  // The profiles dialog: the label is its configuration's name and shows in its caption.
  std::string caption;
  ui().OnDialog(607, [&](owl::UiDriver& d, TDialog& dialog) {
    caption = dialog.GetText();
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(v.DisplayPrinterProperties(printer), kNVOk);
  EXPECT_EQ(caption, "Printer Configuration: " + kCutName);
  EXPECT_EQ(ui().PendingAnswers(), 0u);

  // An extension's configuration procedure takes the place of the dialog.
  seen = {};
  ItemInfo* item = v.GetItemInfoPtr(row);
  item->configProc = &RecordConfig;
  item->extensionHandle = 77;
  v.SelectItem(row);
  EXPECT_EQ(v.DisplayProperties(-1), kNVOk);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.label, kCutName);
  EXPECT_EQ(seen.printer, printer);
  EXPECT_EQ(seen.job, nullptr);
  EXPECT_EQ(seen.handle, 77u);

  // A reference no row holds, and a printer the dialog cannot edit.
  CvDPRef_T other = PrinterRef(u"Laser");
  EXPECT_EQ(v.DisplayPrinterProperties(other), kNVWrongKind);
}

TEST_F(NViewerPrinterOpsTest, PrintingAFileQueuesAJobNamedByThePathFromTheDefaultConfiguration) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  ASSERT_EQ(v.FilePrint(file_.c_str(), RowOf(v, "Laser")), kNVOk);
  ASSERT_EQ(P("Laser").jobs.size(), 1u);
  const vesk::Job& job = P("Laser").jobs[0];
  EXPECT_EQ(job.name, file_.string());
  EXPECT_EQ(job.owner, kAlice);
  EXPECT_EQ(job.attributes.at(Entry(92)).at(0).number, 80);  // from the default configuration
  EXPECT_FALSE(job.attributes.contains(Entry(91)));          // the agent's attributes are not ours
  EXPECT_EQ(job.attributes.at(Entry(119)).at(0).number, 5000);
  ASSERT_EQ(job.documents.size(), 1u);
  EXPECT_EQ(job.documents[0].name, "report.pdf");
  EXPECT_EQ(job.documents[0].attributes.at(Entry(94)).at(0).number, 2);

  // Where the printer's own attributes may be written, the job names its owner.
  ASSERT_EQ(v.FilePrint(file_.c_str(), RowOf(v, "Open")), kNVOk);
  ASSERT_EQ(P("Open").jobs.size(), 1u);
  const std::vector<vesk::Value>& owner = P("Open").jobs[0].attributes.at(Entry(91));
  ASSERT_EQ(owner.size(), 1u);
  EXPECT_EQ(owner[0].text, ".alice.Sales.Acme");  // the viewer's current user
  EXPECT_EQ(owner[0].type, kCvDPTypeQualifiedName);

  // No row, and a file that cannot be printed: no job either way.
  v.DeselectAll();
  EXPECT_EQ(v.FilePrint(file_.c_str(), -1), kNVNoRow);
  EXPECT_EQ(v.FilePrint((scoped_.Sandbox() / "gone.pdf").c_str(), RowOf(v, "Laser")), kNVRefused);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrDocNoFile);
  EXPECT_EQ(P("Laser").jobs.size(), 1u);
}

TEST_F(NViewerPrinterOpsTest, AJobViewerPrintsToItsOwnPrinterWhateverTheRow) {
  CvDPRef_T open = PrinterRef(u"Open");
  NViewer& jobs = Make(NVJobs, open);
  jobs.RefreshJobs(1);
  EXPECT_EQ(jobs.FilePrint(file_.c_str(), 42), kNVOk);
  EXPECT_EQ(P("Open").jobs.size(), 1u);
  EXPECT_TRUE(P("Laser").jobs.empty());
}

TEST_F(NViewerPrinterOpsTest, PrintFileHoldsPathsUpToItsBufferAndRefusesLongerOnes) {
  CvDPRef_T laser = PrinterRef(u"Laser");
  // 775 bytes fit with the terminator: the path reaches the transfer (no such file).
  const std::string fits = "/" + std::string(PrintFile::kPathBufferBytes - 2, 'a');
  {
    PrintFile print(accessor_, nullptr, laser, fits.c_str());
    EXPECT_EQ(std::string(print.Path()), fits);
    EXPECT_EQ(print.Submit(), kNVRefused);
    EXPECT_EQ(accessor_->errorWord, kCvDPErrDocNoFile);
  }
  for (const std::string& path : {fits + "a", std::string()}) {
    SCOPED_TRACE(path.size());
    PrintFile print(accessor_, nullptr, laser, path.c_str());
    EXPECT_EQ(std::string(print.Path()), "");
    EXPECT_EQ(print.Submit(), kNVRefused);
    EXPECT_EQ(accessor_->errorWord, kErrArgument);
    EXPECT_EQ(accessor_->detailWord1, static_cast<int32_t>(path.size()));
    EXPECT_EQ(print.JobRef(), nullptr);
  }
  EXPECT_TRUE(P("Laser").jobs.empty());
}

}  // namespace
}  // namespace vesk::test

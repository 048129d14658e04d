// The printer operations of the viewer rows: the configuration of a printer (extension or
// profiles dialog, with its label cut to 31 characters) and printing a file with PrintFile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "config_dialogs/TProfilesDialog.h"
#include "core/ErrorRecord.h"
#include "printsvc/CvDPErrors.h"
#include "owl/Application.h"
#include "runtime/CallLog.h"
#include "viewer/PrintFile.h"
#include "win/Broadcast.h"
#include "win/DynamicLibrary.h"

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
  b.Printer("Laser").InstalledOnWorkstation().WithDirectoryObject("Sales").State("idle")
      .JobConfig("Standard", {{Entry(92), {NumberValue(57, 80)}}}, {{Entry(94), {NumberValue(13, 2)}}})
      .WithDriver("TESTDRV90", "Test driver");
  b.Printer("Open").InstalledOnWorkstation().AgentAttributesWritable().State("idle")
      .WithDriver("TESTDRV13", "Test driver");
  b.Printer(kLongName).InstalledOnWorkstation().State("paused").WithDriver("TESTDRV00", "Test driver");
  b.Raw().workstation.defaultPrinter = "Laser";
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

TEST_F(NViewerPrinterOpsTest, TheDefaultPrinterMovesWithItsImagesAndStaysOne) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  const int laser = RowOf(v, "Laser"), open = RowOf(v, "Open");
  ASSERT_EQ(v.GetDefaultRow(), laser);
  ClearSettingsBroadcasts();
  auto shows = [&](int row, bool isDefault) {
    const ItemInfo* item = v.GetItemInfoPtr(row);
    EXPECT_EQ(item->isDefault, isDefault ? 1 : 0);
    EXPECT_EQ(v.GetTable()->GetCellBitmap(row, 0),
              isDefault ? item->printer.defaultBitmap : item->printer.normalBitmap);
  };
  // Twice: making the default printer the default again leaves it the one default row.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(v.SetDefaultPrinter(open), kNVOk);
    EXPECT_EQ(World().workstation.defaultPrinter, "Open");
    EXPECT_EQ(v.GetDefaultRow(), open);
    shows(open, true);
    shows(laser, false);
  }
  EXPECT_EQ(SettingsBroadcasts(), (std::vector<std::string>{"windows", "windows"}));

  // A stopped printer's row has pictures of its own, different as default and not.
  v.GetItemInfoPtr(laser)->printer.state = 3;
  ASSERT_EQ(v.SetDefaultPrinter(laser), kNVOk);
  const HBITMAP stoppedDefault = v.GetTable()->GetCellBitmap(laser, 0);
  ASSERT_EQ(v.SetDefaultPrinter(open), kNVOk);
  const HBITMAP stopped = v.GetTable()->GetCellBitmap(laser, 0);
  EXPECT_NE(stoppedDefault, nullptr);
  EXPECT_NE(stopped, nullptr);
  EXPECT_NE(stoppedDefault, stopped);
  EXPECT_NE(stopped, v.GetItemInfoPtr(laser)->printer.normalBitmap);

  // 1 with "the workstation's list changed" is success; anything else is refused after the
  // client library's error display, and the default row stays.
  TheFaults().FailNext("CvDPPrtSetDefaultPrinter", 1, kCvDPErrShortListChanged);
  EXPECT_EQ(v.SetDefaultPrinter(laser), kNVOk);
  EXPECT_EQ(v.GetDefaultRow(), laser);
  TheCallLog().Clear();
  TheFaults().FailNext("CvDPPrtSetDefaultPrinter", 0x30001, 0x30001);
  EXPECT_EQ(v.SetDefaultPrinter(open), kNVRefused);
  EXPECT_EQ(TheCallLog().Count("CvDPLibDisplayError"), 1u);
  EXPECT_EQ(v.GetDefaultRow(), laser);
  shows(open, false);
}

TEST_F(NViewerPrinterOpsTest, DeletingAsksFirstRemovesTheSelectionAndRefreshesOnce) {
  NViewer& v = Make(NVInstalled, nullptr, kNViewerMultiSel);
  v.Refresh(1);
  ASSERT_EQ(v.GetCount(), 3);
  for (int r = 0; r < 3; ++r) v.GetTable()->SelectRow(r);
  ASSERT_EQ(v.GetSelectedItem(1), 2);

  ui().AnswerMessageBox(IDCANCEL, "Remove the selected printer");
  EXPECT_EQ(v.PrinterDelete(-1, 1), kNVOk);
  EXPECT_EQ(v.GetCount(), 3);
  EXPECT_EQ(World().workstation.defaultPrinter, "Laser");

  // A removal the client library refuses stops there: what went before stays gone, and
  // nothing is broadcast or listed again.
  ClearSettingsBroadcasts();
  TheCallLog().Clear();
  TheFaults().FailLater("CvDPPrtRemoveInstalledPrinter", 1, 0x30001, 0x30001);
  EXPECT_EQ(v.PrinterDelete(-1, 0), kNVRefused);
  EXPECT_EQ(v.GetCount(), 2);
  EXPECT_TRUE(SettingsBroadcasts().empty());
  EXPECT_EQ(TheCallLog().Count("CvDPPrtListInstalledPrinters2"), 0u);

  TheFaults().Clear();
  TheCallLog().Clear();
  for (int r = 0; r < v.GetCount(); ++r) v.GetTable()->SelectRow(r);
  ui().AnswerMessageBox(IDOK, "Remove the selected printer");
  EXPECT_EQ(v.PrinterDelete(-1, 1), kNVOk);
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRemoveInstalledPrinter"), 2u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtListInstalledPrinters2"), 1u);
  EXPECT_EQ(SettingsBroadcasts(), (std::vector<std::string>{"windows"}));
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  for (const vesk::Printer& p : World().printers) EXPECT_FALSE(p.installedOnWorkstation) << p.name;
  EXPECT_EQ(World().workstation.defaultPrinter, "");
}

TEST_F(NViewerPrinterOpsTest, DeletingTheDefaultPrinterLeavesAnotherOneTheDefault) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  // An extension's menu command on the row: the host hears that its menu goes.
  auto* menu = static_cast<ItemMenuEntry*>(std::calloc(1, sizeof(ItemMenuEntry)));
  menu->menuId = 3007;
  v.GetItemInfoPtr(RowOf(v, "Laser"))->menus = menu;
  owner_.sent.clear();
  EXPECT_EQ(v.PrinterDelete(RowOf(v, "Laser"), 0), kNVOk);
  ASSERT_EQ(owner_.Of(kNVMsgPrinterMenuGone).size(), 1u);
  EXPECT_EQ(owner_.Of(kNVMsgPrinterMenuGone)[0].word, 3007u);
  ASSERT_EQ(v.GetCount(), 2);
  EXPECT_EQ(RowOf(v, "Laser"), -1);
  ASSERT_NE(World().workstation.defaultPrinter, "");
  EXPECT_EQ(v.GetDefaultRow(), RowOf(v, World().workstation.defaultPrinter));
  EXPECT_EQ(v.PrinterDelete(5, 0), kNVNoRow);
}

TEST_F(NViewerPrinterOpsTest, TheDriverSetUpCallsTheDriversEntryWithTheThreeDimensionalLook) {
  // Held open here, so the driver's record outlives the viewer's use of it.
  HMODULE both = LoadLibrary("TESTDRV90.DRV");
  HMODULE older = LoadLibrary("TESTDRV13.DRV");
  ASSERT_NE(both, nullptr) << LoadLibraryError();
  ASSERT_NE(older, nullptr) << LoadLibraryError();
  using Calls = const char* (*)();
  auto callsOf = [](HMODULE m) { return std::string(reinterpret_cast<Calls>(GetProcAddress(m, "TestDriverCalls"))()); };
  const int loaded = LoadedLibraryCount();

  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  EXPECT_EQ(v.PrinterDriverSetup(RowOf(v, "Laser")), kNVOk);
  const std::string extended =
      "90 window=set driver=set device=Laser port=VESK:Laser look=3d out=null in=null profile=null mode=7\n";
  EXPECT_EQ(callsOf(both), extended);
  EXPECT_EQ(v.PrinterDriverSetup(RowOf(v, "Open")), kNVOk);
  EXPECT_EQ(callsOf(older), "13 window=set driver=set device=Open port=VESK:Open look=3d\n");
  EXPECT_FALSE(owl::Ctl3dAutosubclassEnabled());
  EXPECT_EQ(LoadedLibraryCount(), loaded);

  // Neither entry, no such library, a name that is a path, a driver that cannot be read.
  EXPECT_EQ(v.PrinterDriverSetup(RowOf(v, kLongName)), kNVNoDriver);
  for (const char* name : {"NOSUCHDRV", "../viewer/TESTDRV90", "/tmp/TESTDRV90"}) {
    SCOPED_TRACE(name);
    for (vesk::InstalledPrinter& e : scoped_.World().workstation.printers) {
      if (e.printer == "Laser") e.driver = name;
    }
    EXPECT_EQ(v.PrinterDriverSetup(RowOf(v, "Laser")), kNVNoDriver);
  }
  EXPECT_EQ(callsOf(both), extended);  // still the one call
  TheFaults().FailNext("CvDPPrtGetPort", 0x30001, 0x30001);
  EXPECT_EQ(v.PrinterDriverSetup(RowOf(v, "Open")), kNVRefused);
  EXPECT_FALSE(owl::Ctl3dAutosubclassEnabled());
  EXPECT_EQ(LoadedLibraryCount(), loaded);
  FreeLibrary(both);
  FreeLibrary(older);
}

}  // namespace
}  // namespace vesk::test

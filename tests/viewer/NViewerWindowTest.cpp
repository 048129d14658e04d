// The viewer as the user and the host meet it: the two views and their selection, the
// messages to the host, the keys the table passes on, drag and drop, and extension modules
// adding menu commands and configuration procedures (with the sample maker's extension).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "admin/CvAdmin.h"
#include "module/ExtensionProbe.h"
#include "win/DynamicLibrary.h"

namespace fs = std::filesystem;

namespace vesk::test {
namespace {

// The bytes are the characters alone, with no terminating zero: "SAMPLE-LASER-4" gives 14 octets.
vesk::Value Octets(const std::string& text) {
  return OctetValue(56, std::vector<uint8_t>(text.begin(), text.end()));
}

// Three installed printers; Sample is a sample maker's printer (its device id starts with
// SAMPLE) with two jobs.
vesk::World WindowWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Manager("PSM1", "Sales");
  // Alpha has no device id at all, while Zeta has one of another maker, so the extension tests
  // have a printer of either sort beside Sample.
  b.Printer("Alpha").InstalledOnWorkstation();
  b.Printer("Sample").InstalledOnWorkstation().Attribute(Own(3, 2, 35), Octets("SAMPLE-LASER-4"));
  b.Job("report.pdf", "CN=alice.OU=Sales.O=Acme").Job("slides.odp", "CN=alice.OU=Sales.O=Acme");
  b.Printer("Zeta").InstalledOnWorkstation().Attribute(Own(3, 2, 35), Octets("ZETA-9"));
  return b.Build();
}

class NViewerWindowTest : public ViewerTest {
 protected:
  NViewerWindowTest() : ViewerTest(WindowWorld()) {}

  // Single selection unless the test asks for more. The tests that hold two rows at once have to
  // pass kNViewerMultiSel.
  NViewer& Printers(unsigned long flags = kNViewerSingleSel) {
    NViewer& v = Make(NVInstalled, nullptr, flags);
    v.Refresh(1);
    EXPECT_EQ(v.GetCount(), 3);
    return v;
  }
  // A point in column 1, five pixels in from the left edge and halfway down the row: a cell
  // reaching from 40 to 60 gives y 50.
  static TPoint RowPoint(NViewer& v, int row) {
    TRect r = v.GetTable()->GetCellRect(row, 1);
    return TPoint(r.left + 5, (r.top + r.bottom) / 2);
  }
  static TPoint IconPoint(NViewer& v, int row) {
    TRect r = v.GetIconView()->RowRect(row);
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A set drops the order in which the rows are reported, so the table's selection can be compared
  // with the icon view's.
  static std::set<int> TableSelection(NViewer& v) {
    std::vector<int> rows = v.GetTable()->GetSelectedRows();
    return {rows.begin(), rows.end()};
  }
  static std::set<int> IconSelection(NViewer& v) {
    std::vector<int> rows = v.GetIconView()->GetSelIndexes();
    return {rows.begin(), rows.end()};
  }
};

TEST_F(NViewerWindowTest, TablesHaveTheirColumnsAndTheViewsSwitch) {
  struct Case {
    NVItemType kind;
    int tableId;
    std::vector<int> widths;
    std::vector<std::string> titles;
  } cases[] = {
      {NVInstalled, 47, {30, 280, 200, 200, 200, 200},
       {" ", "Printer", "Status", "Description", "Location", "Directory Name or Address"}},
      {NVJobs, 48, {60, 280, 230, 225, 75, 55, 90},
       {"Pos.", "Document", "Status", "Owner", "Size", "Time", "Date"}},
  };
  for (const Case& c : cases) {
    // Only the job viewer is given a printer, since it cannot be set up without one.
    NViewer& v = Make(c.kind, c.kind == NVJobs ? PrinterRef(u"Sample") : nullptr);
    ASSERT_TRUE(v.IsSetUp());
    NClub* table = v.GetTable();
    EXPECT_EQ(table->GetId(), c.tableId);
    ASSERT_EQ(table->GetColumnCount(), static_cast<int>(c.widths.size()));
    for (int col = 0; col < table->GetColumnCount(); ++col) {
      EXPECT_EQ(table->GetColumnWidth(col), c.widths[col]) << c.tableId << " column " << col;
      EXPECT_EQ(table->GetColumnTitle(col), c.titles[col]) << c.tableId << " column " << col;
    }
    EXPECT_TRUE(table->IsFirstColumnLocked());
    EXPECT_EQ(table->GetColumnMenuText(), "Hide Column");
    EXPECT_EQ(table->GetClientRect().Width(), v.GetClientRect().Width());

    // The table is the first view; any value but 0 means the table.
    EXPECT_EQ(v.GetView(), NVTableView);
    v.SetView(NVIconView);
    EXPECT_TRUE(v.GetIconView()->IsWindowVisible());
    EXPECT_FALSE(table->IsWindowVisible());
    EXPECT_TRUE(v.GetIconView()->HasFocus());
    // The icon view is showing at this point, so a value that was merely ignored would leave it
    // there and fail the checks below.
    v.SetView(static_cast<NViewState>(5));
    EXPECT_EQ(v.GetView(), NVTableView);
    EXPECT_TRUE(table->IsWindowVisible());
    EXPECT_FALSE(v.GetIconView()->IsWindowVisible());
    EXPECT_TRUE(table->HasFocus());
  }
}

TEST_F(NViewerWindowTest, ViewerThatCouldNotBeSetUpNeverShows) {
  NViewer& jobs = Make(NVJobs, nullptr);  // a job viewer needs its printer
  EXPECT_FALSE(jobs.IsSetUp());
  EXPECT_FALSE(jobs.IsWindowVisible());
  // The window is expected to be gone only after the waiting messages have been handled, so
  // IsWindow is asked after the pump.
  ui().Pump();
  EXPECT_FALSE(jobs.IsWindow());
  // No printer was given, so this 2 is not a number of listed jobs. IsSetUp is what tells a caller
  // whether the viewer can be used.
  EXPECT_EQ(jobs.GetCount(), 2);
  EXPECT_EQ(jobs.SetupSnapinDll(nullptr, kSnapinKindJobView), -1);
}

TEST_F(NViewerWindowTest, SelectionStaysTheSameInBothViews) {
  NViewer& v = Printers(kNViewerMultiSel);
  // Refresh itself selects a row and tells the host, so the earlier messages are dropped before
  // the clicks are judged.
  owner_.sent.clear();
  ASSERT_TRUE(ui().Click(*v.GetTable(), RowPoint(v, 0)));
  // The control key adds row 2 to the selection. A plain click, as in the icon view below,
  // replaces it.
  ASSERT_TRUE(ui().Click(*v.GetTable(), RowPoint(v, 2), MK_CONTROL));
  EXPECT_EQ(TableSelection(v), (std::set<int>{0, 2}));
  EXPECT_EQ(IconSelection(v), (std::set<int>{0, 2}));
  EXPECT_FALSE(owner_.Of(kNVMsgSelChange).empty());
  EXPECT_EQ(v.GetSelCount(), 2);

  // And the other way: a row clicked in the icon view alone.
  v.SetView(NVIconView);
  ASSERT_TRUE(ui().Click(*v.GetIconView(), IconPoint(v, 1)));
  EXPECT_EQ(IconSelection(v), (std::set<int>{1}));
  EXPECT_EQ(TableSelection(v), (std::set<int>{1}));

  // Double clicks in either view reach the host.
  owner_.sent.clear();
  ui().DoubleClick(*v.GetIconView(), IconPoint(v, 1));
  v.SetView(NVTableView);
  ui().DoubleClick(*v.GetTable(), RowPoint(v, 1));
  // One double click in each view makes exactly two, so a view that stayed silent would show here.
  EXPECT_EQ(owner_.Of(kNVMsgDoubleClick).size(), 2u);
}

TEST_F(NViewerWindowTest, RightClickKeepsASelectionItFallsInAndOtherwiseSelectsItsRow) {
  NViewer& v = Printers(kNViewerMultiSel);
  ui().Click(*v.GetTable(), RowPoint(v, 0));
  ui().Click(*v.GetTable(), RowPoint(v, 2), MK_CONTROL);
  owner_.sent.clear();

  // Row 2 belongs to the selection {0, 2}, so both rows stay selected and the host is told the row
  // under the pointer.
  ui().RightClick(*v.GetTable(), RowPoint(v, 2));
  EXPECT_EQ(TableSelection(v), (std::set<int>{0, 2}));
  ASSERT_EQ(owner_.Of(kNVMsgContextMenu).size(), 1u);
  EXPECT_EQ(owner_.Of(kNVMsgContextMenu)[0].value, 2);

  // Row 1 lies outside the selection, which is therefore replaced by that single row in both
  // views.
  ui().RightClick(*v.GetTable(), RowPoint(v, 1));
  EXPECT_EQ(TableSelection(v), (std::set<int>{1}));
  EXPECT_EQ(IconSelection(v), (std::set<int>{1}));

  // Below the last row: nothing is selected and the host hears -1.
  const TRect client = v.GetTable()->GetClientRect();
  // Four pixels above the bottom edge is free space only because three rows do not fill the table.
  // With many more rows in the world the click would hit one of them.
  ui().RightClick(*v.GetTable(), TPoint(40, client.bottom - 4));
  EXPECT_TRUE(TableSelection(v).empty());
  EXPECT_TRUE(IconSelection(v).empty());
  EXPECT_EQ(owner_.Of(kNVMsgContextMenu).back().value, -1);

  // In the icon view the same rule holds.
  v.SetView(NVIconView);
  // The click before left nothing selected, so this one has to select its own row in both views.
  ui().RightClick(*v.GetIconView(), IconPoint(v, 2));
  EXPECT_EQ(IconSelection(v), (std::set<int>{2}));
  EXPECT_EQ(TableSelection(v), (std::set<int>{2}));
  EXPECT_EQ(owner_.Of(kNVMsgContextMenu).back().value, 2);
}

TEST_F(NViewerWindowTest, TabAndEscapeInTheTableReachTheViewerAndItsHost) {
  OwnerRecorder host({WM_KEYDOWN, WM_KEYUP}, 600, 300);
  ASSERT_TRUE(host.Create());
  NViewer v(accessor_, &host, 120, 0, 0, 580, 280, kNViewerSingleSel, NVInstalled, nullptr, nullptr);
  ASSERT_TRUE(v.Create());
  v.Refresh(1);
  v.GetTable()->SetFocus();
  // Taken before any key is pressed. The exact step of one after the Down key thus also shows that
  // Tab and Escape did not move the selection.
  const int selected = v.GetTable()->GetSelectedRow();
  for (UINT key : {VK_TAB, VK_ESCAPE}) {
    host.sent.clear();
    ui().PressKey(key);
    ui().Pump();
    ASSERT_FALSE(host.Of(WM_KEYDOWN).empty()) << key;
    EXPECT_EQ(host.Of(WM_KEYDOWN)[0].word, key);
  }
  // Other keys stay with the table.
  host.sent.clear();
  ui().PressKey(VK_DOWN);
  ui().Pump();
  EXPECT_TRUE(host.Of(WM_KEYDOWN).empty());
  EXPECT_EQ(v.GetTable()->GetSelectedRow(), selected + 1);
  // The viewer's window lives inside the host's, so it is destroyed first.
  v.Destroy();
  host.Destroy();
}

TEST_F(NViewerWindowTest, DragAndDropModesAndAnswers) {
  // The library registers the drag-and-drop messages when it starts.
  CvACommonStartUp();
  NViewer& v = Printers();
  // The file and object modes are read from the table, the files flag from the icon view's window
  // style. NVDropNone sets both table modes to 0 and still expects the style. The value 9 comes
  // last, so the style set by the modes before it must really be taken off again.
  struct Mode {
    NVFileDrop mode;
    bool files;
    int fileMode;
    int objectMode;
  } modes[] = {{NVDropNone, true, 0, 0},
               {NVDropAll, true, 1, 1},
               {NVDropObject, true, 3, 3},
               {NVDropContainer, true, 2, 2},
               {static_cast<NVFileDrop>(9), false, 0, 0}};
  for (const Mode& m : modes) {
    v.AcceptDropFiles(m.mode);
    v.AcceptCvADragDrop(m.mode);
    EXPECT_EQ(v.GetTable()->GetDropMode(), m.fileMode) << m.mode;
    EXPECT_EQ(v.GetTable()->GetObjectDropMode(), m.objectMode) << m.mode;
    EXPECT_EQ((v.GetIconView()->Attr.ExStyle & WS_EX_ACCEPTFILES) != 0, m.files) << m.mode;
  }

  // The two records differ only in their second word, so any difference between their answers
  // comes from it.
  uint32_t printerRecord[2] = {0, 3};
  uint32_t otherRecord[2] = {0, 7};
  // The first record is answered 0 when the message word is -1 and 4 when it is 0. The second is
  // answered 5 whatever the word is.
  struct Answer {
    WPARAM word;
    uint32_t* record;
    LRESULT answer;
  } answers[] = {{static_cast<WPARAM>(-1), printerRecord, 0},
                 {static_cast<WPARAM>(-1), otherRecord, 5},
                 {0, printerRecord, 4},
                 {2, otherRecord, 5}};
  const UINT query = CvAGetDragDropMessage(kCLBM_QUERYDRAG);
  const UINT dropped = CvAGetDragDropMessage(kCLBM_DRAGDROPPED);
  // The message numbers are looked up at run time, and 0 would mean there is none. Stopping here
  // keeps the loop from sending message 0.
  ASSERT_NE(query, 0u);
  for (const Answer& a : answers) {
    const LPARAM record = reinterpret_cast<LPARAM>(a.record);
    EXPECT_EQ(v.SendMessage(query, a.word, record), a.answer);
    EXPECT_EQ(v.SendMessage(dropped, a.word, record), a.answer);
    // The icon view asks with a message of its own, and it must get the same answer as the table's
    // query and drop.
    EXPECT_EQ(v.SendMessage(kMsgIconViewQueryDrop, a.word, record), a.answer);
  }
  EXPECT_EQ(v.SendMessage(CvAGetDragDropMessage(kCLBM_STARTDRAG), 0, 0), 1);

  owner_.sent.clear();
  EXPECT_EQ(v.SendMessage(CvAGetDragDropMessage(kCLBM_FILES_DROPPED), 1, 0x1234), 1);
  EXPECT_EQ(v.SendMessage(kMsgIconViewFilesDropped, 2, 0x5678), 1);
  // The table's message and the icon view's are both passed on as the same host message, hence
  // two.
  EXPECT_EQ(owner_.Of(kNVMsgFilesDropped).size(), 2u);
  CvACommonShutDown();
}

// A job row dragged with the mouse from a job viewer onto a printer viewer: released on a
// printer's row in the table or on its icon in the icon view, the viewer tells its host which
// row took which job (1538); released on no row, nothing is told.
TEST_F(NViewerWindowTest, AJobDroppedOnAPrinterRowReachesTheHostFromEitherView) {
  CvACommonStartUp();
  // The host keeps what each drop carried: the record lives only while the drop is delivered.
  struct Drop {
    WPARAM row;
    NClubDragRecord record;
  };
  class Host : public OwnerRecorder {
   public:
    Host() : OwnerRecorder({}, 900, 500) {}
    LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
      if (msg == kNVMsgObjectDropped) drops.push_back({p1, *reinterpret_cast<const NClubDragRecord*>(p2)});
      return OwnerRecorder::WindowProc(msg, p1, p2);
    }
    std::vector<Drop> drops;
  } host;
  ASSERT_TRUE(host.Create());
  // Side by side, so the pointer is over one of them at a time.
  auto* jobs = new NViewer(accessor_, &host, 200, 0, 0, 440, 480, kNViewerSingleSel, NVJobs,
                           PrinterRef(u"Sample"), nullptr);
  // The job viewer takes x 0 to 439 and this one 450 to 889, so both fit in the 900 wide host
  // without overlapping.
  auto* printers = new NViewer(accessor_, &host, 201, 450, 0, 440, 480, kNViewerSingleSel, NVInstalled,
                               nullptr, nullptr);
  // Both viewers are made with new instead of Make, as they need this host and fixed places. They
  // are entered in the fixture's list by hand, before the first check that can leave the test.
  viewers_.push_back(jobs);
  viewers_.push_back(printers);
  ASSERT_TRUE(jobs->Create());
  ASSERT_TRUE(printers->Create());
  jobs->Refresh(1);
  printers->Refresh(1);
  ASSERT_EQ(jobs->GetCount(), 2);
  ASSERT_EQ(printers->GetCount(), 3);
  printers->AcceptCvADragDrop(NVDropObject);

  struct Case {
    const char* what;
    NViewState view;
    int row;        // the printer row released on; -1 empty space of the icon view
  } cases[] = {
      {"table row", NVTableView, 2},
      {"icon", NVIconView, 2},
      {"another icon", NVIconView, 0},
      {"empty space of the icon view", NVIconView, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The host serves all the cases, so drops of the case before would otherwise be counted again.
    host.drops.clear();
    printers->SetView(c.view);
    NClub& from = *jobs->GetTable();
    const TPoint press = from.GetCellRect(1, 1).Center();
    ASSERT_TRUE(ui().MouseDown(from, press));
    // The press alone does not start a drag. Moving 12 pixels with the button held does, and the
    // check after it makes sure that the later release is a drop and not the end of a click.
    ASSERT_TRUE(ui().MoveMouse(from, press + TPoint(0, 12), MK_LBUTTON));
    ASSERT_TRUE(from.IsDragging());
    // The cast is needed because the two views are of different classes, and the conditional needs
    // one type for both branches.
    TWindow* onto = c.view == NVIconView ? static_cast<TWindow*>(printers->GetIconView()) : printers->GetTable();
    TPoint at;
    if (c.view == NVTableView) {
      at = RowPoint(*printers, c.row);
    } else if (c.row >= 0) {
      at = IconPoint(*printers, c.row);
    } else {
      // Past the last column of icons.
      at = TPoint(printers->GetIconView()->GetClientRect().right - 5, 20);
      // Guards the case itself: if the icons ever reached this point, the release would be on a
      // printer and the case would no longer test empty space.
      ASSERT_EQ(printers->GetIconView()->GetIndexFromPoint(at), -1);
    }
    ASSERT_TRUE(ui().MoveMouse(*onto, at, MK_LBUTTON));
    ASSERT_TRUE(ui().MouseUp(*onto, at));
    if (c.row < 0) {
      EXPECT_TRUE(host.drops.empty());
      continue;
    }
    ASSERT_EQ(host.drops.size(), 1u);
    // Two rows are involved. The message word is the printer row released on, 2 in the first case,
    // while the record's row is the job row the drag began in, 1 in every case.
    EXPECT_EQ(static_cast<int>(host.drops[0].row), c.row);
    EXPECT_EQ(host.drops[0].record.kind, static_cast<uint32_t>(NVJobs));
    EXPECT_EQ(host.drops[0].record.source, jobs->GetTable());
    EXPECT_EQ(host.drops[0].record.row, 1);
  }
  // The viewers go before the host, which is a local object whose window contains theirs.
  Destroy(*printers);
  Destroy(*jobs);
  host.Destroy();
  CvACommonShutDown();
}

// The sample maker's extension on the search path, for the test's length.
class NViewerExtensionTest : public NViewerWindowTest {
 protected:
  // PATH is replaced, not extended, so the copied module is the only one the search can find
  // there. The process id in the directory name keeps test processes running at the same time
  // apart.
  NViewerExtensionTest() {
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    dir_ = fs::path(testing::TempDir()) / ("vesk-viewer-ext-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms(0755));
    fs::copy_file(VESK_SAMPLE_EXTENSION, dir_ / "sample.pc2", fs::copy_options::overwrite_existing);
    setenv("PATH", dir_.c_str(), 1);
    vesk::module::ForgetProbes();
    // The number of libraries before any viewer has loaded one. The tests measure loading and
    // unloading against it.
    loaded_ = LoadedLibraryCount();
  }
  ~NViewerExtensionTest() override {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // Only for a row whose extension has been set up, since it goes through item->extension. If the
  // module does not export the function, the text stays empty.
  static std::string Log(const ItemInfo* item) {
    auto log = reinterpret_cast<int (*)(char*, int)>(
        GetProcAddress(static_cast<HMODULE>(item->extension->module), "SampleSnapinLog"));
    char text[4096] = "";
    if (log != nullptr) log(text, sizeof text);
    return text;
  }
  // Answers -1 for a label that is not listed. Names are read into 64 characters, so a longer one
  // would come back cut and not match.
  static int RowOf(NViewer& v, const std::string& label) {
    for (int row = 0; row < v.GetCount(); ++row) {
      char name[64] = "";
      v.GetName(name, sizeof name, row);
      if (label == name) return row;
    }
    return -1;
  }
  std::string savedPath_;
  fs::path dir_;
  int loaded_ = 0;
};

TEST_F(NViewerExtensionTest, MakersExtensionAddsAMenuCommandAndAConfigurationProcedure) {
  NViewer& v = Printers();
  // The recorder returns this value to the viewer, so it has to be set before the extension is set
  // up. It comes back below as the menu's id.
  owner_.answer = 3001;  // the menu id the host hands out
  const int sample = RowOf(v, "Sample");
  ItemInfo* item = v.GetItemInfoPtr(sample);
  ASSERT_EQ(v.SetupSnapinDll(item, kSnapinKindPrinterRow), 0);
  ASSERT_NE(item->extension, nullptr);
  EXPECT_NE(item->extensionHandle, 0u);
  ASSERT_EQ(owner_.Of(kNVMsgAddMenu).size(), 1u);
  ASSERT_NE(item->menus, nullptr);
  EXPECT_STREQ(item->menus->text, "Sample Status");
  EXPECT_EQ(item->menus->menuId, 3001);
  EXPECT_NE(item->configProc, nullptr);
  // The extension gave no pictures: the row keeps the viewer's.
  EXPECT_EQ(item->printer.ownImages, 0);

  // Another maker's printer gets nothing, and the loaded module is not loaded twice.
  EXPECT_EQ(v.SetupSnapinDll(v.GetItemInfoPtr(RowOf(v, "Zeta")), kSnapinKindPrinterRow), -1);
  EXPECT_EQ(v.GetItemInfoPtr(RowOf(v, "Zeta"))->menus, nullptr);
  // One more than at the start: the module loaded for Sample is counted once, and asking for Zeta
  // adds nothing.
  EXPECT_EQ(LoadedLibraryCount(), loaded_ + 1);

  // The menu questions are about the selected rows, so Sample must be the only one selected,
  // whatever Refresh chose.
  v.DeselectAll();
  v.SelectItem(sample);
  EXPECT_EQ(v.SelectedHasMenuId(3001), 1);
  EXPECT_EQ(v.SelectedHasMenuId(3002), 0);
  EXPECT_EQ(v.CallMenuProc(nullptr, 3001, -1), 0);
  // An id that no selected row has answers -1 and calls nothing, while the id handed out by the
  // host answers 0.
  EXPECT_EQ(v.CallMenuProc(nullptr, 3002, -1), -1);
  char expected[64];
  // The handle appears in the log as eight hexadecimal digits; 77, for example, would read
  // 0000004D.
  std::snprintf(expected, sizeof expected, "menu %08X data 7", item->extensionHandle);
  EXPECT_NE(Log(item).find(expected), std::string::npos) << Log(item);
  item->configProc(nullptr, accessor_, item->extensionHandle, item->ref, nullptr, "Sample");
  EXPECT_NE(Log(item).find("configure"), std::string::npos);

  // A removed row says goodbye to its extension.
  const uint32_t handle = item->extensionHandle;
  // The module and the handle are copied out before the row is removed, because the item must not
  // be read after that.
  HMODULE module = static_cast<HMODULE>(item->extension->module);
  ASSERT_EQ(v.RemoveItem(sample), kNVOk);
  // The module is still loaded although its row is gone, so its log can be read. It is unloaded
  // only when the viewer is destroyed, after which these addresses are no longer valid.
  auto log = reinterpret_cast<int (*)(char*, int)>(GetProcAddress(module, "SampleSnapinLog"));
  char text[4096] = "";
  log(text, sizeof text);
  std::snprintf(expected, sizeof expected, "removed %08X", handle);
  EXPECT_NE(std::string(text).find(expected), std::string::npos) << text;

  // The viewer unloads what it loaded.
  Destroy(v);
  EXPECT_EQ(LoadedLibraryCount(), loaded_);
}

TEST_F(NViewerExtensionTest, JobViewGetsTheConfigurationProcedureButNoMenu) {
  NViewer& jobs = Make(NVJobs, PrinterRef(u"Sample"));
  jobs.Refresh(1);
  owner_.sent.clear();
  // A job view is set up as a whole, so no item is passed, and the handle and procedure are asked
  // of the viewer instead of a row.
  ASSERT_EQ(jobs.SetupSnapinDll(nullptr, kSnapinKindJobView), 0);
  EXPECT_NE(jobs.GetJobExtensionHandle(), 0u);
  EXPECT_NE(jobs.GetJobConfigProc(), nullptr);
  EXPECT_TRUE(owner_.Of(kNVMsgAddMenu).empty());
  // One more than the handle in use matches nothing, so the call is refused.
  EXPECT_EQ(jobs.SetupCustomConfig(jobs.GetJobExtensionHandle() + 1, jobs.GetJobConfigProc()), -1);
}

TEST_F(NViewerExtensionTest, MenuTextIsCutToFifteenCharacters) {
  NViewer& v = Printers();
  ItemInfo* item = v.GetItemInfoPtr(RowOf(v, "Sample"));
  ASSERT_EQ(v.SetupSnapinDll(item, kSnapinKindPrinterRow), 0);
  // The row's own handle and procedure are used again with a text of 24 characters. The fifteenth
  // is the n of "menu", which leaves "A very long men".
  ASSERT_EQ(v.SetupCustomMenu(item->extensionHandle, item->menus->proc, 1,
                              "A very long menu command"), 0);
  EXPECT_STREQ(item->menus->text, "A very long men");
  // A handle that belongs to no row is refused.
  EXPECT_EQ(v.SetupCustomMenu(item->extensionHandle + 99, item->menus->proc, 1, "x"), -1);
}

TEST_F(NViewerExtensionTest, ARowTakesTheExtensionsIconsOnlyAsAPair) {
  fs::copy_file(VESK_ONE_ICON_EXTENSION, dir_ / "lone.pc2", fs::copy_options::overwrite_existing);
  // The modules are swapped before the viewer exists, so the one with a single icon is the only
  // one it can find.
  fs::remove(dir_ / "sample.pc2");
  NViewer& v = Printers();
  ItemInfo* item = v.GetItemInfoPtr(RowOf(v, "Alpha"));
  // Both pictures are noted before the set-up, so the checks can show that neither was touched.
  const HICON normal = item->printer.normalIcon;
  const HICON byDefault = item->printer.defaultIcon;
  ASSERT_EQ(v.SetupSnapinDll(item, kSnapinKindPrinterRow), 0);
  // This handle shows that the extension did take the row. The unchanged pictures below are
  // therefore due to the missing second icon, not to a missing extension.
  EXPECT_EQ(item->extensionHandle, 77u);
  EXPECT_EQ(item->printer.ownImages, 0);
  EXPECT_EQ(item->printer.normalIcon, normal);
  EXPECT_EQ(item->printer.defaultIcon, byDefault);
}

}  // namespace
}  // namespace vesk::test

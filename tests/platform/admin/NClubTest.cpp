#include "admin/NClub.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "admin/CvAdmin.h"
#include "owl/Bitmap.h"
#include "owl/DC.h"
#include "owl/Module.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "win/FileDrop.h"

namespace {

// The table's parent: keeps the notifications and the registered messages it gets, and
// answers the registered ones with `answer`.
class Owner : public TWindow {
 public:
  Owner() : TWindow(nullptr, "owner") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 500;
    Attr.H = 300;
  }
  LRESULT EvCommand(UINT id, HWND, UINT code) override {
    notes.emplace_back(static_cast<int>(id), static_cast<int>(code));
    return 0;
  }
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
    if (msg >= 0xC000) {
      registered.push_back({msg, p1, p2});
      return answer;
    }
    return TWindow::WindowProc(msg, p1, p2);
  }
  int Count(int code) const {
    int n = 0;
    for (auto [id, c] : notes) n += id == 47 && c == code;
    return n;
  }
  struct Registered {
    UINT msg;
    WPARAM p1;
    LPARAM p2;
  };
  std::vector<std::pair<int, int>> notes;
  std::vector<Registered> registered;
  LRESULT answer = 0;
};

class NClubTest : public ::testing::Test {
 protected:
  NClub& Make(DWORD style = 0) {
    table_ = new NClub(&owner_, 47, 0, 0, 480, 200, 6);
    table_->Attr.Style |= WS_CHILD | WS_VISIBLE | style;
    for (int c = 0; c < 6; ++c) table_->SetColumnWidth(c, 80);
    for (int r = 0; r < 5; ++r) {
      table_->AddRow();
      table_->SetCellText(r, 1, ("row " + std::to_string(r)).c_str());
    }
    EXPECT_TRUE(owner_.Create());
    return *table_;
  }
  void TearDown() override { owner_.Destroy(); }
  // The middle of a row's second cell.
  TPoint RowPoint(int row) const { return table_->GetCellRect(row, 1).Center(); }

  owl::UiDriver ui_;
  Owner owner_;
  NClub* table_ = nullptr;
};

TEST_F(NClubTest, CellsHoldTextGrayTextAndPictures) {
  NClub& t = Make();
  TBitmap picture(16, 16, TColor::LtBlue);
  ASSERT_TRUE(t.SetCellText(2, 0, "7", NClubText::kGray));
  ASSERT_TRUE(t.SetCellBitmap(2, 0, picture));
  EXPECT_TRUE(t.IsCellGray(2, 0));
  EXPECT_FALSE(t.IsCellGray(1, 1));
  EXPECT_EQ(t.GetCellBitmap(2, 0), picture.GetHandle());
  EXPECT_FALSE(t.SetCellText(5, 0, "x"));   // no such row
  EXPECT_FALSE(t.SetCellText(0, 6, "x"));   // no such column
  EXPECT_EQ(t.GetCellText(9, 9), "");

  TRecordingDC dc;
  owl::PaintWindowOnly(t, dc);
  bool grayText = false;
  bool pictureDrawn = false;
  for (const TDrawRecord& r : dc.GetRecords()) {
    if (r.kind == TDrawRecord::Kind::Text && r.text == "7") grayText = r.color == TColor::Sys(COLOR_GRAYTEXT);
    if (r.kind == TDrawRecord::Kind::Bitmap) pictureDrawn = r.rect.left < t.GetColumnWidth(0);
  }
  EXPECT_TRUE(grayText);
  EXPECT_TRUE(pictureDrawn);

  // Replacing the picture and deleting rows.
  t.SetCellBitmap(2, 0, nullptr);
  EXPECT_EQ(t.GetCellBitmap(2, 0), nullptr);
  ASSERT_TRUE(t.DeleteRow(0));
  EXPECT_EQ(t.GetCellText(0, 1), "row 1");
  t.DeleteAllRows();
  EXPECT_EQ(t.GetRowCount(), 0);
}

// Rows drawn from the owner's records: read and painted through the source, and kept as
// ordinary rows from the first change of one of their cells on.
TEST_F(NClubTest, SourceRowsShowTheOwnersRecordsUntilACellIsSet) {
  NClub& t = Make();
  std::vector<std::string> records = {"first", "second", "third"};
  TBitmap picture(16, 16, TColor::LtBlue);
  t.SetCellSource([&](int row, int column, NClubCell& cell) {
    cell.text = records[static_cast<size_t>(row - 5)] + "/" + std::to_string(column);
    cell.gray = column == 2;
    if (column == 0) cell.bitmap = picture;
  });
  EXPECT_EQ(t.AddSourceRows(3), 5);
  EXPECT_EQ(t.GetRowCount(), 8);
  EXPECT_FALSE(t.IsSourceRow(4));
  EXPECT_TRUE(t.IsSourceRow(6));
  EXPECT_EQ(t.GetCellText(4, 1), "row 4");  // rows of their own are not asked
  EXPECT_EQ(t.GetCellText(6, 1), "second/1");
  EXPECT_TRUE(t.IsCellGray(6, 2));
  EXPECT_EQ(t.GetCellBitmap(7, 0), picture.GetHandle());
  EXPECT_EQ(t.GetCellText(6, 6), "");  // out of range stays out of range
  records[1] = "changed";
  EXPECT_EQ(t.GetCellText(6, 1), "changed/1");

  // Setting one cell keeps the others as the source gave them, and the record no longer counts.
  ASSERT_TRUE(t.SetCellText(6, 3, "own"));
  EXPECT_FALSE(t.IsSourceRow(6));
  records[1] = "later";
  EXPECT_EQ(t.GetCellText(6, 3), "own");
  EXPECT_EQ(t.GetCellText(6, 1), "changed/1");
  EXPECT_TRUE(t.IsCellGray(6, 2));

  t.MoveWindow(0, 0, 480, 400);
  TRecordingDC dc;
  owl::PaintWindowOnly(t, dc);
  EXPECT_NE(dc.FindText("third/1"), nullptr);
  EXPECT_NE(dc.FindText("own"), nullptr);
  EXPECT_EQ(dc.FindText("later/1"), nullptr);
}

TEST_F(NClubTest, SuspendedDrawingWaitsForTheLastResume) {
  NClub& t = Make();
  t.UpdateWindow();
  t.SuspendDrawing();
  t.SuspendDrawing();
  t.SetCellText(0, 0, "changed");
  t.AddRow();
  t.ResumeDrawing();
  EXPECT_FALSE(t.IsInvalid());
  t.ResumeDrawing();
  EXPECT_TRUE(t.IsInvalid());
}

TEST_F(NClubTest, MouseAndKeysSelectAndNotify) {
  NClub& t = Make();
  ASSERT_TRUE(ui_.Click(t, RowPoint(1)));
  EXPECT_EQ(t.GetSelectedRow(), 1);
  EXPECT_EQ(owner_.Count(kClubSelChange), 1);
  ui_.Click(t, RowPoint(1));  // the same row: no change, no notification
  EXPECT_EQ(owner_.Count(kClubSelChange), 1);
  ui_.Click(t, RowPoint(3));
  EXPECT_EQ(t.GetSelectedRows(), std::vector<int>{3});  // single selection replaces
  ui_.PressKey(VK_DOWN);
  EXPECT_EQ(t.GetSelectedRow(), 4);
  ui_.PressKey(VK_DOWN);  // already the last row
  EXPECT_EQ(t.GetSelectedRow(), 4);
  ui_.PressKey(VK_HOME);
  EXPECT_EQ(t.GetSelectedRow(), 0);
  EXPECT_EQ(owner_.Count(kClubSelChange), 4);

  ui_.DoubleClick(t, RowPoint(2));
  EXPECT_EQ(owner_.Count(kClubDoubleClick), 1);
  ui_.RightClick(t, RowPoint(4));
  EXPECT_EQ(owner_.Count(kClubRightButton), 1);
  EXPECT_EQ(t.GetSelectedRow(), 4);  // the right button selects the row it is on
}

TEST_F(NClubTest, MultipleSelectionAddsWithControl) {
  NClub& t = Make(LBS_MULTIPLESEL);
  ui_.Click(t, RowPoint(0));
  ui_.Click(t, RowPoint(2), MK_CONTROL);
  ui_.Click(t, RowPoint(4), MK_CONTROL);
  EXPECT_EQ(t.GetSelectedRows(), (std::vector<int>{0, 2, 4}));
  ui_.Click(t, RowPoint(2), MK_CONTROL);  // toggles off
  EXPECT_EQ(t.GetSelectedRows(), (std::vector<int>{0, 4}));
  t.SelectRow(1);  // by program: added, nobody told
  EXPECT_EQ(t.GetSelectedRows(), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(owner_.Count(kClubSelChange), 4);
  t.ClearSelection();
  EXPECT_EQ(t.GetSelectedRow(), -1);
}

// The UI driver picks rows as a person does: it scrolls the row into view and clicks it,
// so the parent hears the same notifications; rows are found by the text of any shown cell.
TEST_F(NClubTest, DriverSelectsRowsByNumberAndTextWithAClick) {
  NClub& t = Make(LBS_MULTIPLESEL);
  for (int r = 5; r < 30; ++r) {
    t.AddRow();
    t.SetCellText(r, 1, ("row " + std::to_string(r)).c_str());
  }
  t.SetCellText(3, 4, "spare");
  ASSERT_GT(t.GetRowCount() * t.GetRowHeight(), t.GetClientRect().Height());  // needs scrolling

  ASSERT_TRUE(ui_.SelectRow(t, 27));
  EXPECT_EQ(t.GetSelectedRows(), std::vector<int>{27});
  EXPECT_TRUE(t.GetClientRect().Contains(t.GetCellRect(27, 1).Center()));  // scrolled into view
  ASSERT_TRUE(ui_.SelectRow(t, 0, MK_CONTROL));
  EXPECT_EQ(t.GetSelectedRows(), (std::vector<int>{0, 27}));
  EXPECT_EQ(owner_.Count(kClubSelChange), 2);
  EXPECT_FALSE(ui_.SelectRow(t, 30));
  EXPECT_FALSE(ui_.SelectRow(t, -1));

  EXPECT_EQ(ui_.FindRow(t, "row 12"), 12);
  EXPECT_EQ(ui_.FindRow(t, "spare"), 3);
  EXPECT_EQ(ui_.FindRow(t, "row"), -1);  // whole texts only
  t.HideColumn(4);
  EXPECT_EQ(ui_.FindRow(t, "spare"), -1);  // a hidden column shows nothing

  ASSERT_TRUE(ui_.DoubleClickRow(t, 29));
  EXPECT_EQ(owner_.Count(kClubDoubleClick), 1);
}

TEST_F(NClubTest, LockedFirstColumnStaysAndCannotBeHidden) {
  NClub& t = Make();
  t.EnableColumnMenu("Hide Column");
  t.LockFirstColumn(2);
  t.SetHorizontalOffset(50);
  EXPECT_EQ(t.GetCellRect(0, 0).left, 0);
  EXPECT_EQ(t.GetCellRect(0, 1).left, 80 - 50);
  // Column 1 scrolled under the locked column: the locked one is what the mouse meets.
  EXPECT_EQ(t.ColumnFromPoint(TPoint(40, 40)), 0);
  EXPECT_EQ(t.ColumnFromPoint(TPoint(90, 40)), 1);

  // The column menu on a title hides that column, never the locked one.
  ui_.RightClick(t, TPoint(20, t.GetHeaderHeight() / 2));
  EXPECT_FALSE(t.IsColumnHidden(0));
  ui_.RightClick(t, TPoint(t.GetCellRect(0, 2).Center().x, t.GetHeaderHeight() / 2));
  EXPECT_TRUE(t.IsColumnHidden(2));
  EXPECT_EQ(t.GetCellRect(0, 3).left, 80 + 80 - 50);  // hidden columns take no room
  EXPECT_EQ(owner_.Count(kClubRightButton), 0);       // titles are not rows

  // Without a menu text the right button on a title does nothing.
  t.EnableColumnMenu(nullptr);
  ui_.RightClick(t, TPoint(t.GetCellRect(0, 3).Center().x, t.GetHeaderHeight() / 2));
  EXPECT_FALSE(t.IsColumnHidden(3));
}

TEST_F(NClubTest, DragStartsAfterFourPixelsWhenTheParentAgrees) {
  NClub& t = Make();
  const UINT startDrag = CvARegisterDragDropMessage(kCLBM_STARTDRAG);
  const TPoint from = RowPoint(2);
  owner_.answer = 1;
  ui_.MouseDown(t, from);
  ui_.MoveMouse(t, from.Offset(3, 0), MK_LBUTTON);
  EXPECT_TRUE(owner_.registered.empty());
  ui_.MoveMouse(t, from.Offset(4, 0), MK_LBUTTON);
  ASSERT_EQ(owner_.registered.size(), 1u);
  EXPECT_EQ(owner_.registered[0].msg, startDrag);
  EXPECT_EQ(owner_.registered[0].p1, 2u);
  EXPECT_TRUE(t.IsDragging());
  ui_.MouseUp(t, from.Offset(4, 0));
  EXPECT_FALSE(t.IsDragging());
  EXPECT_EQ(TWindow::GetCapture(), nullptr);

  // A parent that says no: no drag.
  owner_.answer = 0;
  ui_.MouseDown(t, from);
  ui_.MoveMouse(t, from.Offset(0, 6), MK_LBUTTON);
  EXPECT_FALSE(t.IsDragging());
  ui_.MouseUp(t, from.Offset(0, 6));
}

TEST_F(NClubTest, FileAndObjectDropsReachTheParent) {
  NClub& t = Make();
  const int openBefore = OpenFileDropCount();

  // Files while the table takes none: finished here, the parent hears nothing.
  HDROP refused = CreateFileDrop({"/tmp/a.txt"}, POINT{10, 40});
  t.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(refused), 0);
  EXPECT_TRUE(owner_.registered.empty());
  EXPECT_EQ(OpenFileDropCount(), openBefore);

  t.AcceptFiles(true);
  EXPECT_TRUE(AcceptsDroppedFiles(t.GetHandle()));
  HDROP drop = CreateFileDrop({"/tmp/a.txt", "/tmp/b.txt"}, POINT{10, 40});
  t.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  ASSERT_EQ(owner_.registered.size(), 1u);
  EXPECT_EQ(owner_.registered[0].msg, CvARegisterDragDropMessage(kCLBM_FILES_DROPPED));
  EXPECT_EQ(owner_.registered[0].p1, reinterpret_cast<WPARAM>(drop));
  DragFinish(drop);  // the parent's to finish

  // Objects from the administration tool: refused in mode 0, passed on with the row else.
  const UINT query = CvARegisterDragDropMessage(kMSG_QUERYDROP);
  const UINT dropObject = CvARegisterDragDropMessage(kMSG_DROPOBJECT);
  const TPoint onRow3 = RowPoint(3);
  const WPARAM at = MAKEWPARAM(static_cast<WORD>(onRow3.x), static_cast<WORD>(onRow3.y));
  owner_.registered.clear();
  owner_.answer = 4;
  EXPECT_EQ(t.SendMessage(query, at, 0x1234), 0);
  EXPECT_TRUE(owner_.registered.empty());
  t.SetObjectDropMode(1);
  EXPECT_EQ(t.SendMessage(query, at, 0x1234), 4);
  t.SendMessage(dropObject, MAKEWPARAM(5, 2), 0x99);  // over the titles: no row
  ASSERT_EQ(owner_.registered.size(), 2u);
  EXPECT_EQ(owner_.registered[0].msg, CvARegisterDragDropMessage(kCLBM_QUERYDRAG));
  EXPECT_EQ(owner_.registered[0].p1, 3u);
  EXPECT_EQ(owner_.registered[0].p2, 0x1234);
  EXPECT_EQ(owner_.registered[1].msg, CvARegisterDragDropMessage(kCLBM_DRAGDROPPED));
  EXPECT_EQ(static_cast<intptr_t>(owner_.registered[1].p1), -1);
}

TEST_F(NClubTest, ColumnTitlesComeFromTheModuleByTheTablesId) {
  static const VeskResString kStrings[] = {{4700, "Type"}, {4701, "Name"}, {4703, "Description"}};
  static const VeskResourceTable kTable = {kVeskResourceMagic, kVeskResourceVersion, "T.DLL",
                                           kStrings, 3, nullptr, 0, nullptr, 0};
  TModule module("T.DLL", &kTable);
  auto* t = new NClub(&owner_, 47, 0, 0, 400, 100, 6, &module);
  t->SetColumnTitle(2, "kept");
  EXPECT_EQ(t->LoadColumnTitles(), 3);
  EXPECT_EQ(t->GetColumnTitle(0), "Type");
  EXPECT_EQ(t->GetColumnTitle(1), "Name");
  EXPECT_EQ(t->GetColumnTitle(2), "kept");  // no string 4702
  EXPECT_EQ(t->GetColumnTitle(3), "Description");
  EXPECT_EQ(t->GetColumnTitle(6), "");
}

}  // namespace

/*
 * Drives an icon view through its items, layout, keys, mouse drags and two kinds of drop, of files
 * and of objects. Make has to run first, as it creates the windows and fills the view; given
 * items, it also sizes the view so that a column holds three rows, which Cell and the row numbers
 * in the tests build on. What the view tells its owner collects in owner_, whose answer field a
 * test sets to steer object drops. Failed allocations come from the fault injector.
 */
#include "controls/NIconView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnerRecorder.h"
#include "admin/CvAdmin.h"
#include "owl/DC.h"
#include "owl/Icon.h"
#include "owl/Render.h"
#include "runtime/FaultInjector.h"
#include "support/ui/UiTest.h"

using vesk::test::OwnerRecorder;

namespace {

class NIconViewTest : public vesk::test::UiTest {
 protected:
  NIconViewTest()
      : owner_({WM_COMMAND, kMsgIconViewRButtonDown, kMsgIconViewRButtonUp, kMsgIconViewFilesDropped,
                kMsgIconViewQueryDrop, kMsgIconViewStartDrag, kMsgIconViewObjectDropped}) {}
  ~NIconViewTest() override {
    owner_.Destroy();
    // Drops any fault still waiting, which could otherwise hit an allocation in a later test.
    vesk::TheFaults().Clear();
  }
  // A view 2 + 3 rows high (whatever the caption height), with `n` items "item0"...
  NIconView& Make(int n, uint32_t flags = 0) {
    view_ = new NIconView(&owner_, 60, 0, 0, 390, 250, flags, nullptr);
    EXPECT_TRUE(owner_.Create());
    for (int i = 0; i < n; ++i) view_->AddItem(("item" + std::to_string(i)).c_str(), &icon_, 100 + i, -1);
    // Three row heights and 4 pixels more, taken from the view itself, so a column holds three
    // rows whatever the font. With n = 0 the view keeps its height of 250, and a test that needs
    // three rows resizes it after adding items.
    if (n > 0) view_->MoveWindow(0, 0, 390, 4 + 3 * view_->GetRowHeight());
    return *view_;
  }
  std::string Caption(int row) {
    char buffer[64] = {};
    view_->GetItemInfo(row, buffer, nullptr);
    return buffer;
  }
  // A client point inside the cell of column `c`, row `r` (from the top left of the rows).
  TPoint Cell(int c, int r, int dx = 5, int dy = 5) {
    // Item 0's rectangle anchors the grid. Cell(1, 2) is one column width and two row heights from
    // its corner, plus the default 5 pixels each way, which lands in row 1 * 3 + 2 = 5.
    TRect first = view_->GetItemRect(0);
    return TPoint(first.left + c * view_->GetColumnWidth() + dx, first.top + r * view_->GetRowHeight() + dy);
  }
  // SetDragCursor takes screen coordinates, hence the conversion. The drop tests send their drag
  // messages without a point, so the cursor must be placed here before each message that depends
  // on a position.
  void DragCursorAt(const TPoint& client) { NIconView::SetDragCursor(view_->ClientToScreen(client)); }
  // The object-drag messages are found by name at run time, so their numbers cannot be written as
  // constants in the tests.
  static UINT Registered(const char* name) { return CvAGetDragDropMessage(name); }

  vesk::test::ResourceModuleScope resources_;
  OwnerRecorder owner_;
  NIconView* view_ = nullptr;
  // Both icons are 32 by 32, which is the 32 in the expected widths, heights and positions.
  TIcon icon_{TBitmap(32, 32, TColor::LtBlue)};
  TIcon overlay_{TBitmap(32, 32, TColor::LtRed)};
};

TEST_F(NIconViewTest, ColumnsWidenForTheWidestCaptionOnly) {
  NIconView& v = Make(0);
  EXPECT_EQ(v.GetColumnWidth(), 0);
  EXPECT_EQ(v.AddItem("a", &icon_, 1, -1), 0);
  EXPECT_EQ(v.GetColumnWidth(), 32 + 3);  // at least the icon width and 3
  TClientDC dc(owner_);
  dc.SelectObject(v.GetEffectiveFont());
  const char* wide = "a caption much wider than an icon";
  const TSize extent = dc.GetTextExtent(wide);
  // The 13 is made up of the 10 pixels above the icon and the 3 between icon and caption, the same
  // distances the overlay test checks in the drawing.
  EXPECT_EQ(v.GetRowHeight(), 32 + extent.cy + 13);
  EXPECT_EQ(v.GetItemHeight(), v.GetRowHeight());
  EXPECT_EQ(v.AddItem(wide, &icon_, 2, -1), 1);
  EXPECT_EQ(v.GetColumnWidth(), extent.cx);
  // Place 0 inserts at the front, so the rows are now "narrow", "a" and the wide one, and the
  // column keeps the widest caption's width.
  v.AddItem("narrow", &icon_, 3, 0);
  EXPECT_EQ(v.GetColumnWidth(), extent.cx);
  EXPECT_EQ(Caption(0), "narrow");
  EXPECT_EQ(v.RowRect(2).Width(), extent.cx);
}

// Rows of the item source are drawn, measured and read from the owner's texts until one of
// their values is set; then the row keeps a record of its own.
TEST_F(NIconViewTest, SourceRowsComeFromTheOwnerUntilTheirOwnValuesAreSet) {
  NIconView& v = Make(0);
  EXPECT_EQ(v.AddSourceItems(2), kIconViewBadRow);  // no source yet
  std::vector<std::string> captions = {"alpha", "a caption much wider than an icon", "gamma"};
  // The source hands out pointers into captions and to the icons, not copies. That is why a later
  // change to captions shows at once in a row that has no record of its own.
  v.SetItemSource([&](int row, const char** caption, TIcon** icon) {
    *caption = captions[static_cast<size_t>(row)].c_str();
    *icon = row == 1 ? &overlay_ : &icon_;
  });
  // AddSourceItems answers 0 for success, while AddItem answers the new row: 3, after the source
  // rows 0 to 2.
  ASSERT_EQ(v.AddSourceItems(3), 0);
  EXPECT_EQ(v.AddItem("own", &icon_, 7, -1), 3);
  ASSERT_EQ(v.GetCount(), 4);
  TClientDC dc(owner_);
  dc.SelectObject(v.GetEffectiveFont());
  EXPECT_EQ(v.GetColumnWidth(), dc.GetTextExtent(captions[1].c_str()).cx);
  v.MoveWindow(0, 0, 390, 4 + 3 * v.GetRowHeight());
  {
    TRecordingDC paint;
    owl::PaintWindowOnly(v, paint);
    const TDrawRecord* gamma = paint.FindText("gamma");
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(v.RowRect(2).Contains(gamma->rect.TopLeft()));
    EXPECT_NE(paint.FindText("own"), nullptr);
  }
  TIcon* icon = nullptr;
  char buffer[64] = {};
  // Starts at 9 so that the 0 read from a source row must have been written by GetItemHandle.
  uint32_t handle = 9;
  EXPECT_EQ(v.GetItemInfo(1, buffer, &icon), 0);
  EXPECT_STREQ(buffer, captions[1].c_str());
  EXPECT_EQ(icon, &overlay_);
  EXPECT_EQ(v.GetItemHandle(0, &handle), 0);
  EXPECT_EQ(handle, 0u);
  captions[0] = "beta";  // read where the owner keeps it
  EXPECT_EQ(Caption(0), "beta");

  EXPECT_EQ(v.SetItemInfo(0, "set", nullptr), 0);
  // Setting just the handle is enough to give row 2 its own record, and that record takes the
  // caption of this moment. So "gamma" survives the change to captions[2] on the next line.
  EXPECT_EQ(v.SetItemHandle(2, 5), 0);
  captions[0] = captions[2] = "changed";
  EXPECT_EQ(Caption(0), "set");
  EXPECT_EQ(Caption(2), "gamma");
  EXPECT_EQ(v.GetItemHandle(2, &handle), 0);
  EXPECT_EQ(handle, 5u);
  // The answer is the row's new place. Its caption moves along: place 3 now shows captions[1], the
  // text of the source row it came from.
  EXPECT_EQ(v.ReorderItem(1, 3), 3);
  EXPECT_EQ(Caption(3), captions[1]);
  // Removing the items keeps the source, so AddSourceItems works again without a new SetItemSource
  // and row 0 asks for captions[0] afresh.
  v.RemoveAllItems();
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_EQ(v.AddSourceItems(1), 0);
  EXPECT_EQ(Caption(0), "changed");

  // A row that takes its own record before the view is laid out (hidden, it lays out only
  // when asked) still counts its caption.
  NIconView fresh(&owner_, 62, 0, 0, 390, 250, 0, nullptr);
  fresh.Create();
  fresh.ShowWindow(SW_HIDE);
  fresh.SetItemSource([&](int row, const char** caption, TIcon** icon) {
    *caption = row == 1 ? "a caption much wider than an icon" : "a";
    *icon = &icon_;
  });
  ASSERT_EQ(fresh.AddSourceItems(2), 0);
  EXPECT_EQ(fresh.SetItemHandle(1, 3), 0);
  EXPECT_EQ(fresh.GetColumnWidth(), dc.GetTextExtent("a caption much wider than an icon").cx);
  // fresh is a local object, so its window is destroyed here, before the object itself goes at the
  // end of the test.
  fresh.Destroy();
}

TEST_F(NIconViewTest, RowUnderAPointRunsDownEachColumn) {
  NIconView& v = Make(7);  // three rows a column: 0 1 2 | 3 4 5 | 6
  const int h = v.GetRowHeight(), w = v.GetColumnWidth();
  // A cell reaches from its corner to (w - 1, h - 1), so the pixel at w - 1 and h - 1 still
  // belongs to row 0. Rows count down a column first: column 2, row 0 is 2 * 3 = 6, and the cell
  // below it would be 7, which seven items do not fill, so it gives -1.
  struct Case {
    TPoint p;
    int row;
  } cases[] = {
      {Cell(0, 0, 0, 0), 0},     {Cell(0, 0, w - 1, h - 1), 0}, {Cell(0, 1, 0, 0), 1},
      {Cell(1, 0, 0, 0), 3},     {Cell(0, 2), 2},               {Cell(1, 2), 5},
      {Cell(2, 0), 6},           {Cell(2, 1), -1},  // past the last item
      {Cell(0, 3), -1},          // below the whole rows
      {Cell(0, 0, -1, 5), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(v.GetIndexFromPoint(c.p), c.row) << c.p.x << "," << c.p.y;
  // Drawing lays the cells out the same way.
  EXPECT_EQ(v.RowRect(4).TopLeft(), Cell(1, 1, 0, 0));
  TRecordingDC dc;
  owl::PaintWindowOnly(v, dc);
  const TDrawRecord* five = dc.FindText("item5");
  ASSERT_NE(five, nullptr);
  EXPECT_TRUE(v.RowRect(5).Contains(five->rect.TopLeft()));
}

TEST_F(NIconViewTest, ItemOperationsReportTheirStatus) {
  NIconView& v = Make(3);
  TIcon* got = nullptr;
  char buffer[32];
  uint32_t handle = 0;
  // The calls run in order while the array is being built, and the loop just compares their
  // results. The last entry succeeds and changes row 1's handle, which the checks below read back
  // and then follow through the reordering.
  struct Case {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"set both null", v.SetItemInfo(0, nullptr, nullptr), kIconViewBothNull},
      {"set bad row", v.SetItemInfo(3, "x", nullptr), kIconViewBadRow},
      {"set negative row", v.SetItemInfo(-1, nullptr, &overlay_), kIconViewBadRow},
      {"get both null", v.GetItemInfo(0, nullptr, nullptr), kIconViewBothNull},
      {"get bad row", v.GetItemInfo(9, buffer, &got), kIconViewBadRow},
      {"handle bad row", v.GetItemHandle(3, &handle), kIconViewBadRow},
      {"set handle bad row", v.SetItemHandle(-2, 1), kIconViewBadRow},
      {"remove bad row", v.RemoveItem(3), kIconViewBadRow},
      {"reorder bad row", v.ReorderItem(5, 0), kIconViewBadRow},
      {"set handle", v.SetItemHandle(1, 0xFFFFFFFFu), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(v.GetItemHandle(1, &handle), 0);
  EXPECT_EQ(handle, 0xFFFFFFFFu);

  // Out of memory: nothing added (the record and its caption are one block), an old
  // caption kept.
  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  EXPECT_EQ(v.AddItem("x", &icon_, 1, -1), kIconViewNoMemory);
  EXPECT_EQ(v.GetCount(), 3);
  EXPECT_EQ(v.AddItem("x", &icon_, 1, 9), kIconViewBadRow);
  // Its window is never created, and AddItem refuses it with the same status as a bad row.
  NIconView windowless(&owner_, 61, 0, 0, 10, 10, 0, nullptr);
  EXPECT_EQ(windowless.AddItem("x", &icon_, 1, -1), kIconViewBadRow);
  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  EXPECT_EQ(v.SetItemInfo(0, "new", nullptr), kIconViewNoMemory);
  EXPECT_EQ(Caption(0), "item0");
  // The fault was used up by the call before, so the same caption now goes in, together with the
  // icon.
  EXPECT_EQ(v.SetItemInfo(0, "new", &overlay_), 0);
  EXPECT_EQ(v.GetItemInfo(0, buffer, &got), 0);
  EXPECT_STREQ(buffer, "new");
  EXPECT_EQ(got, &overlay_);

  // Reordering keeps caption, icon and handle.
  EXPECT_EQ(v.ReorderItem(1, 0), 0);
  EXPECT_EQ(Caption(0), "item1");
  EXPECT_EQ(v.GetItemHandle(0, &handle), 0);
  EXPECT_EQ(handle, 0xFFFFFFFFu);
  EXPECT_EQ(Caption(1), "new");
  EXPECT_EQ(v.RemoveItem(0), 0);
  EXPECT_EQ(v.GetCount(), 2);
  v.RemoveAllItems();
  EXPECT_EQ(v.GetCount(), 0);
}

TEST_F(NIconViewTest, SortedViewsOrderByCaptionAndTheOverlayCoversOneRow) {
  NIconView& v = Make(0, kIconViewSorted);
  // In a sorted view the -1 does not append: the caption decides the place.
  for (const char* c : {"pear", "apple", "zucchini", "melon"}) v.AddItem(c, &icon_, 0, -1);
  std::vector<std::string> order;
  for (int i = 0; i < v.GetCount(); ++i) order.push_back(Caption(i));
  EXPECT_EQ(order, (std::vector<std::string>{"apple", "melon", "pear", "zucchini"}));

  // Success answers the row itself; row 2 is "pear" in the sorted order.
  EXPECT_EQ(v.SetIconMask(2, &overlay_), 2);
  TRecordingDC dc;
  owl::PaintWindowOnly(v, dc);
  // Each icon centred in its cell 10 pixels down, the overlay on the same place; the
  // caption 3 pixels below the icon.
  std::vector<TRect> icons;
  for (const TDrawRecord& r : dc.GetRecords()) {
    if (r.kind == TDrawRecord::Kind::Icon) icons.push_back(r.rect);
  }
  // Four items and one overlay make five icon records. The overlay is drawn right after the icon
  // it covers, so records 2 and 3 both belong to row 2.
  ASSERT_EQ(icons.size(), 5u);
  const TRect cell = v.RowRect(2);
  EXPECT_EQ(icons[2].TopLeft(), TPoint(cell.left + (cell.Width() - 32) / 2, cell.top + 10));
  EXPECT_EQ(icons[3], icons[2]);
  const TDrawRecord* caption = dc.FindText("pear");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->rect.top, cell.top + 10 + 32 + 3);
  // One pixel of slack allows for the halves lost when widths are divided by 2.
  EXPECT_NEAR(caption->rect.left + caption->rect.Width() / 2, cell.left + cell.Width() / 2, 1);
  EXPECT_EQ(v.SetIconMask(-1, &overlay_), -1);
  EXPECT_EQ(v.SetIconMask(1, nullptr), -1);
  EXPECT_EQ(v.SetIconMask(7, &overlay_), -1);
  // After the refused calls the overlay set on row 2 is gone too; the old one does not stay in
  // place.
  EXPECT_EQ(v.GetOverlayRow(), -1);
}

TEST_F(NIconViewTest, KeysMoveTheSelectionAndEnterIsADoubleClick) {
  NIconView& v = Make(3);
  v.SetFocus();
  // Left with nothing selected does not pick an item, whereas right picks the first one.
  ui().PressKey(VK_LEFT);
  EXPECT_EQ(v.GetSelIndex(), -1);
  ui().PressKey(VK_RIGHT);  // none selected: the first
  EXPECT_EQ(v.GetSelIndex(), 0);
  ui().PressKey(VK_DOWN);
  ui().PressKey(VK_RIGHT);
  ui().PressKey(VK_RIGHT);  // on the last row: nothing
  // From row 0, down and right lead to 1 and 2, and the second right stays at 2, the last of three
  // rows.
  EXPECT_EQ(v.GetSelIndex(), 2);
  ui().PressKey(VK_UP);
  EXPECT_EQ(v.GetSelIndex(), 1);
  owner_.sent.clear();
  ui().Pump();
  ui().PressKey(VK_RETURN);
  const auto commands = owner_.Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // This is the usual WM_COMMAND layout: the view's id 60 in the low half of word, the
  // notification code in the high half, the window handle in value.
  EXPECT_EQ(commands[0].word, MAKEWPARAM(60, LBN_DBLCLK));
  EXPECT_EQ(commands[0].value, reinterpret_cast<LPARAM>(v.GetHandle()));
  // The arrow moves were posted, one each.
  owner_.sent.clear();
  ui().PressKey(VK_LEFT);
  // The notification is posted, so the owner has it only once the queue has been pumped.
  ui().Pump();
  ASSERT_EQ(owner_.Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(owner_.Of(WM_COMMAND)[0].word, MAKEWPARAM(60, LBN_SELCHANGE));
}

TEST_F(NIconViewTest, AFourPixelMoveStartsADragAndAThreePixelOneDoesNot) {
  NIconView& v = Make(5);
  const TPoint press = Cell(1, 1, 10, 10);  // row 4
  // Each axis is measured by itself: (-3, 3) is more than 4 pixels in a straight line, yet starts
  // nothing because neither axis reaches 4.
  for (TPoint move : {TPoint(3, 0), TPoint(-3, 3), TPoint(0, -3)}) {
    ui().MouseDown(v, press);
    ui().MoveMouse(v, press + move, MK_LBUTTON);
    EXPECT_TRUE(owner_.Of(kMsgIconViewStartDrag).empty());
    EXPECT_EQ(TWindow::GetCapture(), v.GetHandle());
    ui().MouseUp(v, press + move);
    EXPECT_EQ(TWindow::GetCapture(), nullptr);
  }
  for (TPoint move : {TPoint(4, 0), TPoint(0, -4)}) {
    owner_.sent.clear();
    ui().MouseDown(v, press);
    EXPECT_EQ(v.GetSelIndex(), 4);
    ui().MoveMouse(v, press + move, MK_LBUTTON);
    ASSERT_EQ(owner_.Of(kMsgIconViewStartDrag).size(), 1u);
    EXPECT_EQ(owner_.Of(kMsgIconViewStartDrag)[0].word, 4u);
    // Starting the drag gives up the mouse capture at once, without waiting for the button to come
    // up.
    EXPECT_EQ(TWindow::GetCapture(), nullptr);
    ui().MoveMouse(v, press + move + move, MK_LBUTTON);  // once per press
    EXPECT_EQ(owner_.Of(kMsgIconViewStartDrag).size(), 1u);
    ui().MouseUp(v, press);
  }
  // A press off the items starts nothing.
  owner_.sent.clear();
  // Column 2, row 1 would be item 7 of five, so the press hits empty space and even a move of 25
  // pixels each way sends no message.
  ui().MouseDown(v, Cell(2, 1));
  ui().MoveMouse(v, Cell(2, 1, 30, 30), MK_LBUTTON);
  EXPECT_TRUE(owner_.Of(kMsgIconViewStartDrag).empty());
  ui().MouseUp(v, Cell(2, 1));
  // Right button down and up.
  ui().RightClick(v, Cell(0, 0));
  EXPECT_EQ(owner_.Of(kMsgIconViewRButtonDown).size(), 1u);
  EXPECT_EQ(owner_.Of(kMsgIconViewRButtonUp).size(), 1u);
}

TEST_F(NIconViewTest, FileDropsFollowTheModeAndOutlineTheTarget) {
  NIconView& v = Make(4);
  // With four items, column 1, row 0 is row 3, and column 2 is empty.
  const TPoint onRow = Cell(1, 0), offRows = Cell(2, 2);
  // Each mode is asked twice, on a row and off the rows. NVDropObject is the one that tells them
  // apart, and the unknown value 9 refuses both like NVDropNone.
  struct Query {
    NVFileDrop mode;
    LRESULT onRow, offRows;
  } queries[] = {{NVDropNone, 0, 0},
                 {NVDropAll, 1, 1},
                 {NVDropObject, 1, 0},
                 {NVDropContainer, 1, 1},
                 {static_cast<NVFileDrop>(9), 0, 0}};
  for (const Query& q : queries) {
    v.AcceptDropFiles(q.mode);
    DragCursorAt(onRow);
    EXPECT_EQ(v.SendMessage(WM_QUERYDROPOBJECT), q.onRow) << q.mode;
    DragCursorAt(offRows);
    EXPECT_EQ(v.SendMessage(WM_QUERYDROPOBJECT), q.offRows) << q.mode;
  }
  EXPECT_EQ(v.GetExStyle() & WS_EX_ACCEPTFILES, 0u);
  v.AcceptDropFiles(NVDropAll);
  EXPECT_NE(v.GetExStyle() & WS_EX_ACCEPTFILES, 0u);

  // "all": the row under the cursor, off the rows the whole view.
  EXPECT_EQ(v.SendMessage(WM_DRAGSELECT, 1), 1);
  DragCursorAt(onRow);
  EXPECT_EQ(v.SendMessage(WM_DRAGMOVE), 1);
  ASSERT_TRUE(v.GetOutline()->IsShown());
  EXPECT_EQ(v.GetOutline()->GetRect(), v.RowRect(3));
  DragCursorAt(offRows);
  // WM_DRAGLOOP moves the outline just as WM_DRAGMOVE does.
  EXPECT_EQ(v.SendMessage(WM_DRAGLOOP), 1);
  EXPECT_EQ(v.GetOutline()->GetRect(), v.GetClientRect());
  EXPECT_EQ(v.SendMessage(WM_DRAGSELECT, 0), 1);
  EXPECT_FALSE(v.GetOutline()->IsShown());
  // "object": only rows.
  v.AcceptDropFiles(NVDropObject);
  // The cursor is still off the rows, where object mode refuses the drag and shows no outline.
  EXPECT_EQ(v.SendMessage(WM_DRAGMOVE), 0);
  EXPECT_FALSE(v.GetOutline()->IsShown());
  // The drop: outline hidden, the owner told the row and the drop handle.
  DragCursorAt(onRow);
  v.SendMessage(WM_DRAGMOVE);
  EXPECT_TRUE(v.GetOutline()->IsShown());
  v.SendMessage(WM_DROPFILES, 0xD0);
  EXPECT_FALSE(v.GetOutline()->IsShown());
  ASSERT_EQ(owner_.Of(kMsgIconViewFilesDropped).size(), 1u);
  EXPECT_EQ(owner_.Of(kMsgIconViewFilesDropped)[0].word, 3u);
  EXPECT_EQ(owner_.Of(kMsgIconViewFilesDropped)[0].value, 0xD0);
  v.AcceptDropFiles(NVDropNone);
  // In mode NVDropNone the owner is not told of the drop, so the count stays at 1.
  v.SendMessage(WM_DROPFILES, 0xD1);
  EXPECT_EQ(owner_.Of(kMsgIconViewFilesDropped).size(), 1u);
}

TEST_F(NIconViewTest, ObjectDropsAskTheOwner) {
  NIconView& v = Make(4);
  const UINT query = Registered("MSG_QUERYDROP"), move = Registered("MSG_DRAGMOVE");
  const UINT drop = Registered("MSG_DROPOBJECT"), enter = Registered("MSG_DRAGENTER");
  ASSERT_NE(query, 0u);
  // With four items, column 0, row 1 is row 1, and column 2 holds nothing.
  const TPoint onRow = Cell(0, 1), empty = Cell(2, 2);
  owner_.answer = 7;
  // Over empty space: the container mode takes it, the object mode refuses it.
  DragCursorAt(empty);
  v.AcceptCvADragDrop(NVDropContainer);
  // The owner answers 7 but the view returns 1, so a positive answer is not passed on here as it
  // stands, unlike the -5 below. The two parameters reach the owner unchanged.
  EXPECT_EQ(v.SendMessage(query, 11, 22), 1);
  ASSERT_EQ(owner_.Of(kMsgIconViewQueryDrop).size(), 1u);
  EXPECT_EQ(owner_.Of(kMsgIconViewQueryDrop)[0].word, 11u);
  EXPECT_EQ(owner_.Of(kMsgIconViewQueryDrop)[0].value, 22);
  v.AcceptCvADragDrop(NVDropObject);
  EXPECT_EQ(v.SendMessage(query, 11, 22), 0);
  // Still one query: object mode refuses empty space without asking the owner.
  EXPECT_EQ(owner_.Of(kMsgIconViewQueryDrop).size(), 1u);
  owner_.answer = -5;  // a negative answer is passed on
  DragCursorAt(onRow);
  EXPECT_EQ(v.SendMessage(query, 11, 22), -5);
  v.AcceptCvADragDrop(NVDropNone);
  EXPECT_EQ(v.SendMessage(query, 11, 22), 0);

  // Moving over rows in object mode: the owner's answer picks the outline.
  v.AcceptCvADragDrop(NVDropObject);
  EXPECT_EQ(v.SendMessage(enter), 1);
  // An answer of 1 outlines the row, 2 the whole view and 0 hides the outline. In the second step
  // the owner would now say 0, yet 1 comes back, because the cursor has not left row 1 and its
  // earlier answer still holds. The last step is over empty space, which object mode refuses
  // unasked.
  struct Step {
    TPoint at;
    LRESULT ownerAnswer, answer;
    bool asked, shown, wholeView;
  } steps[] = {
      {onRow, 1, 1, true, true, false},
      {onRow, 0, 1, false, true, false},  // same row: not asked again
      {Cell(1, 0), 2, 2, true, true, true},
      {Cell(0, 2), 0, 0, true, false, false},
      {empty, 1, 0, false, false, false},
  };
  for (const Step& s : steps) {
    // Cleared for each step, so the query count covers this one move.
    owner_.sent.clear();
    owner_.answer = s.ownerAnswer;
    DragCursorAt(s.at);
    EXPECT_EQ(v.SendMessage(move, 0, 33), s.answer);
    EXPECT_EQ(owner_.Of(kMsgIconViewQueryDrop).size(), s.asked ? 1u : 0u);
    if (s.asked) {
      EXPECT_EQ(owner_.Of(kMsgIconViewQueryDrop)[0].value, 33);
    }
    EXPECT_EQ(v.GetOutline()->IsShown(), s.shown);
    if (s.shown) {
      EXPECT_EQ(v.GetOutline()->GetRect() == v.GetClientRect(), s.wholeView);
    }
  }
  // The drop goes to the owner with the row and the drag's parameter.
  owner_.answer = 4;
  DragCursorAt(onRow);
  v.SendMessage(move, 0, 33);
  EXPECT_EQ(v.SendMessage(drop, 0, 44), 4);
  EXPECT_FALSE(v.GetOutline()->IsShown());
  ASSERT_EQ(owner_.Of(kMsgIconViewObjectDropped).size(), 1u);
  EXPECT_EQ(owner_.Of(kMsgIconViewObjectDropped)[0].word, 1u);
  EXPECT_EQ(owner_.Of(kMsgIconViewObjectDropped)[0].value, 44);
  // "all" asks for empty space too, with row -1.
  v.AcceptCvADragDrop(NVDropAll);
  owner_.sent.clear();
  DragCursorAt(empty);
  v.SendMessage(enter);
  EXPECT_EQ(v.SendMessage(move, 0, 55), 4);
  ASSERT_EQ(owner_.Of(kMsgIconViewQueryDrop).size(), 1u);
  // word is unsigned, so row -1 arrives as a huge number and the cast to int brings it back.
  EXPECT_EQ(static_cast<int>(owner_.Of(kMsgIconViewQueryDrop)[0].word), -1);
  EXPECT_EQ(v.GetOutline()->GetRect(), v.GetClientRect());
}

}  // namespace

// List boxes: the selection modes, which changes notify, sorting, item data, the
// horizontal extent, and owner-drawn rows asked of the parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "owl/DC.h"
#include "owl/ListBox.h"
#include "owl/Render.h"
#include "support/ui/UiTest.h"

namespace {

class TOwner : public TWindow {
 public:
  TOwner() : TWindow(nullptr, "owner") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 300;
    Attr.H = 300;
  }
  std::vector<int> selChanges, dblClicks;
  std::vector<UINT> drawn, deleted;
  std::vector<UINT> drawStates;
  int measured = 0, compared = 0;
  LRESULT EvCommand(UINT id, HWND, UINT code) override {
    if (code == LBN_SELCHANGE) selChanges.push_back(static_cast<int>(id));
    if (code == LBN_DBLCLK) dblClicks.push_back(static_cast<int>(id));
    return 0;
  }
  void EvMeasureItem(UINT, MEASUREITEMSTRUCT& m) {
    ++measured;
    m.itemHeight = 30;
  }
  void EvDrawItem(UINT, const DRAWITEMSTRUCT& d) {
    drawn.push_back(d.itemID);
    drawStates.push_back(d.itemState);
    TDC dc(d.hDC);
    dc.TextOut(d.rcItem.left + 2, d.rcItem.top + 2, ("row data " + std::to_string(d.itemData)).c_str());
  }
  int EvCompareItem(UINT, const COMPAREITEMSTRUCT& c) {
    ++compared;
    return c.itemData1 < c.itemData2 ? -1 : (c.itemData1 > c.itemData2 ? 1 : 0);
  }
  void EvDeleteItem(UINT, const DELETEITEMSTRUCT& d) { deleted.push_back(static_cast<UINT>(d.itemData)); }
  DECLARE_RESPONSE_TABLE(TOwner);
};
DEFINE_RESPONSE_TABLE1(TOwner, TWindow)
  EV_WM_MEASUREITEM,
  EV_WM_DRAWITEM,
  EV_WM_COMPAREITEM,
  EV_WM_DELETEITEM,
END_RESPONSE_TABLE;

class ListBoxTest : public vesk::test::UiTest {
 protected:
  TListBox* Make(DWORD style) {
    auto* lb = new TListBox(&owner, 50, 10, 10, 200, 160);
    lb->Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | style;
    EXPECT_TRUE(owner.Create());
    for (const char* s : {"alpha", "bravo", "charlie", "delta", "echo"}) lb->AddString(s);
    return lb;
  }
  TOwner owner;
};

TEST_F(ListBoxTest, SelectionModesByClick) {
  struct Step {
    int row;
    UINT keys;
  };
  struct Case {
    const char* name;
    DWORD style;
    std::vector<Step> clicks;
    std::vector<int> selected;
    size_t notifications;
  };
  const Case cases[] = {
      {"single", 0, {{1, 0}, {3, 0}, {3, 0}}, {3}, 2},  // re-clicking the selected row changes nothing
      {"multiple toggles", LBS_MULTIPLESEL, {{1, 0}, {3, 0}, {1, 0}}, {3}, 3},
      {"extended plain click", LBS_EXTENDEDSEL, {{1, 0}, {3, 0}}, {3}, 2},
      {"extended shift range", LBS_EXTENDEDSEL, {{1, 0}, {3, MK_SHIFT}}, {1, 2, 3}, 2},
      {"extended control adds", LBS_EXTENDEDSEL, {{0, 0}, {2, MK_CONTROL}, {4, MK_CONTROL}}, {0, 2, 4}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TListBox* lb = Make(c.style);
    owner.selChanges.clear();
    for (const Step& s : c.clicks) ASSERT_TRUE(ui().SelectRow(*lb, s.row, s.keys));
    EXPECT_EQ(lb->GetSelIndexes(), c.selected);
    EXPECT_EQ(owner.selChanges.size(), c.notifications);
    if (c.style == 0) {
      EXPECT_EQ(lb->GetSelIndex(), c.selected.front());
      EXPECT_EQ(lb->GetSelCount(), LB_ERR);  // a single-selection list has no count
    } else {
      EXPECT_EQ(lb->GetSelCount(), static_cast<int>(c.selected.size()));
      int buf[2] = {-1, -1};
      EXPECT_EQ(lb->GetSelIndexes(buf, 2), std::min<int>(2, static_cast<int>(c.selected.size())));
      EXPECT_EQ(buf[0], c.selected[0]);
      EXPECT_EQ(lb->SetSelIndex(0), LB_ERR);  // single-selection call refused
    }
    owner.Destroy();
    delete lb;
  }
}

TEST_F(ListBoxTest, ProgramChangesDoNotNotifyKeysAndDoubleClicksDo) {
  TListBox* lb = Make(0);
  EXPECT_EQ(lb->SetSelIndex(2), 2);
  EXPECT_EQ(lb->SetSelString("DEL"), 3);  // prefixes match regardless of case
  EXPECT_TRUE(owner.selChanges.empty());
  lb->SetFocus();
  ui().PressKey(VK_DOWN);
  EXPECT_EQ(lb->GetSelIndex(), 4);
  ui().PressKey(VK_DOWN);  // already last: no change, no notification
  EXPECT_EQ(owner.selChanges.size(), 1u);
  ui().Type(*lb, "b");
  EXPECT_EQ(lb->GetSelIndex(), 1);
  EXPECT_EQ(ui().FindRow(*lb, "charlie"), 2);
  EXPECT_EQ(ui().FindRow(*lb, "Charlie"), -1);  // whole texts, as shown
  ASSERT_TRUE(ui().DoubleClickRow(*lb, 0));
  EXPECT_EQ(owner.dblClicks, std::vector<int>{50});
  EXPECT_EQ(lb->SetSelIndex(-1), LB_ERR);
  EXPECT_EQ(lb->GetSelIndex(), LB_ERR);
}

TEST_F(ListBoxTest, SortedTextsItemDataAndBadIndexes) {
  TListBox* lb = Make(LBS_SORT);
  EXPECT_EQ(lb->AddString("Bravo2"), 2);  // case-blind order: after "bravo"
  EXPECT_EQ(lb->InsertString("zulu", 0), 0);  // inserting does not sort
  EXPECT_EQ(lb->GetStringAt(0), "zulu");
  EXPECT_EQ(lb->SetItemData(1, 0x1234567890), 0);
  EXPECT_EQ(lb->GetItemData(1), 0x1234567890);  // pointer-sized item data
  EXPECT_EQ(lb->InsertString("x", 99), LB_ERR);
  EXPECT_EQ(lb->DeleteString(99), LB_ERR);
  EXPECT_EQ(lb->GetStringLen(99), LB_ERR);
  EXPECT_EQ(lb->FindExactString("CHARLIE"), 4);
  EXPECT_EQ(lb->FindString("nothing"), LB_ERR);
  char buf[16];
  EXPECT_EQ(lb->GetString(buf, 4), 7);
  EXPECT_STREQ(buf, "charlie");
  EXPECT_EQ(lb->DeleteString(0), 6);
}

TEST_F(ListBoxTest, HorizontalExtentIsOnlyWhatItIsSetTo) {
  TListBox* lb = Make(0);
  lb->SetHorizontalExtent(500);
  lb->DeleteString(0);
  lb->ClearList();
  EXPECT_EQ(lb->GetHorizontalExtent(), 500);  // removing rows never narrows it
  EXPECT_EQ(lb->GetCount(), 0);
}

// The horizontal bar: it shows only when asked for and needed, and moves the rows by
// scroll requests, keys and clicks beside its thumb, never past either end.
TEST_F(ListBoxTest, RowsWiderThanTheListScrollSidewaysWithTheBar) {
  const std::string wide = "a driver name far too long for this narrow list";
  auto horizontalBars = [](const TRecordingDC& dc) {
    int n = 0;
    for (const TDrawRecord& r : dc.GetRecords()) {
      n += r.kind == TDrawRecord::Kind::FillRect && r.fill == TColor::Sys(COLOR_SCROLLBAR) &&
           r.rect.Width() > r.rect.Height();
    }
    return n;
  };
  // A list 120 x 100 pixels of six rows, the last one wide.
  auto makeList = [&](DWORD style, int extent) {
    auto* lb = new TListBox(&owner, 70, 10, 10, 120, 100);
    lb->Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | style;
    EXPECT_TRUE(owner.Create());
    for (const char* s : {"alpha", "bravo", "charlie", "delta", "echo"}) lb->AddString(s);
    lb->AddString(wide.c_str());
    lb->SetHorizontalExtent(extent);
    return lb;
  };
  struct Shown {
    const char* name;
    DWORD style;
    int extent;
    bool bar;
  };
  const Shown shown[] = {
      {"asked and needed", WS_HSCROLL, 400, true},
      {"not asked", 0, 400, false},
      {"narrower than the list", WS_HSCROLL, 100, false},
  };
  for (const Shown& c : shown) {
    SCOPED_TRACE(c.name);
    TListBox* lb = makeList(c.style, c.extent);
    TRecordingDC dc;
    owl::PaintWindowOnly(*lb, dc);
    EXPECT_EQ(horizontalBars(dc), c.bar ? 1 : 0);
    lb->SendMessage(WM_HSCROLL, SB_RIGHT);
    const int page = lb->GetItemRect(0).Width();
    EXPECT_EQ(lb->GetHorizontalPos(), c.bar ? c.extent - page : 0);
    if (c.bar) {
      // The bar takes its height from the rows: a click on it picks no row.
      EXPECT_EQ(lb->ItemFromPoint(TPoint(20, 100 - 2 - 4)), -1);
      EXPECT_LE(lb->GetItemRect(lb->GetTopIndex()).top + 16 * 5, 100);
    }
    owner.Destroy();
    delete lb;
  }

  TListBox* lb = makeList(WS_HSCROLL, 400);
  const int page = lb->GetItemRect(0).Width();
  const int last = 400 - page;
  struct Step {
    const char* name;
    int code;     // a WM_HSCROLL request, or -1
    UINT key;     // else a key, or 0
    int expected;
  };
  const Step steps[] = {
      {"line right", SB_LINERIGHT, 0, 8},
      {"line left", SB_LINELEFT, 0, 0},
      {"line left at the start", SB_LINELEFT, 0, 0},
      {"key right", -1, VK_RIGHT, 8},
      {"page right", SB_PAGERIGHT, 0, 8 + page},
      {"key left", -1, VK_LEFT, page},
      {"to the end", SB_RIGHT, 0, last},
      {"page right at the end", SB_PAGERIGHT, 0, last},
      {"page left", SB_PAGELEFT, 0, last - page},
      {"to the start", SB_LEFT, 0, 0},
  };
  lb->SetSelIndex(0);
  lb->SetFocus();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.code >= 0) lb->SendMessage(WM_HSCROLL, static_cast<WPARAM>(s.code));
    if (s.key != 0) ui().PressKey(s.key);
    EXPECT_EQ(lb->GetHorizontalPos(), s.expected);
  }
  EXPECT_EQ(lb->GetSelIndex(), 0);  // Left and Right move the rows, not the selection
  lb->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50));
  EXPECT_EQ(lb->GetHorizontalPos(), 50);
  lb->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9999));
  EXPECT_EQ(lb->GetHorizontalPos(), last);

  // The rows are drawn moved; the long one shows its end.
  lb->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50));
  lb->SetTopIndex(5);
  TRecordingDC dc;
  owl::PaintWindowOnly(*lb, dc);
  const TDrawRecord* drawn = dc.FindText(wide);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->rect.left, lb->GetItemRect(5).left + 2 - 50);

  // Clicks on the bar page towards the side of the thumb they hit, and select nothing.
  owner.selChanges.clear();
  const int barY = 100 - 2 - 8;
  ASSERT_TRUE(ui().Click(*lb, TPoint(page - 4, barY)));
  EXPECT_EQ(lb->GetHorizontalPos(), std::min(last, 50 + page));
  ASSERT_TRUE(ui().Click(*lb, TPoint(4, barY)));
  EXPECT_EQ(lb->GetHorizontalPos(), 50);
  EXPECT_TRUE(owner.selChanges.empty());
  std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
  lb->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120));
  EXPECT_TRUE(owl::RenderToPng(owner, std::string(VESK_TEST_RENDER_DIR) + "/listbox_hscroll.png"));

  // A narrower extent brings the rows back within it; one the list holds needs no bar.
  lb->SetHorizontalExtent(150);
  EXPECT_EQ(lb->GetHorizontalPos(), 150 - page);
  lb->SetHorizontalExtent(lb->GetClientRect().Width() - 8);
  EXPECT_EQ(lb->GetHorizontalPos(), 0);
  lb->SendMessage(WM_HSCROLL, SB_RIGHT);
  EXPECT_EQ(lb->GetHorizontalPos(), 0);
}

TEST_F(ListBoxTest, OwnerDrawnRowsAreMeasuredComparedDrawnAndDeletedByTheParent) {
  auto* lb = new TListBox(&owner, 60, 0, 0, 200, 100);
  lb->Attr.Style = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_SORT;
  ASSERT_TRUE(owner.Create());
  EXPECT_EQ(owner.measured, 1);
  EXPECT_EQ(lb->GetItemHeight(), 30);
  for (LPARAM data : {30, 10, 20}) lb->SendMessage(LB_ADDSTRING, 0, data);
  EXPECT_GT(owner.compared, 0);
  EXPECT_EQ(lb->GetItemData(0), 10);
  EXPECT_EQ(lb->GetItemData(2), 30);
  lb->SetSelIndex(1);
  TRecordingDC dc;
  owl::PaintWindowOnly(*lb, dc);
  EXPECT_EQ(owner.drawn, (std::vector<UINT>{0, 1, 2}));
  EXPECT_EQ(owner.drawStates[1] & ODS_SELECTED, ODS_SELECTED);
  EXPECT_EQ(owner.drawStates[0] & ODS_SELECTED, 0u);
  // The owner drew into the list's DC: its texts are in the recording, row by row.
  const TDrawRecord* r = dc.FindText("row data 20");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->rect.top, 2 + 30 + 2);  // border, first row, the owner's offset
  EXPECT_EQ(lb->ItemFromPoint(TPoint(10, 2 + 65)), 2);
  lb->DeleteString(0);
  delete lb;  // destroying the list deletes the rest
  EXPECT_EQ(owner.deleted, (std::vector<UINT>{10, 30, 20}));
}

}  // namespace

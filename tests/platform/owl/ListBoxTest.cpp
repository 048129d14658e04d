// List boxes: the selection modes, which changes notify, sorting, item data, the
// horizontal extent, and owner-drawn rows asked of the parent.
#include <gtest/gtest.h>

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

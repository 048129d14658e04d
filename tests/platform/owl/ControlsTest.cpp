// The standard controls as a user meets them: buttons, check boxes, radio groups, edits
// and combo boxes, each handling its own messages and telling its parent by WM_COMMAND.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "owl/Button.h"
#include "owl/CheckBox.h"
#include "owl/ComboBox.h"
#include "owl/Edit.h"
#include "owl/RadioButton.h"
#include "support/ui/UiTest.h"

namespace {

// A parent that keeps every notification its controls send.
class TSink : public TWindow {
 public:
  TSink() : TWindow(nullptr, "sink") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 400;
    Attr.H = 300;
  }
  std::vector<std::pair<int, int>> notes;  // (control id, code)
  LRESULT EvCommand(UINT id, HWND, UINT code) override {
    notes.emplace_back(static_cast<int>(id), static_cast<int>(static_cast<int16_t>(code)));
    return 0;
  }
  int Count(int id, int code) const {
    int n = 0;
    for (const auto& p : notes) n += (p.first == id && p.second == code) ? 1 : 0;
    return n;
  }
};

// Context requests that controls leave alone travel up to their parent.
class TMenuSink : public TSink {
 public:
  std::vector<std::pair<HWND, TPoint>> menus;
  void EvContextMenu(HWND child, int x, int y) { menus.emplace_back(child, TPoint(x, y)); }
  DECLARE_RESPONSE_TABLE(TMenuSink);
};
DEFINE_RESPONSE_TABLE1(TMenuSink, TSink)
  EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;

class ControlsTest : public vesk::test::UiTest {
 protected:
  TSink sink;
};

TEST_F(ControlsTest, ButtonClicksOnlyWhenReleasedInsideAndOncePerSpacePress) {
  auto* b = new TButton(&sink, 10, "Go", 10, 10, 80, 24);
  ASSERT_TRUE(sink.Create());
  ui().Click(*b);
  EXPECT_EQ(sink.Count(10, BN_CLICKED), 1);
  // Pressed inside, dragged out and released there: nothing; back inside: a click.
  ui().MouseDown(*b, TPoint(5, 5));
  EXPECT_TRUE(b->IsPushed());
  ui().MoveMouse(*b, TPoint(200, 5), MK_LBUTTON);
  EXPECT_FALSE(b->IsPushed());
  ui().MouseUp(*b, TPoint(200, 5));
  EXPECT_EQ(sink.Count(10, BN_CLICKED), 1);
  ui().MouseDown(*b, TPoint(5, 5));
  ui().MoveMouse(*b, TPoint(200, 5), MK_LBUTTON);
  ui().MoveMouse(*b, TPoint(6, 6), MK_LBUTTON);
  ui().MouseUp(*b, TPoint(6, 6));
  EXPECT_EQ(sink.Count(10, BN_CLICKED), 2);
  EXPECT_EQ(TWindow::GetCapture(), nullptr);
  b->SetFocus();
  ui().PressKey(VK_SPACE);
  EXPECT_EQ(sink.Count(10, BN_CLICKED), 3);
  // Disabled: no input reaches it, and BM_CLICK is ignored too.
  b->EnableWindow(false);
  EXPECT_FALSE(ui().Click(*b));
  b->Click();
  EXPECT_EQ(sink.Count(10, BN_CLICKED), 3);
}

TEST_F(ControlsTest, CheckBoxesToggleAndRadioButtonsKeepOneCheckedPerGroup) {
  auto* box = new TCheckBox(&sink, 20, "Shared", 10, 10, 100, 16);
  auto* r1 = new TRadioButton(&sink, 21, "One", 10, 30, 100, 16);
  auto* r2 = new TRadioButton(&sink, 22, "Two", 10, 50, 100, 16);
  auto* r3 = new TRadioButton(&sink, 23, "Other group", 10, 70, 100, 16);
  r1->Attr.Style |= WS_GROUP;
  r3->Attr.Style |= WS_GROUP;
  ASSERT_TRUE(sink.Create());
  ui().Click(*box);
  EXPECT_TRUE(box->IsChecked());
  ui().Click(*box);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(sink.Count(20, BN_CLICKED), 2);
  r3->Check();
  ui().Click(*r1);
  ui().Click(*r2);
  EXPECT_EQ(r1->GetCheck(), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(r2->GetCheck(), static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(r3->IsChecked()) << "another group is left alone";
  EXPECT_EQ(sink.IsDlgButtonChecked(22), static_cast<UINT>(BST_CHECKED));
  sink.CheckDlgButton(20, BST_INDETERMINATE);  // not a three-state box: becomes checked
  EXPECT_EQ(box->GetCheck(), static_cast<UINT>(BST_CHECKED));
}

TEST_F(ControlsTest, EditKeepsItsLimitSelectionAndReadOnlyState) {
  auto* e = new TEdit(&sink, 30, "", 10, 10, 200, 20, 6);  // 5 characters and the zero
  ASSERT_TRUE(sink.Create());
  ui().Type(*e, "abcdefg");
  EXPECT_EQ(e->GetText(), "abcde");
  EXPECT_EQ(sink.Count(30, EN_MAXTEXT), 2);
  EXPECT_EQ(sink.Count(30, EN_CHANGE), 5);
  EXPECT_TRUE(e->IsModified());
  // Replace a selection; backspace; delete.
  e->SetSelection(1, 3);
  ui().Type(*e, "X");
  EXPECT_EQ(e->GetText(), "aXde");
  ui().PressKey(VK_BACK);
  EXPECT_EQ(e->GetText(), "ade");
  ui().PressKey(VK_HOME);
  ui().PressKey(VK_DELETE);
  EXPECT_EQ(e->GetText(), "de");
  int s = -1, t = -1;
  e->GetSelection(s, t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 0);
  // The selection is clamped to the text.
  e->SetSelection(-7, 99);
  e->GetSelection(s, t);
  EXPECT_EQ(std::make_pair(s, t), std::make_pair(2, 2));
  e->SetReadOnly(true);
  ui().Type(*e, "zz");
  ui().PressKey(VK_BACK);
  EXPECT_EQ(e->GetText(), "de");
  // A program's text is taken whole and notifies once, as on the window system.
  int before = sink.Count(30, EN_CHANGE);
  e->SetText("set by program");
  EXPECT_EQ(e->GetText(), "set by program");
  EXPECT_EQ(sink.Count(30, EN_CHANGE), before + 1);
  EXPECT_FALSE(e->IsModified());
  char buf[4];
  EXPECT_EQ(e->GetText(buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "set");
}

TEST_F(ControlsTest, NumberEditRefusesOtherCharacters) {
  auto* e = new TEdit(&sink, 31, "", 10, 10, 100, 20);
  e->Attr.Style |= ES_NUMBER;
  ASSERT_TRUE(sink.Create());
  ui().Type(*e, "1a2-3");
  EXPECT_EQ(e->GetText(), "123");
}

TEST_F(ControlsTest, ComboBoxChoosesRowsAndNotifies) {
  auto* c = new TComboBox(&sink, 40, 10, 10, 150, 120, CBS_DROPDOWNLIST, 0);
  ASSERT_TRUE(sink.Create());
  for (const char* s : {"Letter", "A4", "Legal"}) c->AddString(s);
  EXPECT_EQ(c->GetCount(), 3);
  EXPECT_EQ(c->GetStringAt(0), "Letter");  // no CBS_SORT: kept in order
  c->SetSelIndex(2);
  EXPECT_EQ(c->GetText(), "Legal");
  EXPECT_EQ(sink.Count(40, CBN_SELCHANGE), 0) << "a program's choice does not notify";
  ASSERT_TRUE(ui().SelectRow(*c, 1));
  EXPECT_EQ(c->GetSelIndex(), 1);
  EXPECT_EQ(c->GetText(), "A4");
  EXPECT_FALSE(c->GetDroppedState());
  EXPECT_EQ(sink.Count(40, CBN_SELCHANGE), 1);
  EXPECT_EQ(sink.Count(40, CBN_DROPDOWN), 1);
  EXPECT_EQ(sink.Count(40, CBN_CLOSEUP), 1);
  ui().PressKey(VK_DOWN);
  EXPECT_EQ(c->GetText(), "Legal");
  EXPECT_EQ(c->SendMessage(CB_SETCURSEL, 7), CB_ERR);
  EXPECT_EQ(c->GetText(), "");
  // A closed combo box is only its field: a click below it reaches what lies there.
  auto* under = new TButton(&sink, 41, "Under", 10, 60, 80, 20);
  ASSERT_TRUE(under->Create());
  ui().Click(*under);
  EXPECT_EQ(sink.Count(41, BN_CLICKED), 1);
}

TEST_F(ControlsTest, EditableComboBoxTakesTypingWithinItsLimit) {
  auto* c = new TComboBox(&sink, 42, 10, 10, 150, 120, CBS_DROPDOWN, 5);  // 4 characters
  ASSERT_TRUE(sink.Create());
  c->AddString("Tray 1");
  ui().Type(*c, "Bin 12");
  EXPECT_EQ(c->GetText(), "Bin ");
  EXPECT_EQ(sink.Count(42, CBN_EDITCHANGE), 4);
  ui().PressKey(VK_BACK);
  EXPECT_EQ(c->GetText(), "Bin");
  EXPECT_EQ(c->GetSelIndex(), CB_ERR) << "typing chooses no row";
  ASSERT_TRUE(ui().SelectRow(*c, 0));
  EXPECT_EQ(c->GetText(), "Tray 1");
}

TEST_F(ControlsTest, RightClickAsksTheParentForAContextMenuAtTheScreenPoint) {
  TMenuSink menuSink;
  menuSink.Attr.X = 100;
  menuSink.Attr.Y = 50;
  auto* b = new TButton(&menuSink, 11, "Item", 10, 20, 80, 24);
  ASSERT_TRUE(menuSink.Create());
  ASSERT_TRUE(ui().RightClick(*b, TPoint(4, 5)));
  ASSERT_EQ(menuSink.menus.size(), 1u);
  EXPECT_EQ(menuSink.menus[0].first, b->GetHandle());
  EXPECT_EQ(menuSink.menus[0].second, TPoint(100 + 10 + 4, 50 + 20 + 5));
  EXPECT_TRUE(menuSink.notes.empty()) << "a right click is no click";
}

}  // namespace

/*
 * Checks how a list box's horizontal extent follows the pixel widths of its texts, and when its
 * horizontal bar is shown. Make must come first in a test, since it adds the list to the popup
 * parent and creates the windows. Width then measures a text in the list's own font, which gives
 * the expected extents without fixed pixel numbers.
 */
#include "controls/HeyListBox.h"

#include <gtest/gtest.h>

#include <string>

#include "owl/DC.h"

namespace {

class HeyListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.Attr.Style = WS_POPUP | WS_VISIBLE;
    parent_.Attr.W = 300;
    parent_.Attr.H = 200;
  }
  void TearDown() override { parent_.Destroy(); }

  HeyListBox& Make(DWORD style) {
    auto* list = new HeyListBox(&parent_, 50, 5, 5, 100, 80);
    // The style bits go in before parent_.Create(); a style such as LBS_DISABLENOSCROLL has to be
    // there when the list window is made.
    list->Attr.Style |= WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | style;
    EXPECT_TRUE(parent_.Create());
    return *list;
  }
  int Width(HeyListBox& list, const char* text) {
    TClientDC dc(list);
    dc.SelectObject(list.GetEffectiveFont());
    return dc.GetTextExtent(text).cx;
  }

  TWindow parent_{nullptr, "parent"};
};

TEST_F(HeyListBoxTest, ExtentGrowsToTheWidestTextAndNeverShrinksOnRemoval) {
  HeyListBox& list = Make(0);
  const std::string wide(40, 'W');
  EXPECT_EQ(list.AddString("short"), 0);
  const int shortWidth = Width(list, "short");
  EXPECT_EQ(list.GetHorizontalExtent(), shortWidth);
  EXPECT_EQ(list.InsertString(wide.c_str(), 0), 0);
  EXPECT_EQ(list.GetHorizontalExtent(), Width(list, wide.c_str()));
  EXPECT_EQ(list.GetStringAt(0), wide);
  // Narrower texts leave the extent alone; removing the widest row does too.
  list.AddString("a");
  // The wide text was inserted at 0, so this call removes it and leaves "short" and "a", the count
  // of 2 below.
  list.DeleteString(0);
  EXPECT_EQ(list.GetHorizontalExtent(), Width(list, wide.c_str()));
  EXPECT_EQ(list.GetWidestWidth(), Width(list, wide.c_str()));
  EXPECT_EQ(list.GetCount(), 2);
  // Results are the plain list box's: a bad index fails as it does.
  EXPECT_EQ(list.InsertString("x", 99), LB_ERR);
}

TEST_F(HeyListBoxTest, ClearListStartsOverAndHidesTheBar) {
  HeyListBox& list = Make(0);
  list.AddString("a rather long row of text");
  list.ClearList();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHorizontalExtent(), 0);
  EXPECT_EQ(list.GetWidestWidth(), 0);
  EXPECT_FALSE(list.IsHorizontalScrollBarShown());
  // After a clear a narrow text widens again from nothing, and the bar comes back.
  list.AddString("ab");
  EXPECT_EQ(list.GetHorizontalExtent(), Width(list, "ab"));
  EXPECT_TRUE(list.IsHorizontalScrollBarShown());
}

TEST_F(HeyListBoxTest, ClearListKeepsADisabledBarWhenAsked) {
  HeyListBox& list = Make(LBS_DISABLENOSCROLL);
  list.AddString("row");
  list.ClearList();
  EXPECT_EQ(list.GetHorizontalExtent(), 0);
  // LBS_DISABLENOSCROLL keeps the bar visible even at extent 0, where the plain list of the test
  // above hides it.
  EXPECT_TRUE(list.IsHorizontalScrollBarShown());
}

}  // namespace

/*
 * Clicks on a check list and compares the row states, the messages its owner gets and the painted
 * pixels. The fixture's constructor creates the owner window with a list of three rows; State
 * reads a row's state and At turns a row and an x offset into a client point. Toggle messages pile
 * up in owner_.sent for the length of a test, so each expected size there counts from the test's
 * start.
 */
#include "controls/NCheckList.h"

#include <gtest/gtest.h>

#include <string>

#include "OwnerRecorder.h"
#include "owl/DC.h"
#include "owl/Render.h"
#include "support/ui/UiTest.h"

using vesk::test::OwnerRecorder;

namespace {

class NCheckListTest : public vesk::test::UiTest {
 protected:
  NCheckListTest() : owner_({kMsgCheckListToggle}) {
    list_ = new NCheckList(&owner_, 30, 10, 10, 200, 120, nullptr);
    EXPECT_TRUE(owner_.Create());
    for (const char* t : {"first", "second", "third"}) list_->AddString(t);
  }
  ~NCheckListTest() override { owner_.Destroy(); }
  CLCheckedState State(int row) {
    // Set to -9 first, so that s holds a known value even if GetCheckState writes nothing.
    CLCheckedState s = static_cast<CLCheckedState>(-9);
    EXPECT_EQ(list_->GetCheckState(row, &s), 0);
    return s;
  }
  TPoint At(int row, int x) { return TPoint(list_->GetItemRect(row).left + x, list_->GetItemRect(row).top + 8); }

  vesk::test::ResourceModuleScope resources_;
  OwnerRecorder owner_;
  NCheckList* list_;
};

TEST_F(NCheckListTest, TheBoxEndsAtSixteenPixels) {
  EXPECT_EQ(State(1), CLChecked);  // plain strings start checked
  // x = 16 still hits the box: row 1 goes from checked to cleared, and the owner gets the row in
  // word and the new state in value.
  ASSERT_TRUE(ui().Click(*list_, At(1, 16)));
  EXPECT_EQ(State(1), CLCleared);
  ASSERT_EQ(owner_.sent.size(), 1u);
  EXPECT_EQ(owner_.sent[0].word, 1u);
  EXPECT_EQ(owner_.sent[0].value, CLCleared);
  // One pixel further right the click selects row 2 but leaves its state alone and sends nothing.
  ui().Click(*list_, At(2, 17));
  EXPECT_EQ(list_->GetSelIndex(), 2);
  EXPECT_EQ(State(2), CLChecked);
  EXPECT_EQ(owner_.sent.size(), 1u);
  ui().Click(*list_, At(0, 0));
  EXPECT_EQ(State(0), CLCleared);
  // Below the last row nothing changes.
  ui().Click(*list_, At(3, 5));
  EXPECT_EQ(list_->GetSelIndex(), 0);
  EXPECT_EQ(owner_.sent.size(), 2u);
}

TEST_F(NCheckListTest, ADoubleClickOnTheBoxTogglesTwice) {
  // The two toggles cancel out, so the state alone would not show them; the two recorded messages
  // do.
  ui().DoubleClick(*list_, At(0, 8));
  EXPECT_EQ(State(0), CLChecked);
  ASSERT_EQ(owner_.sent.size(), 2u);
  EXPECT_EQ(owner_.sent[0].value, CLCleared);
  EXPECT_EQ(owner_.sent[1].value, CLChecked);
}

TEST_F(NCheckListTest, StatesByRowAndDrawing) {
  EXPECT_EQ(list_->SetCheckState(3, CLCleared), -1);  // the row count itself
  EXPECT_EQ(list_->SetCheckState(-1, CLCleared), -1);
  CLCheckedState s;
  EXPECT_EQ(list_->GetCheckState(3, &s), -1);
  EXPECT_EQ(list_->SetCheckState(2, CLCleared), 0);
  EXPECT_EQ(State(2), CLCleared);
  // Any other value is drawn as cleared and stored back as cleared.
  list_->SetItemData(0, 7);
  ASSERT_TRUE(resources_.Loaded());
  TRasterDC raster(list_->GetBounds().Width(), list_->GetBounds().Height());
  // Painting is what writes the cleared state back over the 7, so State(0) is read after this
  // call.
  owl::PaintWindowOnly(*list_, raster);
  EXPECT_EQ(State(0), CLCleared);
  // Each box shows its row's picture: compare at a pixel where the two pictures differ.
  auto checked = NOwnerDrawList::LoadPicture(500), cleared = NOwnerDrawList::LoadPicture(501);
  ASSERT_TRUE(checked && cleared);
  TPoint diff(-1, -1);
  // A negative diff.x means "not found yet" and ends both loops once a pixel differs; if none
  // does, the assertion below stops the test.
  for (int y = 0; y < 16 && diff.x < 0; ++y) {
    for (int x = 0; x < 16 && diff.x < 0; ++x) {
      if (checked->GetPixel(x, y) != cleared->GetPixel(x, y)) diff = TPoint(x, y);
    }
  }
  ASSERT_GE(diff.x, 0);
  const CLCheckedState expected[] = {CLCleared, CLChecked, CLCleared};
  for (int row = 0; row < 3; ++row) {
    const TRect r = list_->GetItemRect(row);
    const TBitmap& want = expected[row] == CLChecked ? *checked : *cleared;
    EXPECT_EQ(raster.GetPixel(r.left + diff.x, r.top + diff.y), want.GetPixel(diff.x, diff.y)) << row;
  }
  TRecordingDC dc;
  owl::PaintWindowOnly(*list_, dc);
  const TDrawRecord* text = dc.FindText("second");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->rect.left, list_->GetItemRect(1).left + 18);
}

}  // namespace

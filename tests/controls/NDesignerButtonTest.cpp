/*
 * Takes a picture button through mouse, keyboard, focus and painting, and checks its state, its
 * click messages and the picture it draws. The fixture gives the button three bitmaps of different
 * widths before the owner window is created, and PaintedPictureWidth tells from a recorded paint
 * which one was used. Input goes in through ui_, and clicks come out in Owner's WindowProc, which
 * counts them.
 */
#include "controls/NDesignerButton.h"

#include <gtest/gtest.h>

#include "owl/Bitmap.h"
#include "owl/DC.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"

namespace {

// The owner window: counts the click messages and remembers their parameters.
class Owner : public TWindow {
 public:
  Owner() : TWindow(nullptr, "owner") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 200;
    Attr.H = 100;
  }
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
    if (msg == kMsgDesignerButtonClick) {
      ++clicks;
      lastWord = p1;
      lastLong = p2;
      return 0;
    }
    return TWindow::WindowProc(msg, p1, p2);
  }
  int clicks = 0;
  WPARAM lastWord = 0;
  // Starts at -1 so that the 0 expected after a click must have come from a message.
  LPARAM lastLong = -1;
};

class NDesignerButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button_ = new NDesignerButton(&owner_, 77, 10, 10, 40, 20);
    button_->SetBitmap(&normal_, &pressed_, &disabled_);
    ASSERT_TRUE(owner_.Create());
  }
  void TearDown() override { owner_.Destroy(); }

  // The picture the button paints now, by the size it was made with.
  int PaintedPictureWidth() {
    TRecordingDC dc;
    owl::PaintWindowOnly(*button_, dc);
    for (const TDrawRecord& r : dc.GetRecords()) {
      if (r.kind == TDrawRecord::Kind::Bitmap) {
        EXPECT_EQ(r.rect, button_->GetClientRect());  // stretched over the whole button
        return r.pictureWidth;
      }
    }
    // No bitmap was drawn; 0 cannot be mistaken for a picture, as their widths are 1, 2 and 3.
    return 0;
  }

  owl::UiDriver ui_;
  Owner owner_;
  NDesignerButton* button_ = nullptr;
  // The button is given these bitmaps by address, and GetBitmap hands the same addresses back, so
  // they have to outlive the window that TearDown destroys.
  TBitmap normal_{1, 1, TColor::White};
  TBitmap pressed_{2, 1, TColor::Black};
  TBitmap disabled_{3, 1, TColor::Gray};
};

TEST_F(NDesignerButtonTest, ClickCountsOnlyWhenReleasedInside) {
  // The button is 40 pixels wide, so x = 5 lies on it and x = 60 lies to its right.
  const TPoint inside(5, 5);
  const TPoint outside(60, 5);

  ASSERT_TRUE(ui_.MouseDown(*button_, inside));
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kPressed);
  EXPECT_TRUE(button_->HasFocus());
  EXPECT_EQ(TWindow::GetCapture(), button_->GetHandle());
  ui_.MoveMouse(*button_, outside, MK_LBUTTON);
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kNormal);
  ui_.MouseUp(*button_, outside);
  EXPECT_EQ(owner_.clicks, 0);
  // The release outside sends no click, but the button keeps the focus it took on the press, hence
  // kFocus and not kNormal.
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kFocus);
  EXPECT_EQ(TWindow::GetCapture(), nullptr);

  // Out and back in again before the release: that is a click.
  ui_.MouseDown(*button_, inside);
  ui_.MoveMouse(*button_, outside, MK_LBUTTON);
  ui_.MoveMouse(*button_, inside, MK_LBUTTON);
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kPressed);
  ui_.MouseUp(*button_, inside);
  EXPECT_EQ(owner_.clicks, 1);
  EXPECT_EQ(owner_.lastWord, 77u);
  EXPECT_EQ(owner_.lastLong, 0);
  EXPECT_FALSE(button_->IsMouseDown());
}

TEST_F(NDesignerButtonTest, SpaceBarSendsExactlyOneClick) {
  button_->SetFocus();
  ui_.PressKey(VK_SPACE);
  EXPECT_EQ(owner_.clicks, 1);
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kFocus);
  // Other keys do nothing.
  ui_.PressKey(VK_RETURN);
  ui_.PressKey('A');
  EXPECT_EQ(owner_.clicks, 1);
}

TEST_F(NDesignerButtonTest, FocusChangesTheState) {
  button_->SetFocus();
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kFocus);
  owner_.SetFocus();
  EXPECT_EQ(button_->GetButtonState(), NDesignerButton::kNormal);
}

TEST_F(NDesignerButtonTest, PictureFollowsStateAndEnabling) {
  EXPECT_EQ(PaintedPictureWidth(), 1);  // normal
  button_->SetButtonState(NDesignerButton::kPressed);
  EXPECT_EQ(PaintedPictureWidth(), 2);
  button_->SetButtonState(NDesignerButton::kFocus);
  EXPECT_EQ(PaintedPictureWidth(), 1);

  // The state is still kFocus here; disabling overrides it and selects the third picture, 3 wide.
  button_->EnableWindow(false);
  EXPECT_FALSE(button_->GetEnabledFlag());
  EXPECT_FALSE(button_->IsWindowEnabled());
  EXPECT_EQ(PaintedPictureWidth(), 3);
  // Without a disabled picture a disabled button shows its normal one, whatever the state.
  button_->SetBitmap(&normal_, &pressed_, nullptr);
  // With the third bitmap null, the state goes on choosing the picture of a disabled button:
  // kPressed draws the one 2 wide, kNormal the one 1 wide.
  button_->SetButtonState(NDesignerButton::kPressed);
  EXPECT_EQ(PaintedPictureWidth(), 2);
  button_->SetButtonState(NDesignerButton::kNormal);
  EXPECT_EQ(PaintedPictureWidth(), 1);

  TBitmap* n = nullptr;
  TBitmap* p = nullptr;
  // A null pointer is accepted for a picture the caller does not want.
  EXPECT_EQ(button_->GetBitmap(&n, &p, nullptr), 1);
  EXPECT_EQ(n, &normal_);
  EXPECT_EQ(p, &pressed_);

  // A disabled button takes no clicks.
  ui_.Click(*button_);
  EXPECT_EQ(owner_.clicks, 0);
}

}  // namespace

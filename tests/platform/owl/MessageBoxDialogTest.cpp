// Message boxes as windows: each kind of box answered with a person's keys and clicks
// (default button, Escape, Tab, Alt letters), laid out so that nothing is clipped, with its
// owner disabled while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "owl/DC.h"
#include "owl/MessageBoxDialog.h"
#include "owl/Render.h"
#include "owl/WindowApi.h"
#include "support/ui/UiTest.h"

namespace {

// Opens real message boxes over an owner window and checks the answer, the owner's state and the
// layout. One test runs a table of boxes through AnswerOnScreen, with a driver callback registered
// first by caption, because the call does not return until the box is answered. The other creates
// the box without a modal loop, so that its controls can be measured while it stands open, and
// destroys it at the end.
class MessageBoxDialogTest : public vesk::test::UiTest {};

struct Case {
  const char* what;
  uint32_t flags;
  std::function<void(owl::UiDriver&)> person;
  int answer;
};

TEST_F(MessageBoxDialogTest, EachKindOfBoxIsAnsweredByKeysAndClicks) {
  const Case cases[] = {
      {"Escape cancels", MB_OKCANCEL, [](owl::UiDriver& d) { d.PressKey(VK_ESCAPE); }, IDCANCEL},
      {"Escape on a box with only OK is OK", MB_OK | MB_ICONINFORMATION,
       [](owl::UiDriver& d) { d.PressKey(VK_ESCAPE); }, IDOK},
      {"Enter presses the default button", MB_YESNO | MB_DEFBUTTON2,
       [](owl::UiDriver& d) { d.PressKey(VK_RETURN); }, IDNO},
      {"Escape without Cancel is ignored; Alt+Y is Yes", MB_YESNO | MB_ICONQUESTION,
       [](owl::UiDriver& d) {
         // If Escape ended this box, the Alt+Y after it would have no box to act on and the answer
         // would not be IDYES.
         d.PressKey(VK_ESCAPE);
         d.PressAltKey('y');
       },
       IDYES},
      {"Tab moves on, Enter presses the focused button", MB_YESNOCANCEL | MB_ICONEXCLAMATION,
       [](owl::UiDriver& d) {
         d.PressKey(VK_TAB);
         d.PressKey(VK_RETURN);
       },
       IDNO},
      {"Shift+Tab wraps back to Cancel", MB_OKCANCEL | MB_ICONHAND,
       [](owl::UiDriver& d) {
         d.PressKey(VK_TAB, MK_SHIFT);
         d.PressKey(VK_RETURN);
       },
       IDCANCEL},
      {"a click on Retry", MB_RETRYCANCEL, [](owl::UiDriver& d) { d.Click(IDRETRY); }, IDRETRY},
  };
  TWindow owner(nullptr, "Owner");
  owner.Attr.Style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  owner.Attr.W = 400;
  owner.Attr.H = 300;
  ASSERT_TRUE(owner.Create());
  for (const Case& c : cases) {
    bool ownerWasDisabled = false;
    ui().OnDialogCaption("Printers", [&](owl::UiDriver& d, TDialog&) {
      // Read before the person acts: the keys end the box, and the owner is enabled again by the
      // time AnswerOnScreen returns.
      ownerWasDisabled = !owner.IsWindowEnabled();
      c.person(d);
    });
    EXPECT_EQ(owl::AnswerOnScreen({owner.GetHandle(), "Cancel the document?", "Printers", c.flags, 0}), c.answer)
        << c.what;
    EXPECT_TRUE(ownerWasDisabled) << c.what;
    EXPECT_TRUE(owner.IsWindowEnabled()) << c.what;
  }
  ui().ExpectAllAnswered();
}

// A long text wraps inside the box, the buttons sit below it, centred, and everything lies
// within the client area; the box is centred on its owner.
TEST_F(MessageBoxDialogTest, TheTextWrapsAndNothingIsClipped) {
  TWindow owner(nullptr, "Owner");
  owner.Attr.Style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  owner.Attr.W = 900;
  owner.Attr.H = 600;
  ASSERT_TRUE(owner.Create());
  const std::string text =
      "The document report.pdf is cancelled and removed from the queue of SalesLaser. It will "
      "not be printed, and the printer does not keep a copy of it.";
  owl::TMessageBoxDialog box({owner.GetHandle(), text, "Cancel document", MB_YESNOCANCEL | MB_ICONEXCLAMATION, 0});
  box.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(box.Create());
  const TRect client = box.GetClientRect();
  TWindow* label = nullptr;
  for (TWindow* c : box.GetChildren()) {
    if (c->GetText() == text) label = c;
  }
  ASSERT_NE(label, nullptr);
  TRasterDC measure(1, 1);
  // The height is compared with the label's, so it must be measured in the font the label draws
  // with.
  measure.SelectObject(label->GetEffectiveFont());
  // The width is fixed to the label's, and DT_CALCRECT fills in the height the wrapped text needs,
  // without drawing.
  TRect need(0, 0, label->Attr.W, 0);
  measure.DrawText(text, need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_LE(need.Height(), label->Attr.H) << "the wrapped text is cut off";
  EXPECT_GT(need.Height(), measure.GetTextExtent("x").cy) << "a text this long takes more than one line";
  EXPECT_LE(label->Attr.X + label->Attr.W, client.right);
  int left = client.right, right = 0;
  for (int id : {IDYES, IDNO, IDCANCEL}) {
    TWindow* b = box.ChildWithId(id);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b->Attr.Y, label->Attr.Y + label->Attr.H) << id;
    EXPECT_LE(b->Attr.Y + b->Attr.H, client.bottom) << id;
    left = std::min(left, b->Attr.X);
    right = std::max(right, b->Attr.X + b->Attr.W);
  }
  // Compares the left margin with the right one: buttons from 40 to 259 in a client 300 wide leave
  // 40 and 41, a difference of 1, which passes.
  EXPECT_LE(std::abs(left - (client.right - right)), 2) << "the buttons are centred";
  EXPECT_EQ(TWindow::GetFocus(), box.GetDlgItem(IDYES)) << "the default button has the focus";
  const TRect o = owner.GetWindowRect();
  const TRect b = box.GetWindowRect();
  // The sums are twice the centres, which avoids halving: an owner from 0 to 900 and a box from
  // 300 to 601 give 900 and 901, half a pixel apart.
  EXPECT_LE(std::abs((o.left + o.right) - (b.left + b.right)), 1);
  if (const char* png = std::getenv("VESK_MESSAGE_BOX_PNG")) owl::RenderToPng(box, png);
  box.Destroy();
}

}  // namespace

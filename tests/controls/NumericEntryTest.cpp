/*
 * Drives an NIncDec entry, a number edit with an up and a down button, and checks its text, its
 * beeps and the reports it sends to its parent. Make() builds the entry and a second edit under
 * parent_, ui() plays keys, mouse and virtual time, and parent_ keeps the reports for Of() to pick
 * out by message. Direct calls come first, then typing and loss of focus, then the plain and the
 * auto-repeating buttons. The repeat interval and its counter are static in NSpinUpDown, not kept
 * per control.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "OwnerRecorder.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "controls/NSpinUpDown.h"
#include "owl/Render.h"
#include "runtime/Clock.h"
#include "support/ui/UiTest.h"

using vesk::test::OwnerRecorder;

namespace {

// The parent of the entry: every value report with the virtual time it came at.
class ValueLog : public OwnerRecorder {
 public:
  ValueLog() : OwnerRecorder({kMsgIncDecValueChanged, kMsgIncDecFirstKeyStroke, kMsgNumericKeyStroke}) {}
  // The time is taken just before the base class records the message, so times[i] belongs to the
  // i-th value report in sent. A test that clears sent alone loses that pairing.
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
    if (msg == kMsgIncDecValueChanged) times.push_back(vesk::PlatformClock().NowMs());
    return OwnerRecorder::WindowProc(msg, p1, p2);
  }
  std::vector<uint64_t> times;
};

class NumericEntryTest : public vesk::test::UiTest {
 protected:
  // Destroys the window while the members are still alive. resources_ is declared before parent_,
  // so it goes last and the resource module outlives the controls.
  ~NumericEntryTest() override { parent_.Destroy(); }

  // Both controls are added before parent_.Create(), which creates them along with the parent.
  // Reports from the entry carry its identifier 70 in their word; 71 is a second field that can
  // take the focus away.
  NIncDec& Make(uint32_t style) {
    auto* entry = new NIncDec(&parent_, 70, 10, 10, 80, 20, style);
    other_ = new TEdit(&parent_, 71, "", 10, 50, 80, 20);
    EXPECT_TRUE(parent_.Create());
    return *entry;
  }
  std::string Text(NIncDec& e) { return e.GetEdit()->GetText(); }

  vesk::test::ResourceModuleScope resources_;
  ValueLog parent_;
  TEdit* other_ = nullptr;
};

// A step cut short by a bound beeps. Down from 7 with minimum 2, a step of 5 lands on 2 silently,
// while 6 would give 1 and so stops at 2 with a beep. A step of 0 beeps and changes nothing. Sums
// must not wrap: in 32 bits 10 + 4294967295 is 9, which would look in range, but the result has to
// be the maximum 50.
TEST_F(NumericEntryTest, StepsStopAtTheBoundsWithABeepAndNeverWrap) {
  NIncDec& e = Make(0);
  NNumericEdit& edit = *e.GetEdit();
  struct Case {
    uint32_t min, max;
    const char* text;
    bool up;
    uint32_t step;
    const char* expected;
    bool beeps;
  } cases[] = {
      {5, 10, "3", true, 1, "5", false},              // raised to the minimum
      {0, kNumericMaxValue, "3", false, 5, "0", true},  // would fall below 0
      {0, 100, "100", true, 1, "100", true},          // from the maximum
      {0, kNumericMaxValue, "4294967295", true, 1, "4294967295", true},
      {0, kNumericMaxValue, "4294967290", true, 10, "4294967295", true},  // would pass 2^32-1
      {0, 50, "10", true, 4294967295u, "50", true},
      {0, 50, "10", true, 0, "10", true},
      {0, 50, "10", false, 0, "10", true},
      {2, 10, "0", false, 1, "2", true},
      {2, 10, "7", false, 5, "2", false},
      {2, 10, "7", false, 6, "2", true},
      {0, 10, "7", true, 3, "10", false},
  };
  for (const Case& c : cases) {
    // The range is set before the text because SetRange pulls the present text into the new range,
    // which could change the start value.
    ASSERT_EQ(edit.SetRange(c.min, c.max), 1);
    edit.SetWindowText(c.text);
    const uint64_t beeps = NumericEntryBeepCount();
    if (c.up) {
      edit.IncrementValue(c.step);
    } else {
      edit.DecrementValue(c.step);
    }
    EXPECT_EQ(Text(e), c.expected) << c.text << (c.up ? " + " : " - ") << c.step;
    EXPECT_EQ(NumericEntryBeepCount() - beeps, c.beeps ? 1u : 0u) << c.text << " step " << c.step;
  }
}

TEST_F(NumericEntryTest, ValueAndRange) {
  NIncDec& e = Make(0);
  uint32_t lo = 1, hi = 1, v = 7;
  EXPECT_EQ(e.SetRange(10, 5), 0);
  e.GetRange(&lo, &hi);
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, kNumericMaxValue);
  e.GetEdit()->SetWindowText("150");
  // A valid SetRange clamps the text, 150 to 100, whereas SetValue below refuses 101 and leaves
  // the text alone.
  EXPECT_EQ(e.SetRange(0, 100), 1);
  EXPECT_EQ(Text(e), "100");
  EXPECT_EQ(e.SetValue(101), 0);
  EXPECT_EQ(Text(e), "100");
  EXPECT_EQ(e.SetValue(42), 1);
  EXPECT_EQ(Text(e), "42");
  struct Read {
    const char* text;
    uint32_t value;
  } reads[] = {{"", 0}, {"12abc", 12}, {"x12", 0}, {"4294967295", 4294967295u}, {"99999999999999999999999", 4294967295u}};
  // Reading takes the leading digits, gives 0 when there are none and stops at 4294967295 for
  // longer numbers. It does not clamp: the range is still 0 to 100 here, yet 4294967295 comes
  // back.
  for (const Read& r : reads) {
    e.GetEdit()->SetWindowText(r.text);
    EXPECT_EQ(e.GetValue(&v), 1);
    EXPECT_EQ(v, r.value) << r.text;
  }
}

TEST_F(NumericEntryTest, TypingTakesOnlyDigitsThatKeepTheValueInRange) {
  NIncDec& e = Make(0);
  e.SetRange(0, 100);
  e.SetValue(4);
  NNumericEdit& edit = *e.GetEdit();
  ui().Type(edit, "2");
  EXPECT_EQ(Text(e), "42");
  // A digit past the maximum: the old text and selection come back, with a beep.
  edit.SetSelection(1, 1);
  uint64_t beeps = NumericEntryBeepCount();
  edit.SendMessage(WM_CHAR, '9', 0);  // 492
  EXPECT_EQ(Text(e), "42");
  int a = -1, b = -1;
  edit.GetSelection(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(NumericEntryBeepCount() - beeps, 1u);
  // A letter beeps and inserts nothing; backspace passes.
  beeps = NumericEntryBeepCount();
  edit.SendMessage(WM_CHAR, 'a', 0);
  edit.SendMessage(WM_CHAR, '-', 0);
  EXPECT_EQ(Text(e), "42");
  EXPECT_EQ(NumericEntryBeepCount() - beeps, 2u);
  edit.SetSelection(2, 2);
  edit.SendMessage(WM_CHAR, '\b', 0);
  EXPECT_EQ(Text(e), "4");

  // The first valid keystroke is reported once, every one with the value.
  EXPECT_EQ(parent_.Of(kMsgIncDecFirstKeyStroke).size(), 1u);
  EXPECT_EQ(parent_.Of(kMsgIncDecFirstKeyStroke)[0].word, 70u);
  ui().Type(edit, "7");
  EXPECT_EQ(parent_.Of(kMsgIncDecFirstKeyStroke).size(), 1u);
  // Neither the refused keys nor the backspace to 4 sent a value report; the two accepted digits
  // did.
  const auto values = parent_.Of(kMsgIncDecValueChanged);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].value, 42);
  EXPECT_EQ(values[1].value, 47);

  // Replacing the entry's text as a person does replaces its edit's whole text.
  ui().Click(*other_);
  ui().ReplaceText(e, "15");
  EXPECT_EQ(Text(e), "15");
}

// SetWindowText does not apply the range, so the text is put right when the focus leaves: empty
// counts as 0 and rises to 5, 70 falls to 60. 12 is reported too, so a report does not mean that
// the text changed.
TEST_F(NumericEntryTest, LeavingTheFieldClampsAndReports) {
  NIncDec& e = Make(0);
  e.SetRange(5, 60);
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {{"", "5"}, {"70", "60"}, {"12", "12"}};
  for (const Case& c : cases) {
    e.GetEdit()->SetFocus();
    e.GetEdit()->SetWindowText(c.text);
    parent_.sent.clear();
    other_->SetFocus();
    EXPECT_EQ(Text(e), c.written);
    ASSERT_EQ(parent_.Of(kMsgIncDecValueChanged).size(), 1u) << c.text;
    EXPECT_EQ(parent_.Of(kMsgIncDecValueChanged)[0].word, 70u);
    EXPECT_EQ(std::to_string(parent_.Of(kMsgIncDecValueChanged)[0].value), c.written);
  }
}

TEST_F(NumericEntryTest, ButtonsSitBesideTheEditAndStepByClicks) {
  NIncDec& e = Make(0);
  ASSERT_NE(e.GetUpButton(), nullptr);
  // Bounds are relative to the 80 by 20 entry: the buttons take the right 15 columns, half the
  // height each, and the edit the other 65.
  EXPECT_EQ(e.GetUpButton()->GetBounds(), TRect(65, 0, 80, 10));
  EXPECT_EQ(e.GetDownButton()->GetBounds(), TRect(65, 10, 80, 20));
  EXPECT_EQ(e.GetEdit()->GetBounds(), TRect(0, 0, 65, 20));
  EXPECT_EQ(dynamic_cast<NSpinUpDown*>(e.GetUpButton()), nullptr);
  TBitmap* normal = nullptr;
  e.GetDownButton()->GetBitmap(&normal, nullptr, nullptr);
  ASSERT_NE(normal, nullptr);
  e.SetRange(0, 3);
  e.SetValue(2);
  ui().Click(*e.GetUpButton());
  ui().Click(*e.GetUpButton());  // at the maximum already
  ui().Click(*e.GetDownButton());
  EXPECT_EQ(Text(e), "2");
  const auto values = parent_.Of(kMsgIncDecValueChanged);
  ASSERT_EQ(values.size(), 3u);
  // The click at the maximum changes nothing but is still reported.
  EXPECT_EQ(values[0].value, 3);
  EXPECT_EQ(values[1].value, 3);
  EXPECT_EQ(values[2].value, 2);
  // The command form steps without a report.
  e.UpButtonClicked();
  EXPECT_EQ(Text(e), "3");
  EXPECT_EQ(parent_.Of(kMsgIncDecValueChanged).size(), 3u);
  // Disabling reaches the edit and both buttons.
  e.EnableWindow(false);
  EXPECT_FALSE(e.GetEdit()->IsWindowEnabled());
  EXPECT_FALSE(e.GetDownButton()->GetEnabledFlag());
}

// A held button first waits five ticks of 100 ms. The release makes the step itself, otherwise a
// click shorter than the delay would do nothing.
TEST_F(NumericEntryTest, AClickOnASpinButtonIsOneStep) {
  NIncDec& e = Make(kNumericAutoRepeat);
  auto* up = dynamic_cast<NSpinUpDown*>(e.GetUpButton());
  ASSERT_NE(up, nullptr);
  e.SetValue(0);
  ui().MouseDown(*up, TPoint(5, 5));
  EXPECT_TRUE(up->IsTimerRunning());
  for (int i = 0; i < 5; ++i) ui().Advance(100);  // the five ticks of delay
  EXPECT_EQ(Text(e), "0");
  ui().MouseUp(*up, TPoint(5, 5));
  EXPECT_FALSE(up->IsTimerRunning());
  EXPECT_EQ(Text(e), "1");
  ui().Advance(1000);
  EXPECT_EQ(parent_.Of(kMsgIncDecValueChanged).size(), 1u);
}

TEST_F(NumericEntryTest, HoldingASpinButtonRepeatsAndSpeedsUp) {
  NIncDec& e = Make(kNumericAutoRepeat);
  NSpinUpDown& up = *dynamic_cast<NSpinUpDown*>(e.GetUpButton());
  e.SetValue(0);
  const uint64_t start = vesk::PlatformClock().NowMs();
  ui().MouseDown(up, TPoint(5, 5));
  for (int ms = 0; ms < 30000; ++ms) ui().Advance(1);
  ui().MouseUp(up, TPoint(5, 5));

  // Step sizes by when they first came: each report follows one step.
  const auto values = parent_.Of(kMsgIncDecValueChanged);
  ASSERT_EQ(values.size(), parent_.times.size());
  std::map<uint32_t, uint64_t> firstOfSize;
  std::vector<uint64_t> singleTimes;
  uint32_t previous = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const auto value = static_cast<uint32_t>(values[i].value);
    const uint64_t at = parent_.times[i] - start;
    // The difference from the previous value is the step size. emplace keeps the first entry for a
    // key, so later steps of the same size do not move its time.
    firstOfSize.emplace(value - previous, at);
    if (at < 1960) singleTimes.push_back(at);
    previous = value;
  }
  // Half a second of delay, then 100 ms, halving every ten ticks: 50, 25, 12, 6, 3, 1.
  ASSERT_GE(singleTimes.size(), 6u);
  // The intervals end at 1000, 1500, 1750, 1870, 1930 and 1960 ms; from 1961 on there is a tick
  // each millisecond.
  EXPECT_EQ(singleTimes[0], 600u);
  EXPECT_EQ(singleTimes[4], 1000u);
  EXPECT_EQ(singleTimes[5], 1050u);
  // 5 at 100 ms, 10 each at 50, 25, 12, 6 and 3 ms (the last of those at 1960 ms).
  EXPECT_EQ(singleTimes.size(), 5u + 10 + 10 + 10 + 10 + 9);
  EXPECT_EQ(NSpinUpDown::SharedRepeatInterval(), 1u);
  // At 1 ms the extra steps grow with the counter: 1, 100, 1000, 10000, then 65000.
  EXPECT_EQ(firstOfSize.at(1), 600u);
  EXPECT_EQ(firstOfSize.at(100), 2001u);
  EXPECT_EQ(firstOfSize.at(1000), 2081u);
  EXPECT_EQ(firstOfSize.at(10000), 2441u);
  EXPECT_EQ(firstOfSize.at(65000), 4361u);
  EXPECT_EQ(firstOfSize.size(), 5u);
  // The largest step begins after 4361 - 1960 = 2401 ticks of 1 ms, and the counter has not risen
  // further during the rest of the hold.
  EXPECT_EQ(NSpinUpDown::SharedAccelerationCounter(), 2401u);
  // From then on two steps a millisecond: one of 1 and one of 65000.
  const uint32_t last = static_cast<uint32_t>(values.back().value);
  uint32_t at4361 = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (parent_.times[i] - start < 4361) at4361 = static_cast<uint32_t>(values[i].value);
  }
  // (and one more for the release over the button)
  EXPECT_EQ(last - at4361, (30000u - 4361u + 1) * 65001u + 1);
  EXPECT_FALSE(up.IsTimerRunning());
}

// Time spent off the button uses up the starting delay without stepping: after 2100 ms outside,
// the first 100 ms back over it already give a step, 1000 to 999.
TEST_F(NumericEntryTest, NoStepsWhileThePointerIsOffTheButton) {
  NIncDec& e = Make(kNumericAutoRepeat);
  NSpinUpDown& down = *dynamic_cast<NSpinUpDown*>(e.GetDownButton());
  e.SetRange(0, 1000);
  e.SetValue(1000);
  ui().MouseDown(down, TPoint(5, 5));
  ui().MoveMouse(down, TPoint(40, 40), MK_LBUTTON);
  ui().Advance(100);
  for (int i = 0; i < 20; ++i) ui().Advance(100);
  EXPECT_TRUE(parent_.Of(kMsgIncDecValueChanged).empty());
  ui().MoveMouse(down, TPoint(5, 5), MK_LBUTTON);
  ui().Advance(100);
  ASSERT_EQ(parent_.Of(kMsgIncDecValueChanged).size(), 1u);
  EXPECT_EQ(Text(e), "999");
  ui().MouseUp(down, TPoint(5, 5));
  EXPECT_EQ(Text(e), "998");  // the release over the button is a step too
}

// Destroy() has to give up both the capture and the timer, or the mouse would stay tied to a
// window that is gone. Unlike a release, it makes no step.
TEST_F(NumericEntryTest, ASpinButtonGoingAwayWhileHeldLetsGo) {
  NIncDec& e = Make(kNumericAutoRepeat);
  NSpinUpDown& up = *dynamic_cast<NSpinUpDown*>(e.GetUpButton());
  ui().MouseDown(up, TPoint(5, 5));
  ASSERT_EQ(TWindow::GetCapture(), up.GetHandle());
  ASSERT_TRUE(up.IsTimerRunning());
  up.Destroy();
  EXPECT_EQ(TWindow::GetCapture(), nullptr);
  EXPECT_FALSE(up.IsTimerRunning());
  ui().Advance(1000);
  EXPECT_TRUE(parent_.Of(kMsgIncDecValueChanged).empty());
  // The entry hands its focus to the edit.
  e.SetFocus();
  EXPECT_TRUE(e.GetEdit()->HasFocus());
}

}  // namespace

// The general and document holds pages inside the profiles dialog, the lock button and the
// scheduled date and time: what the pages show from the records, how they keep values
// within the locks and limits while the user works, and what OK stores.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ConfigDialogFixture.h"
#include "config_dialogs/HoldsDateTime.h"
#include "config_dialogs/TDocHoldsTabDialog.h"
#include "config_dialogs/TGeneralTabDialog.h"
#include "config_dialogs/TLockButton.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "controls/NOwnerDrawList.h"
#include "owl/Bitmap.h"
#include "owl/ComboBox.h"
#include "printer/JobConfig.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "win/Profile.h"

namespace vesk::test {
namespace {

// Clears an editable combo box's field with backspaces and types `text`.
void TypeIntoCombo(owl::UiDriver& d, int id, const std::string& text) {
  TWindow& combo = d.Get(id);
  combo.SetFocus();
  // The length is read once, before the first backspace, so the shrinking text does not cut the
  // loop short.
  for (size_t n = combo.GetText().size(); n > 0; --n) d.PressKey(VK_BACK);
  // Characters go in one by one as WM_CHAR, so the field's own length limit applies as it would to
  // a person typing.
  for (char c : text) combo.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
}

uint32_t ValueOf(owl::UiDriver& d, int id) {
  uint32_t v = 0;
  d.Get<NIncDec>(id).GetValue(&v);
  return v;
}

// Lowest and highest value the entry accepts, in that order.
std::pair<uint32_t, uint32_t> RangeOf(owl::UiDriver& d, int id) {
  uint32_t lo = 0, hi = 0;
  d.Get<NIncDec>(id).GetRange(&lo, &hi);
  return {lo, hi};
}

// Holds one dialog at a time. Open takes ownership and drops the previous dialog, so a test that
// opens a second one calls Destroy on the first beforehand.
class ConfigPagesTest : public ConfigDialogTest {
 protected:
  // Opens a dialog modelessly on tab `tab`.
  TProfilesDialog& Open(std::unique_ptr<TProfilesDialog> d, int tab = 0) {
    dialog_ = std::move(d);
    EXPECT_TRUE(dialog_->IsValid());
    EXPECT_TRUE(dialog_->Create());
    dialog_->ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog_->SelectPage(tab));
    return *dialog_;
  }
  // The name need not exist yet: "New" on Fresh opens a configuration that is not stored.
  std::unique_ptr<TProfilesDialog> Named(const char* printer, const char* name) {
    return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref(printer), 0x2, name, nullptr, 0, 0);
  }
  // A null name selects defaults mode, where limits and locks can be edited.
  std::unique_ptr<TProfilesDialog> Defaults(const char* printer) {
    return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref(printer), 0x2, nullptr, 0);
  }
  // Bit 0x2 of the rights is what enables the operator hold box on the holds page.
  std::unique_ptr<TProfilesDialog> ForJob(uint16_t rights = 0x2) {
    return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Jobs"), job_, rights, "Report", 0);
  }
  ~ConfigPagesTest() override {
    // The dialog goes before the base class releases its references. The time zone and "intl"
    // entries outlive a test, so they are removed here; a null key makes WriteProfileStringA
    // delete the whole section.
    if (dialog_) dialog_->Destroy();
    dialog_.reset();
    vesk::win::Settings::The().EraseSection("timezone");
    WriteProfileStringA("intl", nullptr, nullptr);
  }
  std::unique_ptr<TProfilesDialog> dialog_;
};

TEST_F(ConfigPagesTest, DefaultsWithoutLimitsShowTheLargestAndStoreThem) {
  TProfilesDialog& d = Open(Defaults("Fresh"));
  EXPECT_EQ(ValueOf(ui(), 639), 255u);
  EXPECT_EQ(ui().Text(614), "High");
  // The upper end of the copies entry 638 is the value of the limit entry 639.
  EXPECT_EQ(RangeOf(ui(), 638), std::make_pair(1u, 255u));
  // The lock controls of defaults mode are there; the copies and priority marks cannot change.
  for (int id : {635, 642, 640, 637}) EXPECT_TRUE(ui().IsVisible(id)) << id;
  EXPECT_FALSE(ui().IsEnabled(635));
  EXPECT_TRUE(ui().IsEnabled(640));
  ASSERT_TRUE(d.CanClose());
  // Read afresh from the service, so this checks what was stored and not what the dialog still
  // holds.
  PrinterDefaultConfig read(accessor_, Ref("Fresh"));
  ASSERT_EQ(read.Get(), 0);
  EXPECT_EQ(read.copyCountLimit, 255u);
  EXPECT_EQ(read.priorityLimit, 100);
}

TEST_F(ConfigPagesTest, APriorityLimitOfMiddleOffersTheLowerLevelsAndLowersTheStoredPriority) {
  TProfilesDialog& d = Open(Named("Sales", "Rush"));  // stored priority 100, limit 50
  // Levels are stored as numbers: High is 100 and Medium is 50. A limit of 50 drops High from the
  // list, and the stored 100 falls to the highest level left.
  EXPECT_EQ(ui().Rows(644), (std::vector<std::string>{"Medium", "Low"}));
  EXPECT_EQ(ui().Text(644), "Medium");
  // Outside defaults mode the limits are shown, not edited, and locks hold.
  for (int id : {612, 639, 613, 614, 643, 692}) EXPECT_FALSE(ui().IsEnabled(id)) << id;
  for (int id : {635, 642, 640, 637}) EXPECT_FALSE(ui().IsVisible(id)) << id;
  EXPECT_TRUE(ui().IsEnabled(636));
  // The upper end is the copies limit of 10 from the document locks.
  EXPECT_EQ(RangeOf(ui(), 638), std::make_pair(1u, 10u));
  ASSERT_TRUE(d.CanClose());
  // Closing stores the lowered priority although the user touched nothing.
  EXPECT_EQ(Stored("Sales", "Rush", kPriority), 50);
}

TEST_F(ConfigPagesTest, ListChoiceAndMediumTextsMapToTheRecord) {
  // "(None)" gives an empty string and "(Printer's choice)" gives a null one, both with state 1,
  // so state alone does not tell them apart. "Own tray" is not among the supported choices and is
  // still taken, because the box is editable.
  struct Case {
    const char* typed;  // into the list choice box; null: choose the row of that text
    const char* chosenRow;
    int32_t state;
    const char* choice;  // "(null)" for none
  } cases[] = {
      {nullptr, "(None)", 1, ""},
      {nullptr, "(Printer's choice)", 1, "(null)"},
      {nullptr, "Letterhead", 1, "Letterhead"},
      {"Own tray", nullptr, 1, "Own tray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosenRow ? c.chosenRow : c.typed);
    scoped_.World() = ConfigWorld();  // OK stored the last case's choice
    TProfilesDialog& d = Open(Named("Fresh", "New"));
    EXPECT_EQ(ui().Text(643), "(None)");  // never set
    EXPECT_EQ(ui().Text(636), "(No medium)");
    if (c.typed != nullptr) {
      TypeIntoCombo(ui(), 643, c.typed);
    } else {
      ASSERT_TRUE(ui().SelectRow(643, ui().FindRow(ui().Get(643), c.chosenRow)));
    }
    ASSERT_TRUE(d.CanClose());
    // The record belongs to the dialog, so it is read before Destroy.
    EXPECT_EQ(d.current->listChoiceState, c.state);
    EXPECT_EQ(Str(d.current->listChoice), c.choice);
    EXPECT_EQ(d.current->medium, nullptr);
    d.Destroy();
  }
}

TEST_F(ConfigPagesTest, TheDataSentToThePrinterCanBeDropped) {
  // Stored before opening, because the page decides then whether to show the group.
  Agent("Sales").FindJobConfiguration("Keep")->jobAttributes[OwnId(3, 2, 22)] = {OctetValue(56, {'A', 'B'})};
  TProfilesDialog& d = Open(Named("Sales", "Keep"));
  EXPECT_TRUE(ui().IsVisible(694));
  EXPECT_EQ(ui().Text(695), "AB");
  ui().Click(696);
  EXPECT_EQ(ui().Text(695), "");
  for (int id : {694, 838, 695, 696}) EXPECT_FALSE(ui().IsEnabled(id)) << id;
  ASSERT_TRUE(d.CanClose());
  // Clearing removes the attribute itself instead of storing it empty.
  EXPECT_EQ(Agent("Sales").FindJobConfiguration("Keep")->jobAttributes.count(OwnId(3, 2, 22)), 0u);
  // Without such data the group is not there at all.
  d.Destroy();
  Open(Named("Sales", "Rush"));
  for (int id : {694, 838, 695, 696}) EXPECT_FALSE(ui().IsVisible(id)) << id;
}

TEST_F(ConfigPagesTest, TypedChoiceIsBoundedByItsLimit) {
  Open(Named("Fresh", "New"));
  // The limit works while typing: the first 14 characters stay and the rest are dropped.
  TypeIntoCombo(ui(), 643, "A list choice that is far too long");
  EXPECT_EQ(ui().Text(643), "A list choice ");  // 14 characters
}

TEST_F(ConfigPagesTest, ACopiesLimitBelowTheCopiesIsRefusedWithABeep) {
  Open(Defaults("Fresh"));
  TypeNumber(ui(), 638, "5");
  // The counter is a running total, so only its growth from here counts.
  const uint64_t beeps = NumericEntryBeepCount();
  TypeNumber(ui(), 639, "3");
  // The limit lands on 5, the number of copies, and not on the 255 it held before: it may not fall
  // below the copies.
  EXPECT_EQ(ValueOf(ui(), 639), 5u);
  EXPECT_GT(NumericEntryBeepCount(), beeps);
  TypeNumber(ui(), 639, "7");
  EXPECT_EQ(ValueOf(ui(), 639), 7u);
  // An accepted limit at once becomes the new upper end for the copies.
  EXPECT_EQ(RangeOf(ui(), 638), std::make_pair(1u, 7u));
}

TEST_F(ConfigPagesTest, ANewPriorityLimitNarrowsThePriorityLevels) {
  Open(Defaults("Fresh"));
  // Rows run High, Medium, Low. Each tighter limit removes the levels above it, and a selection
  // that is removed moves to the highest one left.
  ASSERT_TRUE(ui().SelectRow(644, 0));  // High
  ASSERT_TRUE(ui().SelectRow(614, 1));  // limit Medium
  EXPECT_EQ(ui().Rows(644), (std::vector<std::string>{"Medium", "Low"}));
  EXPECT_EQ(ui().Text(644), "Medium");
  ASSERT_TRUE(ui().SelectRow(614, 2));  // limit Low
  EXPECT_EQ(ui().Rows(644), std::vector<std::string>{"Low"});
  EXPECT_EQ(ui().Text(644), "Low");
}

TEST_F(ConfigPagesTest, LocksSetInDefaultsModeAreStoredAndHoldOutsideIt) {
  {
    TProfilesDialog& d = Open(Defaults("Sales"));
    ASSERT_TRUE(ui().SelectRow(636, ui().FindRow(ui().Get(636), "A4")));
    ui().Click(637);  // medium lock on
    // The fixture locks the list choice by storing its attribute without values, so this click
    // unlocks it.
    ui().Click(640);  // list choice lock (locked in the world) off
    ASSERT_TRUE(d.CanClose());
    d.Destroy();
  }
  PrinterDefaultConfig read(accessor_, Ref("Sales"));
  ASSERT_EQ(read.Get(), 0);
  EXPECT_EQ(read.mediumLock, 1u);
  EXPECT_EQ(read.listChoiceLock, 0u);
  Open(Named("Sales", "Keep"));
  // Keep stores no medium of its own, so the disabled box can only be showing the default's.
  EXPECT_FALSE(ui().IsEnabled(636));
  EXPECT_EQ(ui().Text(636), "A4");  // a locked medium is the default's
  EXPECT_TRUE(ui().IsEnabled(643));
}

TEST_F(ConfigPagesTest, PeriodLimitOfTwoHoursKeepsThePeriodWithinIt) {
  Open(Defaults("Sales"), 1);
  EXPECT_TRUE(ui().IsChecked(649));
  // The stored limit of 7200 seconds is shown as 2 with the hours unit.
  EXPECT_EQ(ValueOf(ui(), 659), 2u);
  EXPECT_TRUE(ui().IsChecked(665));  // hours
  ui().Click(662);                   // keep finished jobs: on
  EXPECT_TRUE(ui().IsEnabled(655));
  EXPECT_TRUE(ui().IsEnabled(656));
  // The two remaining units are closed while the limit is two hours.
  EXPECT_FALSE(ui().IsEnabled(657));
  EXPECT_FALSE(ui().IsEnabled(658));
  // In minutes the limit allows 7200 / 60 = 120; in hours it allows 7200 / 3600 = 2, so the range
  // changes with the unit.
  EXPECT_EQ(RangeOf(ui(), 660), std::make_pair(1u, 120u));
  ui().Click(656);
  EXPECT_TRUE(ui().IsChecked(656));
  EXPECT_EQ(RangeOf(ui(), 660), std::make_pair(1u, 2u));
  // 2 hours kept: a limit of 1 hour is set back, a limit in minutes is not taken.
  TypeNumber(ui(), 660, "2");
  TypeNumber(ui(), 659, "1");
  EXPECT_EQ(ValueOf(ui(), 659), 2u);
  // Two minutes are 120 seconds, less than the 7200 kept, so the unit jumps back to hours.
  ui().Click(666);
  EXPECT_TRUE(ui().IsChecked(665));
  EXPECT_FALSE(ui().IsChecked(666));
  // Without a limit every unit is open again.
  ui().Click(649);
  // All bits set stands for "no limit", in the page as well as in the stored record.
  EXPECT_EQ(dynamic_cast<TDocHoldsTabDialog*>(dialog_->GetPage(1))->GetPeriodLimit(), 0xFFFFFFFFu);
  EXPECT_TRUE(ui().IsEnabled(658));
  ASSERT_TRUE(dialog_->CanClose());
  PrinterDefaultConfig read(accessor_, Ref("Sales"));
  ASSERT_EQ(read.Get(), 0);
  EXPECT_EQ(read.periodLimitSeconds, 0xFFFFFFFFu);
  EXPECT_EQ(read.defaults->periodAmount, 2u);
  EXPECT_EQ(read.defaults->periodUnit, HeyTimeHours);
}

TEST_F(ConfigPagesTest, JobOperatorHoldIsSentOnlyWhenChangedAndOnlyWithTheRight) {
  // A sent value of -1 means the hold is left out of the write. In the last case the click meets a
  // disabled box and changes nothing.
  struct Case {
    uint16_t rights;
    bool click;
    int32_t sent;
  } cases[] = {{0x2, false, -1}, {0x2, true, 1}, {0x0, true, -1}};
  for (const Case& c : cases) {
    TProfilesDialog& d = Open(ForJob(c.rights), 1);
    EXPECT_EQ(ui().IsEnabled(675), (c.rights & 0x2) != 0);
    if (c.click) ui().Click(675);
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(Agent("Jobs").jobs[0].attributes.count(kOperatorHold), c.sent == 1 ? 1u : 0u);
    EXPECT_EQ(d.jobConfig->operatorHold, c.sent);
    d.Destroy();
    // The second case stores a hold, which would otherwise still be there for the third.
    scoped_.World() = ConfigWorld();
  }
}

TEST_F(ConfigPagesTest, AScheduledTimeWithoutMarkerIsAfternoonLocalTime) {
  // The bias is UTC minus local time in minutes, so -60 turns 21:30 local into 20:30 UTC.
  vesk::win::Settings::The().Set("timezone", "Bias", "-60");  // one hour east of UTC
  TProfilesDialog& d = Open(ForJob(), 1);
  EXPECT_FALSE(ui().IsEnabled(671));
  // The date and time fields accept input only after this box is ticked.
  ui().Click(673);
  EXPECT_TRUE(ui().IsEnabled(671));
  ui().Type(671, "12/24/2026");
  ui().Type(672, "9:30");
  ASSERT_TRUE(d.CanClose());
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so this is December 2026; timegm reads the fields
  // as UTC.
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 20;  // 21:30 local is 20:30 UTC
  t.tm_min = 30;
  EXPECT_EQ(d.jobConfig->scheduledTime, static_cast<uint32_t>(timegm(&t)));
  EXPECT_EQ(Agent("Jobs").jobs[0].attributes.at(kScheduled).at(0).number, timegm(&t));
}

TEST_F(ConfigPagesTest, AnUnreadableScheduleRefusesOkAndKeepsTheTexts) {
  TProfilesDialog& d = Open(ForJob(), 1);
  ui().Click(673);
  ui().Type(671, "2/30/2026");
  ui().Type(672, "9:30 AM");
  // Queued before CanClose, which shows the message and waits for its answer.
  ui().AnswerMessageBox(IDOK, "scheduled date or time is not valid");
  // Cleared so that the count below covers only the refused close.
  TheCallLog().Clear();
  EXPECT_FALSE(d.CanClose());
  EXPECT_EQ(ui().Text(671), "2/30/2026");
  EXPECT_EQ(ui().Text(672), "9:30 AM");
  EXPECT_EQ(TheCallLog().Count("CvDPJobModifyAttrs"), 0u);
  // The user stays on the holds page, where the date can be corrected.
  EXPECT_EQ(d.GetCurrentIndex(), 1);
}

TEST_F(ConfigPagesTest, DateAndTimeTextsFollowTheUsersSeparators) {
  WriteProfileStringA("intl", "sDate", ".");
  WriteProfileStringA("intl", "sTime", "h");
  WriteProfileStringA("intl", "s1159", "vm");
  WriteProfileStringA("intl", "s2359", "nm");
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 7;
  const uint32_t midnight = static_cast<uint32_t>(timegm(&t));
  char date[kHoldsDateTimeTextSize], time[kHoldsDateTimeTextSize];
  // The second argument 1 puts the month first and 0 the day. Here 300 seconds after midnight is
  // five past twelve in the morning, written with hour 12 and not 0.
  ASSERT_EQ(HeyFormatDateTime(midnight + 300, 1, date, sizeof date, time, sizeof time), 0);
  EXPECT_STREQ(date, "3.7.2026");
  EXPECT_STREQ(time, "12h05 vm");
  ASSERT_EQ(HeyFormatDateTime(midnight + 13 * 3600 + 300, 0, date, sizeof date, time, sizeof time), 0);
  EXPECT_STREQ(date, "7.3.2026");
  EXPECT_STREQ(time, "1h05 nm");
  // Room for four characters and the terminator: the date is cut to fit and the call still returns
  // 0.
  char small[5];
  ASSERT_EQ(HeyFormatDateTime(midnight, 1, small, sizeof small, time, sizeof time), 0);
  EXPECT_STREQ(small, "3.7.");

  // Twelve with the morning marker is hour 0, so "12h05 vm" is 300. "9h30" without a marker
  // becomes 21:30, which is 21 * 3600 + 1800 = 77400. Markers match in either case, and a missing
  // or surplus part refuses the whole input.
  struct Parse {
    const char* date;
    const char* time;
    int64_t expected;  // seconds after midnight of 7 March 2026; -1: refused
  } parses[] = {
      {"3.7.2026", "12h05 vm", 300},
      {"3.7.2026", "12h05 NM", 12 * 3600 + 300},
      {"3.7.2026", "9h30", 21 * 3600 + 1800},  // no marker: afternoon
      {"3.7.2026", "9h30 VM", 9 * 3600 + 1800},
      {"3.7.26", "9h30", -1},                  // the year needs four digits
      {"3.7.1899", "9h30", -1},
      {"3.7.1969", "9h30", -1},                // before what the record can hold
      {"13.7.2026", "9h30", -1},
      {"2.30.2026", "9h30", -1},
      {"3.7", "9h30", -1},
      {"3.7.2026.1", "9h30", -1},
      {"3.7.2026", "9", -1},
      {"3.7.2026", "25h00", -1},
      {"3.7.2026", "9h61", -1},
      {"x.7.2026", "9h30", -1},
      {"", "", -1},
  };
  for (const Parse& p : parses) {
    SCOPED_TRACE(std::string(p.date) + " " + p.time);
    // A value no case expects, so a refused parse can be seen to leave the result untouched.
    uint32_t seconds = 42;
    const int32_t rc = HeyParseDateTime(p.date, p.time, 1, &seconds);
    if (p.expected < 0) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(seconds, 42u);
    } else {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(seconds, midnight + p.expected);
    }
  }
  EXPECT_EQ(HeyParseDateTime(nullptr, "9h30", 1, nullptr), -1);
}

TEST_F(ConfigPagesTest, MessagesFollowTheirBoxesAndLocks) {
  TProfilesDialog& d = Open(Defaults("Sales"), 1);
  EXPECT_FALSE(ui().IsEnabled(668));
  ui().Click(670);
  EXPECT_TRUE(ui().IsEnabled(668));
  // Typed only after the box is ticked, since the field is disabled until then; it keeps 55
  // characters.
  ui().Type(668, "Your job is ready, and this text goes on past fifty-five characters");
  EXPECT_EQ(ui().Text(668).size(), 55u);
  ui().Click(677);  // lock the first message
  ASSERT_TRUE(d.CanClose());
  d.Destroy();
  PrinterDefaultConfig read(accessor_, Ref("Sales"));
  ASSERT_EQ(read.Get(), 0);
  EXPECT_EQ(read.firstMessageLock, 1u);
  EXPECT_EQ(read.defaults->firstMessageFlag, 1);
  Open(Named("Sales", "Keep"), 1);
  // The lock set in defaults mode holds for a named configuration: box and text are both disabled,
  // and the lock button itself is hidden.
  EXPECT_FALSE(ui().IsEnabled(670));
  EXPECT_FALSE(ui().IsEnabled(668));
  EXPECT_FALSE(ui().IsVisible(677));
}

// The lock button draws the picture of its state from the shared lock pictures.
TEST_F(ConfigPagesTest, LockButtonPicturesFollowStateAndFocus) {
  // LoadPicture returns a new bitmap each time, so pictures are compared by size and then pixel by
  // pixel, not by pointer. A missing picture counts as different.
  auto same = [](const TBitmap* a, int id) {
    std::unique_ptr<TBitmap> b = NOwnerDrawList::LoadPicture(id);
    if (a == nullptr || b == nullptr || a->Width() != b->Width() || a->Height() != b->Height()) return false;
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x)
        if (a->GetPixel(x, y) != b->GetPixel(x, y)) return false;
    return true;
  };
  // Defaults mode is needed here because the lock buttons are hidden outside it.
  Open(Defaults("Sales"));
  auto& lock = ui().Get<TLockButton>(637);
  EXPECT_EQ(lock.IsLocked(), 0u);
  EXPECT_TRUE(same(lock.CurrentPicture(), kLockUnlockedBitmap));
  ui().Click(lock);  // takes the focus and toggles
  EXPECT_EQ(lock.IsLocked(), 1u);
  EXPECT_TRUE(lock.HasFocusFlag());
  EXPECT_TRUE(same(lock.CurrentPicture(), kLockLockedFocusBitmap));
  ui().PressKey(VK_SPACE);
  EXPECT_EQ(lock.IsLocked(), 0u);
  EXPECT_TRUE(same(lock.CurrentPicture(), kLockUnlockedFocusBitmap));
  // Losing the focus changes the picture only; the lock state stays as it was.
  ui().Get(640).SetFocus();
  EXPECT_FALSE(lock.HasFocusFlag());
  EXPECT_TRUE(same(lock.CurrentPicture(), kLockUnlockedBitmap));
  // Setting the state from code does not take the focus, so the plain locked picture is expected.
  lock.SetLocked(1);
  EXPECT_TRUE(same(lock.CurrentPicture(), kLockLockedBitmap));
  ui().DoubleClick(lock);  // a press and a quick second press: two toggles
  // Locked before the double click, it goes to unlocked and back. Taking the second press for
  // anything but a toggle would leave 0.
  EXPECT_EQ(lock.IsLocked(), 1u);
}

}  // namespace
}  // namespace vesk::test

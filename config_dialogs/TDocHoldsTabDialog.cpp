/*
 * Moves a configuration record's holds, schedule, messages and keeping period between the record
 * and the page's controls, and keeps period and limit consistent while the user edits. SetupWindow
 * fills the controls from the record and the defaults, the click and value handlers adjust them,
 * and CanClose writes them back. Between those two, limit_, periodUnit_ and limitUnit_ hold the
 * accepted state, and a refused click or amount is undone from them. Comparisons are made in
 * seconds, so periods and limits in different units can be weighed against one another.
 */
#include "config_dialogs/TDocHoldsTabDialog.h"

#include <algorithm>
#include <string>

#include "config_dialogs/ConfigText.h"
#include "config_dialogs/HoldsDateTime.h"
#include "config_dialogs/TLockButton.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "core/StringValue.h"
#include "core/TimeFormat.h"
#include "owl/CheckBox.h"
#include "owl/Edit.h"
#include "owl/RadioButton.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterDefaultConfig.h"

namespace {

constexpr uint32_t kBadScheduleText = 4688;
constexpr UINT kScheduleTextLimit = 100 + 1;
constexpr UINT kMessageTextLimit = 55 + 1;
// What apply reads back of the date and time edits.
constexpr int kScheduleReadChars = 50;

// All bits set marks an absent amount or limit in the records; limit_ uses the same mark, and
// HasLimit also takes 0 as absent.
constexpr uint32_t kNone = static_cast<uint32_t>(-1);

// A unit as the radios show it: seconds are shown as minutes.
uint32_t ShownUnit(HeyTimeEnum unit) {
  // The cast relies on the enum running from 1 for minutes to 4 for years, the numbering the
  // radios and UnitLength use. A unit outside that range becomes 1.
  return unit >= HeyTimeMinutes && unit <= HeyTimeYears ? static_cast<uint32_t>(unit) : 1;
}

// Takes the result of ChildWithId directly, so a label the template lacks is passed over.
void Enable(TWindow* w, bool enable) {
  if (w != nullptr) w->EnableWindow(enable);
}

}  // namespace

// The hold boxes and lock buttons have no entry because nothing else on the page depends on them;
// CanClose reads those it stores. The unit radios are routed through inline handlers to
// IdrPeriodUnit and IdrLimitUnit.
DEFINE_RESPONSE_TABLE1(TDocHoldsTabDialog, TPropertyPage)
  EV_BN_CLICKED(TDocHoldsTabDialog::kSchedule, IdcSchedule),
  EV_BN_CLICKED(TDocHoldsTabDialog::kFirstMessage, IdcFirstMessage),
  EV_BN_CLICKED(TDocHoldsTabDialog::kSecondMessage, IdcSecondMessage),
  EV_BN_CLICKED(TDocHoldsTabDialog::kPeriod, IdcPeriod),
  EV_BN_CLICKED(TDocHoldsTabDialog::kLimit, IdcLimit),
  EV_BN_CLICKED(TDocHoldsTabDialog::kPeriodMinutes, IdrPeriodMinutes),
  EV_BN_CLICKED(TDocHoldsTabDialog::kPeriodHours, IdrPeriodHours),
  EV_BN_CLICKED(TDocHoldsTabDialog::kPeriodDays, IdrPeriodDays),
  EV_BN_CLICKED(TDocHoldsTabDialog::kPeriodYears, IdrPeriodYears),
  EV_BN_CLICKED(TDocHoldsTabDialog::kLimitMinutes, IdrLimitMinutes),
  EV_BN_CLICKED(TDocHoldsTabDialog::kLimitHours, IdrLimitHours),
  EV_BN_CLICKED(TDocHoldsTabDialog::kLimitDays, IdrLimitDays),
  EV_BN_CLICKED(TDocHoldsTabDialog::kLimitYears, IdrLimitYears),
  EV_MESSAGE(kMsgIncDecValueChanged, EvValueChanged),
END_RESPONSE_TABLE;

// Either record may be null here, so the defaults are tested before being read; SetupWindow and
// CanClose then stop at IsUsable. A stored limit of 0 seconds becomes kNone. The controls are
// children of this page, and the OWL parent deletes them, so the raw pointers are not freed here.
TDocHoldsTabDialog::TDocHoldsTabDialog(TPropertyDialog* dialog, PrinterConfig* record,
                                       PrinterDefaultConfig* defaults, bool jobMode,
                                       uint16_t rights)
    : TPropertyPage(dialog, TResId(617)),
      record_(record),
      defaults_(defaults),
      jobMode_(jobMode),
      defaultsMode_(VeskProfilesDefaultsMode()),
      rights_(rights),
      limit_(defaults != nullptr && defaults->periodLimitSeconds != 0 ? defaults->periodLimitSeconds : kNone),
      userHold_(new TCheckBox(this, kUserHold)),
      operatorHold_(new TCheckBox(this, kOperatorHold)),
      schedule_(new TCheckBox(this, kSchedule)),
      date_(new TEdit(this, kDate, kScheduleTextLimit)),
      time_(new TEdit(this, kTime, kScheduleTextLimit)),
      first_(new TCheckBox(this, kFirstMessage)),
      firstText_(new TEdit(this, kFirstText, kMessageTextLimit)),
      second_(new TCheckBox(this, kSecondMessage)),
      secondText_(new TEdit(this, kSecondText, kMessageTextLimit)),
      period_(new TCheckBox(this, kPeriod)),
      periodAmount_(new NIncDec(this, kPeriodAmount, 0)),
      limitBox_(new TCheckBox(this, kLimit)),
      limitAmount_(new NIncDec(this, kLimitAmount, 0)),
      periodRadios_{new TRadioButton(this, kPeriodMinutes), new TRadioButton(this, kPeriodHours),
                    new TRadioButton(this, kPeriodDays), new TRadioButton(this, kPeriodYears)},
      limitRadios_{new TRadioButton(this, kLimitMinutes), new TRadioButton(this, kLimitHours),
                   new TRadioButton(this, kLimitDays), new TRadioButton(this, kLimitYears)},
      firstLock_(new TLockButton(this, kFirstLock, defaults ? defaults->firstMessageLock : 0)),
      secondLock_(new TLockButton(this, kSecondLock, defaults ? defaults->secondMessageLock : 0)),
      periodLock_(new TLockButton(this, kPeriodLock, 1)) {}

// Seconds in one unit. A year counts as 365.25 days (31557600 / 86400), and an unknown unit counts
// as a minute, so the result is never 0 and can be divided by.
uint64_t TDocHoldsTabDialog::UnitLength(uint32_t unit) {
  switch (unit) {
    case 2: return 3600;
    case 3: return 86400;
    case 4: return 31557600;
    default: return 60;
  }
}

// Largest amount whose seconds still fit in 32 bits: 71582788 minutes, 1193046 hours, 49710 days
// or 136 years.
uint32_t TDocHoldsTabDialog::UnitMax(uint32_t unit) {
  return static_cast<uint32_t>(0xFFFFFFFFull / UnitLength(unit));
}

// Starts from 0, so an entry that delivers no number reads as 0, which the callers treat as no
// amount.
uint32_t TDocHoldsTabDialog::Value(NIncDec* entry) const {
  uint32_t value = 0;
  entry->GetValue(&value);
  return value;
}

// The multiplication is done in 64 bits, so a large amount cannot wrap round and slip under the
// limit.
uint64_t TDocHoldsTabDialog::PeriodSeconds() const {
  return Value(periodAmount_) * UnitLength(periodUnit_);
}

// Takes the unit as an argument so that IdrLimitUnit can test a new unit before it replaces
// limitUnit_.
uint64_t TDocHoldsTabDialog::LimitSeconds(uint32_t unit) const {
  return Value(limitAmount_) * UnitLength(unit);
}

// Sets all four radios explicitly, so the same call can also undo the tick a refused click has
// already made.
void TDocHoldsTabDialog::CheckOnly(const std::array<TRadioButton*, 4>& radios, uint32_t unit) {
  for (uint32_t u = 1; u <= 4; ++u) radios[u - 1]->SetCheck(u == unit ? BST_CHECKED : BST_UNCHECKED);
}

// Enabling opens all the units, even those longer than the limit; a caller passing true has to
// follow with EnablePeriodUnitsByLimit.
void TDocHoldsTabDialog::EnablePeriod(bool enable) {
  periodAmount_->EnableWindow(enable);
  for (TRadioButton* r : periodRadios_) r->EnableWindow(enable);
}

void TDocHoldsTabDialog::EnableLimit(bool enable) {
  limitAmount_->EnableWindow(enable);
  for (TRadioButton* r : limitRadios_) r->EnableWindow(enable);
}

// A unit is open when one of it fits within the limit. With a limit of 7200 seconds hours stay
// open (3600), while days (86400) and years are closed.
void TDocHoldsTabDialog::EnablePeriodUnitsByLimit() {
  periodRadios_[0]->EnableWindow(true);
  for (uint32_t u = 2; u <= 4; ++u) periodRadios_[u - 1]->EnableWindow(!HasLimit() || limit_ >= UnitLength(u));
}

// Must run after any change of limit_ or periodUnit_. The division rounds down: a limit of 5400
// seconds with hours gives 5400 / 3600 = 1, so the range is 1 to 1. A limit shorter than one unit
// gives 0, which is raised to 1 to keep the range valid.
void TDocHoldsTabDialog::FollowLimitWithPeriodRange() {
  const uint64_t most = std::min<uint64_t>(LimitOrMax() / UnitLength(periodUnit_), UnitMax(periodUnit_));
  periodAmount_->SetRange(1, static_cast<uint32_t>(std::max<uint64_t>(most, 1)));
}

void TDocHoldsTabDialog::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (!IsUsable()) {
    ShowWindow(SW_HIDE);
    return;
  }
  PrinterConfig& p = *record_;
  PrinterDefaultConfig& d = *defaults_;

  // Remembered so that CanClose can tell in job mode whether the user changed the hold.
  operatorHoldShown_ = p.operatorHold == 1;
  operatorHold_->SetCheck(operatorHoldShown_ ? BST_CHECKED : BST_UNCHECKED);
  // The right is applied first; the lock tested further down can only disable the box, never open
  // it again.
  operatorHold_->EnableWindow((rights_ & kOperatorRight) != 0);
  userHold_->SetCheck(p.userHold == 1 ? BST_CHECKED : BST_UNCHECKED);

  if (jobMode_) {
    schedule_->EnableWindow(true);
    char date[kHoldsDateTimeTextSize] = {};
    char time[kHoldsDateTimeTextSize] = {};
    // A time of 0 means no schedule, and a time that cannot be formatted is shown the same way,
    // with the box clear and the edits disabled.
    const bool shown = p.scheduledTime != 0 &&
                       HeyFormatDateTime(p.scheduledTime, 1, date, sizeof date, time, sizeof time) == 0;
    if (shown) {
      date_->SetText(date);
      time_->SetText(time);
    }
    schedule_->SetCheck(shown ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {kDate, kTime, kDateLabel, kTimeLabel}) Enable(ChildWithId(id), shown);
  } else {
    for (int id : {kSchedule, kDate, kTime, kDateLabel, kTimeLabel}) {
      if (TWindow* w = ChildWithId(id)) w->ShowWindow(SW_HIDE);
    }
    // The rows below close up over the schedule's, so the page shows no empty band.
    const int scheduleTop = schedule_->GetBounds().top;
    // Read before the loop, because first_ is itself one of the children moved. With the schedule
    // at 40 and first_ at 100, a child at 130 moves up by 60 to 70.
    const int below = first_->GetBounds().top;
    for (TWindow* child : GetChildren()) {
      const TRect r = child->GetBounds();
      if (r.top >= below) child->MoveWindow(r.left, r.top - (below - scheduleTop), r.Width(), r.Height());
    }
  }

  first_->SetCheck(p.firstMessageFlag == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (p.firstMessage != nullptr && p.firstMessage[0] != '\0') firstText_->SetText(p.firstMessage);
  firstText_->EnableWindow(p.firstMessageFlag == 1);
  Enable(ChildWithId(kFirstLabel), p.firstMessageFlag == 1);
  second_->SetCheck(p.secondMessageFlag == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (p.secondMessage != nullptr && p.secondMessage[0] != '\0') secondText_->SetText(p.secondMessage);
  secondText_->EnableWindow(p.secondMessageFlag == 1);
  Enable(ChildWithId(kSecondLabel), p.secondMessageFlag == 1);

  // Both 0 and kNone stand for no period.
  const bool hasPeriod = p.periodAmount != kNone && p.periodAmount != 0;
  uint32_t amount = p.periodAmount == kNone ? 0 : p.periodAmount;
  // Seconds have no radio, so 7200 seconds become 120 minutes. Fewer than 60 seconds give 0, which
  // is raised to 1 when the amount is set at the end.
  if (p.periodUnit == HeyTimeSeconds) amount /= 60;
  periodUnit_ = hasPeriod ? ShownUnit(p.periodUnit) : 1;
  period_->SetCheck(hasPeriod ? BST_CHECKED : BST_UNCHECKED);
  CheckOnly(periodRadios_, periodUnit_);

  limitBox_->EnableWindow(true);
  limitBox_->SetCheck(HasLimit() ? BST_CHECKED : BST_UNCHECKED);
  limitUnit_ = HasLimit() ? ShownUnit(d.periodLimitUnit) : 1;
  CheckOnly(limitRadios_, limitUnit_);
  EnableLimit(HasLimit());

  // Only defaults mode lets the limit and the message locks be edited; the period's lock is shown
  // there but cannot be clicked.
  if (defaultsMode_) {
    firstLock_->ShowWindow(SW_SHOW);
    secondLock_->ShowWindow(SW_SHOW);
    periodLock_->ShowWindow(SW_SHOW);
    periodLock_->EnableWindow(false);
    limitAmount_->SetRange(1, UnitMax(limitUnit_));
  } else {
    // Outside defaults mode the locks take effect: a locked field is disabled whatever its check
    // box says, so this has to come after the code that enabled the fields above.
    for (TLockButton* lock : {firstLock_, secondLock_, periodLock_}) lock->ShowWindow(SW_HIDE);
    if (d.userHoldLock != 0) userHold_->EnableWindow(false);
    if (d.operatorHoldLock != 0) operatorHold_->EnableWindow(false);
    if (d.firstMessageLock != 0) {
      first_->EnableWindow(false);
      firstText_->EnableWindow(false);
      Enable(ChildWithId(kFirstLabel), false);
    }
    if (d.secondMessageLock != 0) {
      second_->EnableWindow(false);
      secondText_->EnableWindow(false);
      Enable(ChildWithId(kSecondLabel), false);
    }
    // The limit is for display only here, so its range is not tied to the unit.
    limitBox_->EnableWindow(false);
    EnableLimit(false);
    limitAmount_->SetRange(0, kNumericMaxValue);
  }
  if (HasLimit()) {
    // An absent or zero amount is worked out from the seconds instead: 7200 seconds shown in hours
    // give 2.
    uint32_t limitAmount = d.periodLimitAmount == kNone ? 0 : d.periodLimitAmount;
    if (d.periodLimitUnit == HeyTimeSeconds) limitAmount /= 60;
    // An amount that does not match the seconds stored (an older writer) follows them.
    if (limitAmount == 0) limitAmount = static_cast<uint32_t>(limit_ / UnitLength(limitUnit_));
    limitAmount_->SetValue(limitAmount);
  }

  EnablePeriod(hasPeriod);
  if (hasPeriod) EnablePeriodUnitsByLimit();
  if (HasLimit()) {
    for (uint32_t u = 2; u <= 4; ++u) {
      if (limit_ < UnitLength(u)) periodRadios_[u - 1]->EnableWindow(false);
    }
  }
  // Done even without a period, so that the range already fits if the user ticks the box later.
  // The amount is set after it, once the new bounds are in force.
  FollowLimitWithPeriodRange();
  if (hasPeriod) periodAmount_->SetValue(std::max<uint32_t>(amount, 1));
}

void TDocHoldsTabDialog::IdcSchedule() {
  const bool on = schedule_->IsChecked();
  for (int id : {kDate, kTime, kDateLabel, kTimeLabel}) Enable(ChildWithId(id), on);
}

void TDocHoldsTabDialog::IdcFirstMessage() {
  firstText_->EnableWindow(first_->IsChecked());
  Enable(ChildWithId(kFirstLabel), first_->IsChecked());
}

void TDocHoldsTabDialog::IdcSecondMessage() {
  secondText_->EnableWindow(second_->IsChecked());
  Enable(ChildWithId(kSecondLabel), second_->IsChecked());
}

// Ticking the box is refused, by clearing it again, when the period would exceed the limit: 1 hour
// is 3600 seconds and does not fit a limit of 1800. An amount of 0 is first made 1, so the test
// uses a real period.
void TDocHoldsTabDialog::IdcPeriod() {
  if (!period_->IsChecked()) {
    EnablePeriod(false);
    return;
  }
  if (Value(periodAmount_) == 0) periodAmount_->SetValue(1);
  if (PeriodSeconds() > LimitOrMax()) {
    period_->SetCheck(BST_UNCHECKED);
    return;
  }
  // EnablePeriod is not used here because it would also open units longer than the limit.
  periodAmount_->EnableWindow(true);
  EnablePeriodUnitsByLimit();
  FollowLimitWithPeriodRange();
}

// Clearing the box drops the limit and gives the period its full range again. Ticking it is
// refused when the limit would be shorter than a ticked period, for example 1 hour against 2;
// limit_ is then left unchanged.
void TDocHoldsTabDialog::IdcLimit() {
  if (!limitBox_->IsChecked()) {
    limit_ = kNone;
    EnableLimit(false);
    if (period_->IsChecked()) {
      periodAmount_->SetRange(1, UnitMax(periodUnit_));
      for (TRadioButton* r : periodRadios_) r->EnableWindow(true);
    }
    return;
  }
  if (Value(limitAmount_) == 0) limitAmount_->SetValue(1);
  if (period_->IsChecked() && LimitSeconds(limitUnit_) < PeriodSeconds()) {
    limitBox_->SetCheck(BST_UNCHECKED);
    return;
  }
  limitAmount_->SetRange(1, UnitMax(limitUnit_));
  // The range just set keeps this within 32 bits: 136 years are 4291833600 seconds. limit_ must be
  // stored before the period's units and range are derived from it.
  limit_ = static_cast<uint32_t>(LimitSeconds(limitUnit_));
  EnableLimit(true);
  limitBox_->SetCheck(BST_CHECKED);
  if (period_->IsChecked()) {
    EnablePeriodUnitsByLimit();
    FollowLimitWithPeriodRange();
  }
}

// Keeps the amount and changes only the unit, if the result fits: 3 with hours is 10800 seconds
// and is refused under a limit of 7200. Minutes are never refused, being the shortest unit.
void TDocHoldsTabDialog::IdrPeriodUnit(uint32_t unit) {
  if (unit >= 2 && Value(periodAmount_) * UnitLength(unit) > LimitOrMax()) {
    CheckOnly(periodRadios_, periodUnit_);  // the click ticked it already: put it back
    return;
  }
  // Stored first, since the range below is worked out from periodUnit_.
  periodUnit_ = unit;
  FollowLimitWithPeriodRange();
  CheckOnly(periodRadios_, unit);
}

// Refuses a unit that would put the limit below a ticked period, or whose amount would overflow 32
// bits: 200 minutes cannot become 200 years, since 136 is the most.
void TDocHoldsTabDialog::IdrLimitUnit(uint32_t unit) {
  const bool belowPeriod = period_->IsChecked() && LimitSeconds(unit) < PeriodSeconds();
  const bool tooLarge = unit >= 2 && Value(limitAmount_) > UnitMax(unit);
  if (belowPeriod || tooLarge) {
    CheckOnly(limitRadios_, limitUnit_);
    return;
  }
  limitUnit_ = unit;
  limitAmount_->SetRange(1, UnitMax(unit));
  CheckOnly(limitRadios_, unit);
  const uint64_t seconds = LimitSeconds(unit);
  // An amount of 0 means no working limit, so the period is then held only by its unit's maximum.
  limit_ = seconds == 0 ? kNone : static_cast<uint32_t>(seconds);
  if (period_->IsChecked()) {
    EnablePeriodUnitsByLimit();
    FollowLimitWithPeriodRange();
  }
}

// Only the limit's amount needs handling; the period's amount is held by its range.
LRESULT TDocHoldsTabDialog::EvValueChanged(WPARAM id, LPARAM value) {
  if (static_cast<int>(id) != kLimitAmount) return 0;
  const uint64_t seconds = static_cast<uint32_t>(value) * UnitLength(limitUnit_);
  if (period_->IsChecked() && seconds < PeriodSeconds()) {
    // limit_ still holds the last accepted value, so the amount is restored from it. With a limit
    // of 2 hours and a period of 90 minutes, entering 1 gives 3600 < 5400, and 7200 / 3600 puts 2
    // back.
    limitAmount_->SetValue(static_cast<uint32_t>(LimitOrMax() / UnitLength(limitUnit_)));
    return 0;
  }
  limit_ = seconds == 0 ? kNone : static_cast<uint32_t>(seconds);
  if (period_->IsChecked()) {
    EnablePeriodUnitsByLimit();
    FollowLimitWithPeriodRange();
  }
  return 0;
}

// Returns true without storing anything when the page has no records or its window does not exist,
// so the record keeps its values.
bool TDocHoldsTabDialog::CanClose() {
  if (!IsUsable() || !IsWindow()) return true;
  PrinterConfig& p = *record_;
  PrinterDefaultConfig& d = *defaults_;

  const bool operatorHold = operatorHold_->IsChecked();
  if (!jobMode_) {
    p.operatorHold = operatorHold ? 1 : 0;
  } else {
    // In job mode -1 says the hold was not touched; 0 or 1 is stored only when the box differs
    // from what SetupWindow showed.
    p.operatorHold = operatorHold == operatorHoldShown_ ? -1 : (operatorHold ? 1 : 0);
  }
  p.userHold = userHold_->IsChecked() ? 1 : 0;

  if (jobMode_) {
    if (schedule_->IsChecked()) {
      char date[kScheduleReadChars + 1] = {};
      char time[kScheduleReadChars + 1] = {};
      date_->GetWindowText(date, sizeof date);
      time_->GetWindowText(time, sizeof time);
      uint32_t seconds = 0;
      // On text that cannot be read the schedule is cleared, the focus goes to the date and the
      // dialog stays open; the fields below are not stored yet.
      if (HeyParseDateTime(date, time, 1, &seconds) != 0) {
        ConfigMessage(this, kConfigFailureTitle, kBadScheduleText);
        p.scheduledTime = 0;
        date_->SetFocus();
        return false;
      }
      p.scheduledTime = seconds;
    } else {
      p.scheduledTime = 0;
    }
  }

  p.firstMessageFlag = first_->IsChecked() ? 1 : 0;
  // An empty edit leaves the record's text as it was; the flag is stored either way.
  if (firstText_->GetWindowTextLength() > 0) HeySetString(&p.firstMessage, firstText_->GetText().c_str());
  p.secondMessageFlag = second_->IsChecked() ? 1 : 0;
  if (secondText_->GetWindowTextLength() > 0) HeySetString(&p.secondMessage, secondText_->GetText().c_str());

  if (period_->IsChecked()) {
    p.periodAmount = Value(periodAmount_);
    p.periodUnit = static_cast<HeyTimeEnum>(periodUnit_);
  } else {
    // An amount of 0 is enough to mean no period, as SetupWindow reads it; the unit is left alone.
    p.periodAmount = 0;
  }

  if (defaultsMode_) {
    if (limitBox_->IsChecked()) {
      d.periodLimitAmount = Value(limitAmount_);
      d.periodLimitUnit = static_cast<HeyTimeEnum>(limitUnit_);
      // Amount, unit and seconds are stored together, because the next page takes its working
      // limit from the seconds and its display from the other two.
      d.periodLimitSeconds = HeyConvertToSeconds(d.periodLimitAmount, d.periodLimitUnit);
    } else {
      d.periodLimitAmount = kNone;
      d.periodLimitSeconds = kNone;
    }
    // The page has no lock buttons for the two holds, so saving defaults leaves these unlocked.
    d.userHoldLock = 0;
    d.operatorHoldLock = 0;
    d.firstMessageLock = firstLock_->IsLocked();
    d.secondMessageLock = secondLock_->IsLocked();
  }
  return true;
}

// TDocHoldsTabDialog: the second page of the profiles dialog. It edits a configuration
// record's user and operator holds, a job's scheduled time, the two messages sent with a
// job, and how long finished jobs are kept; in defaults mode also the keeping limit and
// the message locks. The period shown never exceeds the limit: the controls refuse the
// changes that would break that rule as the user makes them.
#pragma once

#include <array>
#include <cstdint>

#include "admin/TPropertyPage.h"

class NIncDec;
class PrinterConfig;
class PrinterDefaultConfig;
class TCheckBox;
class TEdit;
class TLockButton;
class TRadioButton;

class TDocHoldsTabDialog : public TPropertyPage {
 public:
  // Control ids of template 617.
  enum : int {
    kUserHold = 674, kOperatorHold = 675, kSchedule = 673, kDate = 671, kTime = 672,
    kDateLabel = 700, kTimeLabel = 701, kFirstMessage = 670, kFirstText = 668,
    kFirstLabel = 703, kSecondMessage = 669, kSecondText = 667, kSecondLabel = 702,
    kPeriod = 662, kPeriodAmount = 660, kPeriodMinutes = 655, kPeriodHours = 656,
    kPeriodDays = 657, kPeriodYears = 658, kLimit = 649, kLimitAmount = 659,
    kLimitMinutes = 666, kLimitHours = 665, kLimitDays = 664, kLimitYears = 663,
    kFirstLock = 677, kSecondLock = 647, kPeriodLock = 648,
  };
  // Bit of the rights word that allows setting the operator hold.
  static constexpr uint16_t kOperatorRight = 0x2;

  // Edits `record` within `defaults` (both borrowed; either null: not usable). `jobMode`
  // shows the scheduled time and sends the operator hold only when it was changed.
  TDocHoldsTabDialog(TPropertyDialog* dialog, PrinterConfig* record,
                     PrinterDefaultConfig* defaults, bool jobMode, uint16_t rights);

  bool IsUsable() const { return record_ != nullptr && defaults_ != nullptr; }
  // The working limit of the period in seconds; -1 when there is none.
  uint32_t GetPeriodLimit() const { return limit_; }

  void SetupWindow() override;
  // Stores the controls; refuses (message 4688) a scheduled date or time it cannot read.
  bool CanClose() override;

  void IdcSchedule();
  void IdcFirstMessage();
  void IdcSecondMessage();
  void IdcPeriod();
  void IdcLimit();
  void IdrPeriodUnit(uint32_t unit);
  void IdrLimitUnit(uint32_t unit);
  void IdrPeriodMinutes() { IdrPeriodUnit(1); }
  void IdrPeriodHours() { IdrPeriodUnit(2); }
  void IdrPeriodDays() { IdrPeriodUnit(3); }
  void IdrPeriodYears() { IdrPeriodUnit(4); }
  void IdrLimitMinutes() { IdrLimitUnit(1); }
  void IdrLimitHours() { IdrLimitUnit(2); }
  void IdrLimitDays() { IdrLimitUnit(3); }
  void IdrLimitYears() { IdrLimitUnit(4); }
  LRESULT EvValueChanged(WPARAM id, LPARAM value);

  DECLARE_RESPONSE_TABLE(TDocHoldsTabDialog);

 private:
  // Units are 1 minutes, 2 hours, 3 days, 4 years.
  static uint64_t UnitLength(uint32_t unit);
  static uint32_t UnitMax(uint32_t unit);
  bool HasLimit() const { return limit_ != static_cast<uint32_t>(-1) && limit_ != 0; }
  uint64_t LimitOrMax() const { return HasLimit() ? limit_ : 0xFFFFFFFFull; }
  uint32_t Value(NIncDec* entry) const;
  uint64_t PeriodSeconds() const;
  uint64_t LimitSeconds(uint32_t unit) const;
  void CheckOnly(const std::array<TRadioButton*, 4>& radios, uint32_t unit);
  void EnablePeriod(bool enable);
  void EnableLimit(bool enable);
  // The period's units the limit leaves room for (minutes always).
  void EnablePeriodUnitsByLimit();
  // 660 gets the range 1 to the limit in the period's unit (at most the unit's largest).
  void FollowLimitWithPeriodRange();

  PrinterConfig* record_;
  PrinterDefaultConfig* defaults_;
  bool jobMode_;
  bool defaultsMode_;
  uint16_t rights_;
  uint32_t limit_;
  uint32_t periodUnit_ = 1;
  uint32_t limitUnit_ = 1;
  bool operatorHoldShown_ = false;
  TCheckBox* userHold_;
  TCheckBox* operatorHold_;
  TCheckBox* schedule_;
  TEdit* date_;
  TEdit* time_;
  TCheckBox* first_;
  TEdit* firstText_;
  TCheckBox* second_;
  TEdit* secondText_;
  TCheckBox* period_;
  NIncDec* periodAmount_;
  TCheckBox* limitBox_;
  NIncDec* limitAmount_;
  std::array<TRadioButton*, 4> periodRadios_;
  std::array<TRadioButton*, 4> limitRadios_;
  TLockButton* firstLock_;
  TLockButton* secondLock_;
  TLockButton* periodLock_;
};

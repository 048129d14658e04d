// What the configuration records (a named configuration, the default configuration and its locks)
// share: the service's own identifiers of their settings, the value types they are written with,
// and how a time period is held (the service keeps seconds, the records an amount of a unit).
// Internal to the printer wrappers; not for hosts.
#pragma once

#include <cstdint>

#include "core/TimeFormat.h"
#include "printsvc/CvDPOid.h"

namespace vesk::printer {

inline constexpr CvDPOid kListChoice = CvDPOwnOid(1, 2, 1);
inline constexpr CvDPOid kMedium = CvDPOwnOid(2, 0, 63);
inline constexpr CvDPOid kOctets1 = CvDPOwnOid(3, 2, 22);
inline constexpr CvDPOid kOctets2 = CvDPOwnOid(3, 2, 23);
inline constexpr CvDPOid kUserHold = CvDPOwnOid(1, 0, 32);
inline constexpr CvDPOid kOperatorHold = CvDPOwnOid(1, 2, 2);
inline constexpr CvDPOid kFirstFlag = CvDPOwnOid(1, 0, 30);
inline constexpr CvDPOid kFirstMessage = CvDPOwnOid(1, 2, 5);
inline constexpr CvDPOid kSecondFlag = CvDPOwnOid(1, 0, 31);
inline constexpr CvDPOid kSecondMessage = CvDPOwnOid(1, 2, 6);
inline constexpr CvDPOid kPeriod = CvDPOwnOid(1, 0, 38);
inline constexpr CvDPOid kScheduled = CvDPOwnOid(1, 0, 34);
inline constexpr CvDPOid kAuxFlag = CvDPOwnOid(1, 2, 0);
inline constexpr CvDPOid kNotification = CvDPOwnOid(0, 2, 0);

inline constexpr uint32_t kTypeText = 1;
inline constexpr uint32_t kTypeName = 4;
inline constexpr uint32_t kTypePeriod = 9;
inline constexpr uint32_t kTypeTime = 10;
inline constexpr uint32_t kTypeCount = 13;
inline constexpr uint32_t kTypeBoolean = 34;
inline constexpr uint32_t kTypeOctets = 56;
inline constexpr uint32_t kTypePriority = 57;
inline constexpr uint32_t kTypeMedium = 74;

inline constexpr uint32_t kYearSeconds = 31557600;  // 365.25 days
inline constexpr uint32_t kDaySeconds = 86400;
inline constexpr uint32_t kHourSeconds = 3600;
inline constexpr uint32_t kMinuteSeconds = 60;

// A period in seconds as the largest unit that divides it (minutes at least, the remainder
// dropped). 0 reads as 0 years.
inline void SplitPeriod(uint32_t seconds, uint32_t* amount, HeyTimeEnum* unit) {
  if (seconds % kYearSeconds == 0) {
    *amount = seconds / kYearSeconds;
    *unit = HeyTimeYears;
  } else if (seconds % kDaySeconds == 0) {
    *amount = seconds / kDaySeconds;
    *unit = HeyTimeDays;
  } else if (seconds % kHourSeconds == 0) {
    *amount = seconds / kHourSeconds;
    *unit = HeyTimeHours;
  } else {
    *amount = seconds / kMinuteSeconds;
    *unit = HeyTimeMinutes;
  }
}

// The seconds written for an amount of `unit`: hours, days and years by their length, any other
// unit as minutes (the service's periods are never finer than a minute).
inline uint32_t PeriodSeconds(uint32_t amount, HeyTimeEnum unit) {
  switch (unit) {
    case HeyTimeHours:
      return amount * kHourSeconds;
    case HeyTimeDays:
      return amount * kDaySeconds;
    case HeyTimeYears:
      return amount * kYearSeconds;
    default:
      return amount * kMinuteSeconds;
  }
}

}  // namespace vesk::printer

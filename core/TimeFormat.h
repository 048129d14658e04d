// Durations: units of time and the days:hours:minutes:seconds display form.
#pragma once

#include <cstddef>
#include <cstdint>

enum HeyTimeEnum : uint32_t {
  HeyTimeSeconds = 0,
  HeyTimeMinutes = 1,
  HeyTimeHours = 2,
  HeyTimeDays = 3,
  HeyTimeYears = 4,  // 365.25 days
};

// `amount` of `unit` in seconds (32-bit unsigned product); 0 for any other unit.
uint32_t HeyConvertToSeconds(uint32_t amount, uint32_t unit);

// Room that DD_HH_MM_SS needs for any 32-bit input, terminator included.
inline constexpr size_t kHeyDurationTextSize = 32;

// Writes `seconds` as days, hours, minutes and seconds, two digits at least each, separated
// by the user's time separator ("sTime" of the "intl" profile section, ":" when absent or
// empty). Zero or negative input gives all four fields 0. At most size-1 characters are
// written into `out`, always terminated when size > 0. Returns the characters written.
int32_t DD_HH_MM_SS(int32_t seconds, char* out, size_t size);

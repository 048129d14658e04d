// The scheduled date and time of a job as the user reads and types them: the user's date
// and time separators and morning/afternoon markers from the "intl" profile section
// ("sDate" "/", "sTime" ":", "s1159" "AM", "s2359" "PM"; at most 3 characters each), local
// time by the window system's time zone bias, a 12-hour clock.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for either text, terminator included.
inline constexpr size_t kHoldsDateTimeTextSize = 100;

// Writes `seconds` (since 1970, UTC) as local date "M/D/YYYY" (day first when `monthFirst`
// is 0) and time "H:MM AM". Each output takes at most size-1 characters and is always
// terminated when its size is above 0. Returns 0, or -1 when an output is null or the time
// cannot be broken into calendar fields.
int32_t HeyFormatDateTime(uint32_t seconds, int32_t monthFirst, char* date, size_t dateSize,
                          char* time, size_t timeSize);

// Reads a date and a time text back into seconds since 1970, UTC. The year must have
// exactly four digits and be at least 1900; a time without the morning marker is read as
// afternoon (an hour below 12 gets 12 added); seconds are 0. Returns 0 and sets `*seconds`,
// or -1 (and leaves it) for a missing part, a non-number, a field out of its calendar range
// or a moment outside what 32 unsigned bits of seconds since 1970 hold.
int32_t HeyParseDateTime(const char* date, const char* time, int32_t monthFirst,
                         uint32_t* seconds);

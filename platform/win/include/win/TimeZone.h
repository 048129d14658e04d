// The machine's time zone: only the bias, the minutes to add to local time to get UTC, as
// the window system reports it. It is read from the settings' "timezone" section, key
// "Bias" (a signed number of minutes; 0 when absent), so tests and hosts pick the zone.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

struct TIME_ZONE_INFORMATION {
  int32_t Bias = 0;  // UTC = local time + Bias minutes
};

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// Fills `info`; TIME_ZONE_ID_INVALID for a null pointer, else TIME_ZONE_ID_UNKNOWN (the
// stand-in knows no daylight saving time).
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

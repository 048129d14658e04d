#include "win/TimeZone.h"

#include <cstdlib>
#include <string>

#include "win/Settings.h"

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
  if (info == nullptr) return TIME_ZONE_ID_INVALID;
  info->Bias = 0;
  if (auto value = vesk::win::Settings::The().Get("timezone", "Bias")) {
    char* end = nullptr;
    const long bias = std::strtol(value->c_str(), &end, 10);
    // A bias beyond a day is no time zone; keep UTC rather than shift dates by weeks.
    if (end != value->c_str() && bias >= -24 * 60 && bias <= 24 * 60) info->Bias = static_cast<int32_t>(bias);
  }
  return TIME_ZONE_ID_UNKNOWN;
}

/*
 * Scales amounts of time to seconds through a factor table, and prints a second count as
 * zero-padded fields.
 */
#include "core/TimeFormat.h"

#include <cstdio>

#include "win/Profile.h"

uint32_t HeyConvertToSeconds(uint32_t amount, uint32_t unit) {
  static constexpr uint32_t kFactors[] = {1, 60, 3600, 86400, 31557600};
  // The unit is the table index, so this check keeps other values from reading past the factors.
  if (unit >= sizeof kFactors / sizeof kFactors[0]) return 0;
  return amount * kFactors[unit];
}

int32_t DD_HH_MM_SS(int32_t seconds, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  char separator[4] = {};
  GetProfileStringA("intl", "sTime", ":", separator, sizeof separator);
  if (separator[0] == '\0') {
    separator[0] = ':';
    separator[1] = '\0';
  }
  const unsigned long total = seconds > 0 ? static_cast<unsigned long>(seconds) : 0;
  // 90061 seconds print as 01:01:01:01 with a colon separator.
  const int written = std::snprintf(out, size, "%2.2lu%s%2.2lu%s%2.2lu%s%2.2lu", total / 86400,
                                    separator, total / 3600 % 24, separator, total / 60 % 60,
                                    separator, total % 60);
  if (written < 0) {
    out[0] = '\0';
    return 0;
  }
  // snprintf reports the length it wanted, so a cut text counts as size - 1.
  return static_cast<int32_t>(static_cast<size_t>(written) < size ? written : size - 1);
}

/*
 * Turns a count of UTC seconds into date and time texts and back. Both directions read the
 * separators and markers afresh through ReadIntl and shift by BiasSeconds, so a text gives its
 * moment back only under the same profile, bias and monthFirst. The calendar work runs gmtime_r
 * and timegm on the shifted value, which keeps the C library's own time zone out of it. Seconds
 * within the minute are dropped.
 */
#include "config_dialogs/HoldsDateTime.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>

#include "win/Profile.h"
#include "win/TimeZone.h"

namespace {

struct IntlTexts {
  char date[4];
  char time[4];
  char am[4];
  char pm[4];
};

IntlTexts ReadIntl() {
  IntlTexts t{};
  GetProfileStringA("intl", "sDate", "/", t.date, sizeof t.date);
  GetProfileStringA("intl", "sTime", ":", t.time, sizeof t.time);
  GetProfileStringA("intl", "s1159", "AM", t.am, sizeof t.am);
  GetProfileStringA("intl", "s2359", "PM", t.pm, sizeof t.pm);
  // An empty separator would split nothing; the defaults keep the texts readable.
  if (t.date[0] == '\0') std::snprintf(t.date, sizeof t.date, "/");
  if (t.time[0] == '\0') std::snprintf(t.time, sizeof t.time, ":");
  return t;
}

// The bias is in minutes and is added to local time to get UTC: 300 gives 18000 seconds, for a
// zone five hours behind UTC.
int64_t BiasSeconds() {
  TIME_ZONE_INFORMATION info;
  GetTimeZoneInformation(&info);
  return static_cast<int64_t>(info.Bias) * 60;
}

// Splits `text` at `separator` into at most `count` parts.
int Split(const std::string& text, const std::string& separator, std::string* parts, int count) {
  int n = 0;
  size_t from = 0;
  // A separator after the last wanted part gives count + 1, so a caller that tests for the exact
  // count refuses the text: "1/2/2024/5" split into 3 returns 4.
  while (n < count) {
    const size_t at = text.find(separator, from);
    parts[n++] = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) return n;
    from = at + separator.size();
  }
  return n + 1;  // more parts than asked for
}

// A number of leading blanks and digits only, within [lo, hi].
bool Number(const std::string& text, int lo, int hi, int* out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Leaving at the first value above `hi` also keeps a long run of digits from overflowing
    // `value`.
    if (value > hi) return false;
  }
  if (value < lo) return false;
  *out = static_cast<int>(value);
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int32_t HeyFormatDateTime(uint32_t seconds, int32_t monthFirst, char* date, size_t dateSize,
                          char* time, size_t timeSize) {
  if (date == nullptr || time == nullptr) return -1;
  const IntlTexts intl = ReadIntl();
  // Signed arithmetic lets the first hours of 1970 fall below zero: 0 with a bias of 300 becomes
  // -18000, written month first as 12/31/1969 and 7:00 PM.
  const std::time_t local = static_cast<std::time_t>(static_cast<int64_t>(seconds) - BiasSeconds());
  std::tm fields{};
  if (gmtime_r(&local, &fields) == nullptr) return -1;
  const int first = monthFirst != 0 ? fields.tm_mon + 1 : fields.tm_mday;
  const int second = monthFirst != 0 ? fields.tm_mday : fields.tm_mon + 1;
  if (dateSize > 0) {
    std::snprintf(date, dateSize, "%d%s%d%s%d", first, intl.date, second, intl.date,
                  fields.tm_year + 1900);
  }
  if (timeSize > 0) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1; the marker tells the halves of the day
    // apart.
    const int hour = fields.tm_hour % 12 == 0 ? 12 : fields.tm_hour % 12;
    std::snprintf(time, timeSize, "%d%s%02d %s", hour, intl.time, fields.tm_min,
                  fields.tm_hour >= 12 ? intl.pm : intl.am);
  }
  return 0;
}

int32_t HeyParseDateTime(const char* date, const char* time, int32_t monthFirst,
                         uint32_t* seconds) {
  if (date == nullptr || time == nullptr || seconds == nullptr) return -1;
  const IntlTexts intl = ReadIntl();
  std::string dateParts[3];
  if (Split(date, intl.date, dateParts, 3) != 3) return -1;
  int day = 0, month = 0, year = 0;
  const std::string& dayText = monthFirst != 0 ? dateParts[1] : dateParts[0];
  const std::string& monthText = monthFirst != 0 ? dateParts[0] : dateParts[1];
  if (dateParts[2].size() != 4 || !Number(dateParts[2], 1900, 9999, &year)) return -1;
  if (!Number(monthText, 1, 12, &month) || !Number(dayText, 1, 31, &day)) return -1;

  std::string timeParts[2];
  if (Split(time, intl.time, timeParts, 2) != 2) return -1;
  int hour = 0, minute = 0;
  if (!Number(timeParts[0], 0, 23, &hour)) return -1;
  // The minutes are followed by the marker: take the leading digits only.
  std::string minuteText = timeParts[1];
  size_t digits = 0;
  while (digits < minuteText.size() && minuteText[digits] == ' ') ++digits;
  while (digits < minuteText.size() && std::isdigit(static_cast<unsigned char>(minuteText[digits]))) ++digits;
  // Only blanks and digits are passed on; a part without digits becomes blank or empty and is
  // refused.
  if (!Number(minuteText.substr(0, digits), 0, 59, &minute)) return -1;
  // An empty marker would be found in every text, so that is tested first. 12:05 AM becomes hour 0
  // and 1:30 PM hour 13, while 12:30 PM and an unmarked 13:30 keep their hour.
  if (intl.am[0] != '\0' && Upper(time).find(Upper(intl.am)) != std::string::npos) {
    hour %= 12;
  } else if (hour < 12) {
    hour += 12;
  }

  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  const std::time_t local = timegm(&fields);
  // A day past the month's end (31 April) comes back as another month: refused.
  if (fields.tm_mday != day || fields.tm_mon != month - 1) return -1;
  const int64_t utc = static_cast<int64_t>(local) + BiasSeconds();
  // Tested in 64 bits before the cast, which would otherwise wrap a moment before 1970 into a far
  // later one.
  if (utc < 0 || utc > static_cast<int64_t>(UINT32_MAX)) return -1;
  *seconds = static_cast<uint32_t>(utc);
  return 0;
}

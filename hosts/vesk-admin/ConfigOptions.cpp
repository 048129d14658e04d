/*
 * Turns the option words of the configuration and defaults commands into typed settings, writes
 * those into a printer's records, and words records and changes for output. ReadConfigOptions
 * parses without touching a printer; ApplySettings and ApplyLimits then change only the fields
 * whose options were given. CheckSupported belongs between parsing and applying, as it swaps typed
 * names for the printer's own spelling. One Snapshot taken before a sync with the limits and one
 * after it go to DescribeChanges, which names the differences.
 */
#include "ConfigOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "AdminText.h"
#include "CommandLine.h"
#include "core/ErrorText.h"
#include "core/HeyList.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigSupported.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "win/MessageBox.h"

namespace vesk::admin {

namespace {

// Marks a copy count, a period amount or a limit as not set. It is 4294967295, above what Number's
// callers and ParsePeriod let through, so a typed value cannot be mistaken for it.
constexpr uint32_t kUnset = static_cast<uint32_t>(-1);

// Every option the configuration commands take; all of them take a value.
enum class Option {
  Copies, Priority, ListChoice, Medium, UserHold, OperatorHold, FirstMessage,
  FirstMessageText, SecondMessage, SecondMessageText, Period, Scheduled,
  CopyLimit, PriorityLimit, PeriodLimit, Lock, Unlock,
};

struct OptionName {
  std::string_view name;
  Option option;
  bool limit;  // only for the default configuration
};

// A new option needs a row here, an Option value and a case in ReadConfigOptions.
// ConfigOptionNames lists the names in this order.
constexpr OptionName kOptions[] = {
    {"--copies", Option::Copies, false},
    {"--priority", Option::Priority, false},
    {"--list-choice", Option::ListChoice, false},
    {"--medium", Option::Medium, false},
    {"--user-hold", Option::UserHold, false},
    {"--operator-hold", Option::OperatorHold, false},
    {"--first-message", Option::FirstMessage, false},
    {"--first-message-text", Option::FirstMessageText, false},
    {"--second-message", Option::SecondMessage, false},
    {"--second-message-text", Option::SecondMessageText, false},
    {"--period", Option::Period, false},
    {"--scheduled", Option::Scheduled, false},
    {"--copy-limit", Option::CopyLimit, true},
    {"--priority-limit", Option::PriorityLimit, true},
    {"--period-limit", Option::PeriodLimit, true},
    {"--lock", Option::Lock, true},
    {"--unlock", Option::Unlock, true},
};

const OptionName* FindOption(std::string_view name) {
  for (const OptionName& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// A decimal number from `low` to `high`, all of the word.
uint32_t Number(const std::string& word, const std::string& option, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  // from_chars takes no sign or leading space for an unsigned value, reports overflow through
  // `ec`, and stops at the first non-digit. So "-1" and "99999999999" fail by `ec`, and "12x"
  // fails because `end` is short of the word's end.
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value < low ||
      value > high) {
    throw UsageError(option + " takes a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + word + "\"");
  }
  return value;
}

// Gives 1 or 0 only. The record's third state, -1 for not set, cannot be typed, so these options
// cannot return a flag to unset.
int32_t OnOff(const std::string& word, const std::string& option) {
  if (word == "on") return 1;
  if (word == "off") return 0;
  throw UsageError(option + " takes on or off, not \"" + word + "\"");
}

// "90m", "2h", "3d", "1y". The period is stored in seconds as a 32-bit number, so a longer
// one would wrap into a different period and is refused.
Period ParsePeriod(const std::string& word, const std::string& option) {
  const std::string bad = option + " takes an amount with a unit m, h, d or y (\"90m\", \"2h\")" +
                          " or none, not \"" + word + "\"";
  // A bare unit such as "m" has no amount. "none" must be handled by the caller; here it would be
  // refused for its last letter.
  if (word.size() < 2) throw UsageError(bad);
  HeyTimeEnum unit;
  switch (word.back()) {
    case 'm': unit = HeyTimeMinutes; break;
    case 'h': unit = HeyTimeHours; break;
    case 'd': unit = HeyTimeDays; break;
    case 'y': unit = HeyTimeYears; break;
    default: throw UsageError(bad);
  }
  const std::string digits = word.substr(0, word.size() - 1);
  uint32_t amount = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
  if (ec != std::errc() || end != digits.data() + digits.size()) throw UsageError(bad);
  // The factor is held in 64 bits so that the product below is computed in 64 bits too; in 32 bits
  // a long period would wrap before the comparison could catch it.
  const uint64_t factor = HeyConvertToSeconds(1, unit);
  // A length of exactly kUnset seconds is refused as well, since that number means not set.
  if (amount * factor >= kUnset) {
    throw UsageError(option + " " + word + " is longer than a period can be (about 136 years)");
  }
  return {amount, unit};
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year: January and
  // February belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 +
  // 1 - 1 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01. For that
  // date: era 4, yoe 369, doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// "2026-12-24T18:00" (UTC) as seconds since 1970, or 0 for "none".
uint32_t ParseTime(const std::string& word, const std::string& option) {
  if (word == "none") return 0;
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0;
  char tail = 0;
  // `tail` catches trailing text: a sixth conversion makes n 6, and the word is refused. The
  // widths are upper bounds, so "2026-1-2T3:4" is read too.
  const int n = std::sscanf(word.c_str(), "%4u-%2u-%2uT%2u:%2u%c", &y, &mo, &d, &h, &mi, &tail);
  // February has 29 here whatever the year; leapOk below settles whether the year really has that
  // day.
  static constexpr unsigned kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool shape = n == 5 && mo >= 1 && mo <= 12 && d >= 1 && d <= kMonthDays[mo - 1] &&
                     h < 24 && mi < 60;
  const int64_t days = shape ? DaysFromCivil(y, mo, d) : -1;
  // A 29 February of a year that has none comes out as 1 March: refuse it by checking back.
  const bool leapOk = !(shape && mo == 2 && d == 29 && DaysFromCivil(y, 3, 1) - days != 1);
  const int64_t seconds = days * 86400 + h * 3600 + mi * 60;
  // 0 is refused along with earlier times because it stands for no scheduled time, so
  // 1970-01-01T00:01 is the first minute accepted. The last is 2106-02-07T06:28, where 32 bits run
  // out.
  if (!shape || !leapOk || seconds <= 0 || seconds > std::numeric_limits<uint32_t>::max()) {
    throw UsageError(option + " takes a time YYYY-MM-DDTHH:MM (UTC, 1970 to 2106) or none, not \"" +
                     word + "\"");
  }
  return static_cast<uint32_t>(seconds);
}

// Splits at commas and checks each part against LockNames, letter case included. LockMember relies
// on this check.
std::vector<std::string> LockList(const std::string& word, const std::string& option) {
  std::vector<std::string> names;
  size_t start = 0;
  // `<=` lets the loop see an empty last part, so "medium," and an empty word are refused as an
  // unknown setting "" instead of passing unnoticed. For "medium,user-hold" start goes 0, 7, 17
  // and the loop ends, the word being 16 long.
  while (start <= word.size()) {
    size_t comma = word.find(',', start);
    if (comma == std::string::npos) comma = word.size();
    std::string name = word.substr(start, comma - start);
    const auto& known = LockNames();
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      std::string all;
      for (std::string_view k : known) all += (all.empty() ? "" : ", ") + std::string(k);
      throw UsageError(option + ": unknown setting \"" + name + "\" (" + all + ")");
    }
    names.push_back(name);
    start = comma + 1;
  }
  return names;
}

// An option not given leaves the member alone. An empty text, which is how "none" arrives here, is
// passed on as null rather than as "".
void Store(char** member, const std::optional<std::string>& text) {
  if (!text) return;
  if (HeySetString(member, text->empty() ? nullptr : text->c_str()) != 0) {
    throw std::runtime_error("out of memory");
  }
}

std::string Flag(int32_t value) {
  return value == -1 ? "(not set)" : value != 0 ? "on" : "off";
}

// The text is shown even when the flag is off or not set, because flag and text are separate
// options and are stored separately.
std::string MessageText(int32_t flag, const char* text) {
  std::string out = Flag(flag);
  if (text != nullptr) out += ", text \"" + std::string(text) + "\"";
  return out;
}

// State 0 is an explicit "no list choice" and differs from -1, where nothing was said. `hasText`
// tells a set choice without a text from one that has it.
std::string ListChoiceText(int32_t state, const std::string& text, bool hasText) {
  if (state == -1) return "(not set)";
  if (state == 0) return "cleared";
  return hasText ? text : "(set, no text)";
}

std::string TimeText(uint32_t seconds) {
  if (seconds == 0) return "(not set)";
  const std::time_t t = seconds;
  std::tm tm{};
  gmtime_r(&t, &tm);
  // 0 has been dealt with above, matching what ParseTime returns for "none". The result, such as
  // "2026-12-24T18:00 UTC", takes 20 characters and its terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M UTC", &tm);
  return text;
}

// Counts delivery methods that have at least one event object, not the events themselves; a method
// without any is left out.
int32_t ProfileCount(PrinterConfig& config) {
  int32_t count = 0;
  HeyList& methods = config.notifications.GetMethodList();
  for (HeyListItem* item = methods.GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (item->kind == HeyItemNotiMethod && m != nullptr &&
        config.notifications.GetEventObjectCount(m) > 0) {
      ++count;
    }
  }
  return count;
}

}  // namespace

PrinterHandle::PrinterHandle(AccessorRef_T accessor, const std::string& name)
    : accessor_(accessor) {
  // `full` only points into this buffer, so it has to stay alive until the call below returns.
  std::u16string wide = ToUtf16(name);
  CvDPFullName full{0, wide.data(), nullptr};
  if (int32_t status = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref_)) {
    // Only an unknown name becomes NotFoundError; other refusals keep the library's own error
    // text. As the constructor throws, no handle exists and the destructor does not run.
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no printer " + name);
    ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", status);
  }
}

PrinterHandle::~PrinterHandle() {
  // The reference is released through the accessor, which therefore has to outlive the handle;
  // RunConfig declares its session first for that order.
  if (ref_ != nullptr) CvDPPrtReleaseRef(accessor_, &ref_);
}

// Asks whether an option was given, not whether it holds a value: "--period none" or an empty
// message text makes this false, so "config set" accepts a clearing option as its only setting.
bool ConfigSettings::Empty() const {
  return !copies && !priority && !listChoice && !medium && !userHold && !operatorHold &&
         !firstMessage && !secondMessage && !firstMessageText && !secondMessageText &&
         !period && !scheduledTime;
}

bool LimitSettings::Empty() const {
  return !copyLimit && !priorityLimit && !periodLimit && lock.empty() && unlock.empty();
}

std::vector<std::string_view> ConfigOptionNames(bool limits) {
  std::vector<std::string_view> names;
  for (const OptionName& o : kOptions) {
    if (limits || !o.limit) names.push_back(o.name);
  }
  return names;
}

// Expects option names found in kOptions. `limits` is null for the config commands, which refuses
// the limit and lock options there. When an option is repeated its last value wins, except that
// --lock and --unlock add up.
void ReadConfigOptions(const std::vector<std::pair<std::string, std::string>>& options,
                       ConfigSettings* s, LimitSettings* limits) {
  for (const auto& [name, value] : options) {
    const OptionName* o = FindOption(name);
    if (o->limit && limits == nullptr) {
      throw UsageError(name + " is an option of defaults set only");
    }
    const bool none = value == "none";
    switch (o->option) {
      case Option::Copies: s->copies = Number(value, name, 1, 0x7FFFFFFF); break;
      case Option::Priority:
        s->priority = static_cast<int32_t>(Number(value, name, 1, 100));
        break;
      case Option::ListChoice:
        // An empty text is how "none" is kept below, so a typed empty value is refused rather than
        // silently clearing the choice. The medium follows the same rule.
        if (value.empty()) throw UsageError(name + " takes a text or none");
        s->listChoice = none ? std::string() : value;
        break;
      case Option::Medium:
        if (value.empty()) throw UsageError(name + " takes a medium's name or none");
        s->medium = none ? std::string() : value;
        break;
      case Option::UserHold: s->userHold = OnOff(value, name); break;
      case Option::OperatorHold: s->operatorHold = OnOff(value, name); break;
      case Option::FirstMessage: s->firstMessage = OnOff(value, name); break;
      case Option::SecondMessage: s->secondMessage = OnOff(value, name); break;
      // Message texts have no "none": that word is stored literally, and an empty value is what
      // clears the text.
      case Option::FirstMessageText: s->firstMessageText = value; break;
      case Option::SecondMessageText: s->secondMessageText = value; break;
      case Option::Period:
        // The period is an optional within an optional: the outer one says the option was given,
        // the inner one is empty for "none". Assigning an empty inner value therefore still counts
        // as given. The limits below work the same way.
        s->period = none ? std::optional<Period>() : ParsePeriod(value, name);
        break;
      case Option::Scheduled: s->scheduledTime = ParseTime(value, name); break;
      case Option::CopyLimit:
        limits->copyLimit =
            none ? std::optional<uint32_t>() : Number(value, name, 1, 0x7FFFFFFF);
        break;
      case Option::PriorityLimit:
        limits->priorityLimit =
            none ? std::optional<int32_t>()
                 : static_cast<int32_t>(Number(value, name, 1, 100));
        break;
      case Option::PeriodLimit:
        limits->periodLimit = none ? std::optional<Period>() : ParsePeriod(value, name);
        break;
      case Option::Lock:
        for (std::string& n : LockList(value, name)) limits->lock.push_back(std::move(n));
        break;
      case Option::Unlock:
        for (std::string& n : LockList(value, name)) limits->unlock.push_back(std::move(n));
        break;
    }
  }
  // Checked after the loop because --lock and --unlock may come in either order and more than
  // once.
  if (limits != nullptr) {
    for (const std::string& n : limits->lock) {
      if (std::find(limits->unlock.begin(), limits->unlock.end(), n) != limits->unlock.end()) {
        throw UsageError(n + " is both locked and unlocked");
      }
    }
  }
}

// Does not look at the printer's limits or locks; the caller syncs the record afterwards. A
// message text given alone does not switch its flag on.
void ApplySettings(const ConfigSettings& s, PrinterConfig& c) {
  if (s.copies) c.copyCount = *s.copies;
  if (s.priority) c.priority = *s.priority;
  if (s.listChoice) {
    // "--list-choice none" arrives as an empty text and gives state 0 with a null text, which is
    // later shown as "cleared".
    c.listChoiceState = s.listChoice->empty() ? 0 : 1;
    Store(&c.listChoice, s.listChoice);
  }
  Store(&c.medium, s.medium);
  if (s.userHold) c.userHold = *s.userHold;
  if (s.operatorHold) c.operatorHold = *s.operatorHold;
  if (s.firstMessage) c.firstMessageFlag = *s.firstMessage;
  if (s.secondMessage) c.secondMessageFlag = *s.secondMessage;
  Store(&c.firstMessage, s.firstMessageText);
  Store(&c.secondMessage, s.secondMessageText);
  if (s.period) {
    // Clearing the period leaves the old unit in place; PeriodText does not read the unit once the
    // amount is kUnset.
    c.periodAmount = *s.period ? (*s.period)->amount : kUnset;
    if (*s.period) c.periodUnit = (*s.period)->unit;
  }
  if (s.scheduledTime) c.scheduledTime = *s.scheduledTime;
}

const std::vector<std::string_view>& LockNames() {
  // The order is shared with the member table in LockMember: a name added, removed or moved here
  // needs the same change there.
  static const std::vector<std::string_view> names{
      "list-choice", "medium", "user-hold", "operator-hold", "first-message", "second-message",
      "aux-flag"};
  return names;
}

namespace {

// The lock member of `d` that a lock name names.
uint32_t* LockMember(PrinterDefaultConfig& d, const std::string& name) {
  // Paired with LockNames by position: "medium" is at index 1 and yields mediumLock. The name has
  // to be a known one, as LockList ensures, since an unknown one would index past the end.
  uint32_t* members[] = {&d.listChoiceLock,    &d.mediumLock,        &d.userHoldLock,
                         &d.operatorHoldLock,  &d.firstMessageLock,  &d.secondMessageLock,
                         &d.auxFlagLock};
  const auto& names = LockNames();
  return members[std::find(names.begin(), names.end(), name) - names.begin()];
}

}  // namespace

// Looks up a given medium and list choice among those the printer offers and overwrites them in
// `settings` with the printer's spelling. A name with no match ends in ChooseFrom's NotFoundError,
// before RunConfig has changed any record.
void CheckSupported(AccessorRef_T accessor, CvDPRef_T printer, ConfigSettings& settings) {
  const bool medium = settings.medium && !settings.medium->empty();
  const bool choice = settings.listChoice && !settings.listChoice->empty();
  // "none" and options not given need no lookup, so the printer is not asked at all.
  if (!medium && !choice) return;
  PrinterConfigSupported supported(accessor, printer);
  // The constructor has no return value to carry a status, so -1 stands in for it.
  if (supported.valid == 0) ThrowCallFailure(accessor, "PrinterConfigSupported", -1);
  auto texts = [](const HeyList& list) {
    std::vector<std::string> texts;
    for (const HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
      // Inserting at the front turns the order round, so the choices in an error message come
      // oldest first.
      texts.emplace(texts.begin(), item->name != nullptr ? item->name : "");  // newest first
    }
    return texts;
  };
  if (medium) {
    settings.medium = ChooseFrom(texts(supported.supportedMedia), *settings.medium,
                                 "a medium this printer supports");
  }
  if (choice) {
    settings.listChoice = ChooseFrom(texts(supported.supportedChoices), *settings.listChoice,
                                     "a job list this printer supports");
  }
}

// An outer optional without a value leaves the limit as it is; an empty inner one, from "none",
// removes it by writing the unset mark, which is -1 for the signed priority.
void ApplyLimits(const LimitSettings& l, PrinterDefaultConfig& d) {
  if (l.copyLimit) d.copyCountLimit = l.copyLimit->value_or(kUnset);
  if (l.priorityLimit) d.priorityLimit = l.priorityLimit->value_or(-1);
  if (l.periodLimit) {
    if (*l.periodLimit) {
      d.periodLimitAmount = (*l.periodLimit)->amount;
      d.periodLimitUnit = (*l.periodLimit)->unit;
      // Amount, unit and seconds describe one limit and have to change together, in the branch
      // below as well.
      d.periodLimitSeconds = HeyConvertToSeconds(d.periodLimitAmount, d.periodLimitUnit);
    } else {
      d.periodLimitAmount = kUnset;
      d.periodLimitSeconds = kUnset;
    }
  }
  // Names in both lists would end unlocked, as the second loop runs last; ReadConfigOptions
  // refuses that case.
  for (const std::string& n : l.lock) *LockMember(d, n) = 1;
  for (const std::string& n : l.unlock) *LockMember(d, n) = 0;
}

std::vector<std::vector<std::string>> DescribeConfig(PrinterConfig& c) {
  // Takes 64 bits so that the unsigned copy count and the signed priority both print correctly.
  // The caller decides what counts as set, as their unset marks differ.
  auto number = [](int64_t v, bool set) { return set ? std::to_string(v) : "(not set)"; };
  return {
      {"Copies", number(c.copyCount, c.copyCount != kUnset)},
      {"Priority", number(c.priority, c.priority != -1)},
      {"List choice", ListChoiceText(c.listChoiceState, c.listChoice ? c.listChoice : "",
                                     c.listChoice != nullptr)},
      {"Medium", c.medium != nullptr ? c.medium : "(not set)"},
      {"User hold", Flag(c.userHold)},
      {"Operator hold", Flag(c.operatorHold)},
      {"First message", MessageText(c.firstMessageFlag, c.firstMessage)},
      {"Second message", MessageText(c.secondMessageFlag, c.secondMessage)},
      {"Period", PeriodText(c.periodAmount, c.periodUnit)},
      {"Scheduled time", TimeText(c.scheduledTime)},
      {"Notification profiles", c.notifications.IsSupported() != 0
                                    ? std::to_string(ProfileCount(c))
                                    : "(no notification service)"},
  };
}

// Copies the texts into strings, so the snapshot stays valid when a sync replaces the record's
// own. Null and empty texts become the same "". The values are matched by position with
// ConfigSnapshot's members, and swapping two flags would still compile.
ConfigSnapshot Snapshot(const PrinterConfig& c) {
  return {c.copyCount,
          c.priority,
          c.listChoiceState,
          c.listChoice ? c.listChoice : "",
          c.medium ? c.medium : "",
          c.userHold,
          c.operatorHold,
          c.firstMessageFlag,
          c.secondMessageFlag,
          c.auxFlag,
          c.periodAmount,
          c.periodUnit};
}

// `b` is the state before and `a` the one after. Values are only tested for being different;
// numbers are worded as lowered, texts and flags as locked. Copies going from 50 to 10 gives
// "copies lowered from 50 to 10, the printer's limit".
std::vector<std::string> DescribeChanges(const ConfigSnapshot& b, const ConfigSnapshot& a) {
  std::vector<std::string> out;
  auto lowered = [&](const char* what, const std::string& from, const std::string& to) {
    out.push_back(std::string(what) + " lowered from " + from + " to " + to +
                  ", the printer's limit");
  };
  auto locked = [&](const char* what, const std::string& to) {
    out.push_back(std::string(what) + " set to " + to + ", as the printer locks it");
  };
  if (a.copies != b.copies) lowered("copies", std::to_string(b.copies), std::to_string(a.copies));
  if (a.priority != b.priority) {
    lowered("priority", std::to_string(b.priority), std::to_string(a.priority));
  }
  // The state is compared as well as the text, since a choice going from not set to cleared has an
  // empty text both times.
  if (a.listChoiceState != b.listChoiceState || a.listChoice != b.listChoice) {
    locked("list choice", ListChoiceText(a.listChoiceState, a.listChoice, !a.listChoice.empty()));
  }
  if (a.medium != b.medium) locked("medium", a.medium.empty() ? "(not set)" : a.medium);
  // Pointers to members let one loop compare all the flags; a further flag needs only a row here
  // and its place in ConfigSnapshot.
  const std::pair<const char*, int32_t ConfigSnapshot::*> flags[] = {
      {"user hold", &ConfigSnapshot::userHold},
      {"operator hold", &ConfigSnapshot::operatorHold},
      {"first message", &ConfigSnapshot::firstMessage},
      {"second message", &ConfigSnapshot::secondMessage},
      {"aux flag", &ConfigSnapshot::auxFlag}};
  for (const auto& [what, member] : flags) {
    if (a.*member != b.*member) locked(what, Flag(a.*member));
  }
  // Compares amount and unit, not the length in seconds, so the same length in another unit is
  // reported too.
  if (a.periodAmount != b.periodAmount || a.periodUnit != b.periodUnit) {
    lowered("period", PeriodText(b.periodAmount, b.periodUnit),
            PeriodText(a.periodAmount, a.periodUnit));
  }
  return out;
}

// `unit` indexes the names from 0 for seconds to 4 for years, and a larger one prints as "unit".
// Amount 90 with unit 1 gives "90 minutes", amount 1 with unit 2 gives "1 hour", and 0 takes the
// plural.
std::string PeriodText(uint32_t amount, uint32_t unit) {
  if (amount == kUnset) return "(not set)";
  static const char* const kUnits[] = {"second", "minute", "hour", "day", "year"};
  std::string text = std::to_string(amount) + " " + (unit <= 4 ? kUnits[unit] : "unit");
  return amount == 1 ? text : text + "s";
}

}  // namespace vesk::admin

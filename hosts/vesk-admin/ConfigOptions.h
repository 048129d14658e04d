// What the configuration commands (config, defaults) share: the printer's reference for
// one run, the setting, limit and lock options of the command line, and the texts that
// describe a configuration record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/TimeFormat.h"
#include "printsvc/CvDPTypes.h"

class PrinterConfig;
class PrinterDefaultConfig;

namespace vesk::admin {

// The reference of the printer named `name`, released with its owner. An unknown printer
// is a UsageError; any other refusal is reported as a failed call.
class PrinterHandle {
 public:
  PrinterHandle(AccessorRef_T accessor, const std::string& name);
  ~PrinterHandle();
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;
  CvDPRef_T get() const { return ref_; }

 private:
  AccessorRef_T accessor_;
  CvDPRef_T ref_ = nullptr;
};

// A time period: an amount of a unit (minutes, hours, days or years).
struct Period {
  uint32_t amount;
  HeyTimeEnum unit;
};

// The settings a command line gives for a configuration; each is changed only when given.
struct ConfigSettings {
  std::optional<uint32_t> copies;
  std::optional<int32_t> priority;
  std::optional<std::string> listChoice;  // empty: cleared ("none")
  std::optional<std::string> medium;
  std::optional<int32_t> userHold, operatorHold;
  std::optional<int32_t> firstMessage, secondMessage;  // the flags
  std::optional<std::string> firstMessageText, secondMessageText;
  std::optional<std::optional<Period>> period;     // nullopt inside: no period ("none")
  std::optional<uint32_t> scheduledTime;           // 0: none

  bool Empty() const;
};

// The limits and locks `defaults set` takes besides the settings.
struct LimitSettings {
  std::optional<std::optional<uint32_t>> copyLimit;  // nullopt inside: no limit
  std::optional<std::optional<int32_t>> priorityLimit;
  std::optional<std::optional<Period>> periodLimit;
  std::vector<std::string> lock, unlock;  // lock names (LockNames)

  bool Empty() const;
};

// The names of the setting options ("--copies", ...), and with `limits` also of the limit
// and lock options; every one takes a value.
std::vector<std::string_view> ConfigOptionNames(bool limits);

// Reads `options` (name and value, in the order given) into `settings` and, when `limits`
// is given, into it; a limit or lock option with a null `limits`, an unknown lock name or a
// bad value is a UsageError.
void ReadConfigOptions(const std::vector<std::pair<std::string, std::string>>& options,
                       ConfigSettings* settings, LimitSettings* limits);

// Stores the given settings into `config`; throws std::runtime_error when a string cannot
// be stored.
void ApplySettings(const ConfigSettings& settings, PrinterConfig& config);

// Checks a --medium and a --list-choice against what the printer supports, before anything
// is sent, and puts them in the printer's spelling (matched without regard to case).
// Throws NotFoundError with the valid values.
void CheckSupported(AccessorRef_T accessor, CvDPRef_T printer, ConfigSettings& settings);
// Sets or clears the locks and stores the limits of `limits` into `defaults`.
void ApplyLimits(const LimitSettings& limits, PrinterDefaultConfig& defaults);

// Names of the locks, as the options take them.
const std::vector<std::string_view>& LockNames();

// The members of a configuration, one row of two columns per setting.
std::vector<std::vector<std::string>> DescribeConfig(PrinterConfig& config);

// What SyncWithLimits changed between `before` and `after`, one sentence per setting.
struct ConfigSnapshot {
  uint32_t copies;
  int32_t priority;
  int32_t listChoiceState;
  std::string listChoice, medium;
  int32_t userHold, operatorHold, firstMessage, secondMessage, auxFlag;
  uint32_t periodAmount;
  HeyTimeEnum periodUnit;

  bool operator==(const ConfigSnapshot&) const = default;
};
ConfigSnapshot Snapshot(const PrinterConfig& config);
std::vector<std::string> DescribeChanges(const ConfigSnapshot& before, const ConfigSnapshot& after);

// "90 minutes", "1 day", "none" for an unset amount.
std::string PeriodText(uint32_t amount, uint32_t unit);


}  // namespace vesk::admin

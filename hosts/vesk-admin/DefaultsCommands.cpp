#include "DefaultsCommands.h"

#include <stdexcept>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ConfigOptions.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterDefaultConfig.h"

namespace vesk::admin {

namespace {

constexpr uint32_t kUnset = static_cast<uint32_t>(-1);

std::string Locked(uint32_t lock) { return lock != 0 ? "locked" : "not locked"; }

std::string Limit(bool none, const std::string& value) {
  return "limit " + (none ? std::string("none") : value);
}

// The settings of the default configuration, each with the lock or limit that holds the
// printer's configurations to it.
void Show(PrinterDefaultConfig& d, const std::string& printer, std::ostream& out) {
  PrinterConfig& c = *d.defaults;
  std::vector<std::vector<std::string>> rows = DescribeConfig(c);
  rows.push_back({"Aux flag", c.auxFlag == -1 ? "(not set)" : c.auxFlag != 0 ? "on" : "off"});
  const bool noPeriodLimit =
      d.periodLimitAmount == kUnset || d.periodLimitSeconds == 0 || d.periodLimitSeconds == kUnset;
  const std::pair<const char*, std::string> holds[] = {
      {"Copies", Limit(d.copyCountLimit == kUnset, std::to_string(d.copyCountLimit))},
      {"Priority", Limit(d.priorityLimit == -1, std::to_string(d.priorityLimit))},
      {"List choice", Locked(d.listChoiceLock)},
      {"Medium", Locked(d.mediumLock)},
      {"User hold", Locked(d.userHoldLock)},
      {"Operator hold", Locked(d.operatorHoldLock)},
      {"First message", Locked(d.firstMessageLock)},
      {"Second message", Locked(d.secondMessageLock)},
      {"Period", Limit(noPeriodLimit, PeriodText(d.periodLimitAmount, d.periodLimitUnit))},
      {"Aux flag", Locked(d.auxFlagLock)},
  };
  for (std::vector<std::string>& row : rows) {
    for (const auto& [setting, hold] : holds) {
      if (row[0] == setting) row.push_back(hold);
    }
  }
  rows.insert(rows.begin(), {"SETTING", "VALUE", "LOCK OR LIMIT"});
  const bool writable = (d.refFlags & kCvDPRefTypeInstalled) == 0;
  Report report(out);
  report.Value("printer", printer, "Default configuration of " + printer);
  report.Table("settings", rows);
  report.Value("writable", writable ? "yes" : "no",
               writable ? "" : "  (installed on this workstation: its defaults cannot be written here)");
  report.End();
}

// A period in seconds, -1 for none: a period reads back in the largest unit that divides it.
uint32_t Seconds(uint32_t amount, uint32_t unit) {
  return amount == kUnset ? kUnset : HeyConvertToSeconds(amount, unit);
}

// The defaults as they read back after a write: periods in seconds, and a cleared list
// choice, which is written as a removal, as not set.
ConfigSnapshot AsStored(const PrinterConfig& c) {
  ConfigSnapshot s = Snapshot(c);
  s.periodAmount = Seconds(s.periodAmount, s.periodUnit);
  s.periodUnit = HeyTimeSeconds;
  if (s.listChoiceState == 0) s.listChoiceState = -1;
  return s;
}

// Whether a fresh read of the defaults holds what was written.
bool ReadsBack(const PrinterDefaultConfig& written, const PrinterDefaultConfig& read) {
  auto holds = [](const PrinterDefaultConfig& d) {
    return std::vector<uint32_t>{d.copyCountLimit,
                                 static_cast<uint32_t>(d.priorityLimit),
                                 d.listChoiceLock,
                                 d.mediumLock,
                                 d.userHoldLock,
                                 d.operatorHoldLock,
                                 d.firstMessageLock,
                                 d.secondMessageLock,
                                 Seconds(d.periodLimitAmount, d.periodLimitUnit),
                                 d.auxFlagLock};
  };
  return written.defaults != nullptr && read.defaults != nullptr &&
         AsStored(*written.defaults) == AsStored(*read.defaults) && holds(written) == holds(read);
}

int RunDefaults(const CommandLineWords& line, std::ostream& out) {
  ConfigSettings settings;
  LimitSettings limits;
  ReadConfigOptions(line.options, &settings, &limits);
  const std::vector<std::string>& w = line.words;
  const bool show = w[1] == "show";  // takes no options, as the grammar sees to
  if (!show && settings.Empty() && limits.Empty()) {
    throw UsageError("defaults set needs at least one setting, limit or lock");
  }
  const std::string& printer = w[2];

  OpenAdminWorld(line.world, line.state, show ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  PrinterHandle ref(accessor, printer);
  CheckSupported(accessor, ref.get(), settings);
  PrinterDefaultConfig defaults(accessor, ref.get());
  if (!show && (defaults.refFlags & kCvDPRefTypeInstalled) != 0) {
    // Such a reference cannot have its defaults written; say why rather than pass on the
    // bare refusal.
    throw std::runtime_error("the default configuration of " + printer +
                             " cannot be written: it is reached as a printer installed on "
                             "this workstation");
  }
  // Get reads the objects under the printer's directory name unless its agent attributes
  // are writable; Set writes them there only when it has a directory object. When the two
  // differ, what is written is never read back: refuse before writing anything.
  const bool readsNamed = (defaults.refFlags & kCvDPRefTypeAgentAttrs) == 0;
  const bool writesNamed = (defaults.refFlags & kCvDPRefTypeDirectory) != 0;
  if (!show && readsNamed != writesNamed) {
    throw std::runtime_error(
        "the default configuration of " + printer + " cannot be changed here: the printer " +
        (writesNamed ? "writes its defaults under its directory name but reads them from "
                       "its plain default objects (its agent attributes are writable)"
                     : "reads its defaults under its name but writes them to its plain "
                       "default objects (it has no directory object)") +
        ", so a change would not read back. Nothing was written; give the setting in a "
        "configuration instead (vesk-admin config add|set " + printer + " NAME ...)");
  }
  if (int32_t rc = defaults.Get()) ThrowCallFailure(accessor, "PrinterDefaultConfig::Get", rc);
  if (defaults.defaults == nullptr) ThrowCallFailure(accessor, "PrinterDefaultConfig::Get", -1);
  if (show) {
    Show(defaults, printer, out);
    return kExitOk;
  }
  ApplySettings(settings, *defaults.defaults);
  ApplyLimits(limits, defaults);
  if (int32_t rc = defaults.Set()) ThrowCallFailure(accessor, "PrinterDefaultConfig::Set", rc);
  // A printer may write its defaults under its directory name and read them from its plain
  // objects; such a write takes no effect, and saying "saved" would hide that.
  PrinterDefaultConfig reread(accessor, ref.get());
  if (int32_t rc = reread.Get()) ThrowCallFailure(accessor, "PrinterDefaultConfig::Get", rc);
  if (!ReadsBack(defaults, reread)) {
    throw std::runtime_error("the default configuration of " + printer +
                             " was written, but reading it back gives other values: the "
                             "printer reads its defaults from other objects than it writes");
  }
  out << "Saved the default configuration of " << printer << "\n";
  return kExitOk;
}

}  // namespace

std::optional<int> RunDefaultsCommand(const CommandLineWords& line, std::ostream& out,
                                      std::ostream& err) {
  return RunReportingErrors("defaults", err, [&]() -> int { return RunDefaults(line, out); });
}

std::vector<CommandVerb> DefaultsCommandVerbs() {
  std::vector<std::string> options;
  for (std::string_view name : ConfigOptionNames(true)) options.emplace_back(name);
  return {{"defaults", {"show"}, "PRINTER", "the default configuration with its locks and limits"},
          {"defaults", {"set"}, "PRINTER", "SETTINGS as for config add, and limits and locks:",
           options, {}, "OPTIONS", {}, {},
           {{"", "--copy-limit N|none, --priority-limit 1-100|none, --period-limit 2h|none,"},
            {"", "--lock LIST, --unlock LIST (list-choice, medium, user-hold, operator-hold,"},
            {"", "first-message, second-message, aux-flag, comma-separated)"}}}};
}

}  // namespace vesk::admin

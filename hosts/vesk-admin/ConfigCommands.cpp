#include "ConfigCommands.h"

#include <stdexcept>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ConfigOptions.h"
#include "core/ErrorRecord.h"
#include "core/StringCompare.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDPAS.h"

namespace vesk::admin {

namespace {

// An empty attribute set, released with its owner.
class HeldSet {
 public:
  explicit HeldSet(AccessorRef_T accessor) : accessor_(accessor) {
    if (int32_t rc = CvDPASCreateRef(accessor, -1, &set_)) {
      ThrowCallFailure(accessor, "CvDPASCreateRef", rc);
    }
  }
  ~HeldSet() {
    if (set_ != nullptr) CvDPASReleaseRef(accessor_, &set_);
  }
  HeldSet(const HeldSet&) = delete;
  HeldSet& operator=(const HeldSet&) = delete;
  CvDPASRef_T get() const { return set_; }

 private:
  AccessorRef_T accessor_;
  CvDPASRef_T set_ = nullptr;
};

// Only add and set take settings (the grammar sees to that); set needs one.
void CheckSettings(const std::vector<std::string>& w, const ConfigSettings& settings) {
  if (w[1] == "set" && settings.Empty()) {
    throw UsageError("config set needs at least one setting");
  }
}

void RequireConfig(PrinterConfigList& list, const std::string& printer, const std::string& name) {
  if (list.FindConfig(name.c_str()) != 0) {
    throw std::runtime_error(printer + " has no configuration \"" + name + "\"");
  }
}

void RequireFree(PrinterConfigList& list, const std::string& printer, const std::string& name) {
  if (list.FindConfig(name.c_str()) == 0) {
    throw std::runtime_error(printer + " already has a configuration \"" + name + "\"");
  }
}

// Reads the printer's default configuration with its locks and limits.
void ReadDefaults(PrinterDefaultConfig& defaults) {
  if (int32_t rc = defaults.Get()) {
    ThrowCallFailure(defaults.accessor, "PrinterDefaultConfig::Get", rc);
  }
}

// Brings `config` within the locks and limits of `defaults`; returns what that changed.
std::vector<std::string> Sync(PrinterConfig& config, PrinterDefaultConfig& defaults) {
  const ConfigSnapshot before = Snapshot(config);
  uint32_t changed = 0;
  if (int32_t rc = config.SyncWithLimits(&defaults, &changed)) {
    ThrowCallFailure(config.accessor, "PrinterConfig::SyncWithLimits", rc);
  }
  return DescribeChanges(before, Snapshot(config));
}

// Every setting of `from` into `to` (a record not made from the defaults), through the
// pair of attribute sets the printer stores, so nothing is left out: octet values and
// notification profiles come along.
void CopySettings(AccessorRef_T accessor, PrinterConfig& from, PrinterConfig& to) {
  HeldSet job(accessor), document(accessor);
  if (int32_t rc = from.ConfigToASRef(job.get(), document.get())) {
    ThrowCallFailure(accessor, "PrinterConfig::ConfigToASRef", rc);
  }
  if (int32_t rc = to.ASRefToConfig(job.get(), document.get())) {
    ThrowCallFailure(accessor, "PrinterConfig::ASRefToConfig", rc);
  }
}

void Apply(PrinterConfigList& list) {
  if (int32_t rc = list.Apply()) ThrowCallFailure(list.accessor, "PrinterConfigList::Apply", rc);
}

PrinterConfig* Record(PrinterConfigList& list, const std::string& name, bool add) {
  PrinterConfig* config = nullptr;
  int32_t rc = add ? list.Add(name.c_str(), &config) : list.Get(name.c_str(), &config);
  if (rc != 0 || config == nullptr) {
    ThrowCallFailure(list.accessor, add ? "PrinterConfigList::Add" : "PrinterConfigList::Get", rc);
  }
  return config;
}

void SayDone(std::ostream& out, const std::string& done, const std::vector<std::string>& changes) {
  out << done << "\n";
  for (const std::string& line : changes) out << "  " << line << "\n";
}

void List(PrinterConfigList& list, const std::string& printer, std::ostream& out) {
  const int32_t count = list.GetConfigCount();
  Report report(out);
  report.Value("printer", printer, "Configurations of " + printer + " (" + std::to_string(count) + ")");
  // The list keeps the newest item first: show the printer's order.
  std::vector<std::vector<std::string>> rows{{"NAME"}};
  for (int32_t i = count - 1; i >= 0; --i) {
    report.Line(std::string("  ") + list.GetName(i));
    rows.push_back({list.GetName(i)});
  }
  report.Data("configurations", rows);
  report.End();
}

// A stored configuration's record from the list, read again: the list hands out a record
// whose read failed as it was made, and showing, changing or copying that would pass an
// empty record off as the stored one.
PrinterConfig* ReadStored(PrinterConfigList& list, const std::string& name) {
  PrinterConfig* config = Record(list, name, false);
  if (int32_t rc = config->Get()) ThrowCallFailure(list.accessor, "PrinterConfig::Get", rc);
  return config;
}

int RunConfig(const CommandLineWords& line, std::ostream& out) {
  ConfigSettings settings;
  ReadConfigOptions(line.options, &settings, nullptr);
  const std::vector<std::string>& w = line.words;
  CheckSettings(w, settings);
  const std::string& verb = w[1];
  const std::string& printer = w[2];

  const bool reads = verb == "list" || verb == "show";
  OpenAdminWorld(line.world, line.state, reads ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  PrinterHandle ref(accessor, printer);
  CheckSupported(accessor, ref.get(), settings);

  // Only an added configuration starts from the defaults; every other record is read as
  // stored, so a setting it lacks stays unset instead of showing the default's value.
  PrinterDefaultConfig defaults(accessor, ref.get());
  PrinterConfigList list(accessor, ref.get(), verb == "add" ? &defaults : nullptr);
  if (list.valid == 0) ThrowCallFailure(accessor, "PrinterConfigList", -1);
  if (int32_t rc = list.GetList()) ThrowCallFailure(accessor, "PrinterConfigList::GetList", rc);

  if (verb == "list") {
    List(list, printer, out);
    return kExitOk;
  }
  const std::string& name = w[3];
  if (verb == "add") {
    RequireFree(list, printer, name);
    PrinterConfig* config = Record(list, name, true);
    ApplySettings(settings, *config);
    const std::vector<std::string> changes = Sync(*config, defaults);
    Apply(list);
    SayDone(out, "Added configuration " + name + " to " + printer, changes);
    return kExitOk;
  }
  if (verb == "remove") {
    for (size_t i = 3; i < w.size(); ++i) RequireConfig(list, printer, w[i]);
    for (size_t i = 3; i < w.size(); ++i) {
      if (int32_t rc = list.Remove(w[i].c_str())) {
        ThrowCallFailure(accessor, "PrinterConfigList::Remove", rc);
      }
    }
    // One refused removal fails the command, and a failed command saves nothing: the
    // removals that went are not kept either.
    if (const int32_t rc = list.Apply()) {
      ThrowCallFailure(accessor, "PrinterConfigList::Apply (nothing was removed)", rc);
    }
    for (size_t i = 3; i < w.size(); ++i) out << "Removed configuration " << w[i] << "\n";
    return kExitOk;
  }
  RequireConfig(list, printer, name);
  if (verb == "show") {
    PrinterConfig* config = ReadStored(list, name);
    Report report(out);
    report.Value("printer", printer);
    report.Value("configuration", name, "Configuration " + name + " of " + printer);
    report.Fields("settings", DescribeConfig(*config));
    report.End();
  } else if (verb == "set") {
    PrinterConfig* config = ReadStored(list, name);
    ApplySettings(settings, *config);
    ReadDefaults(defaults);
    const std::vector<std::string> changes = Sync(*config, defaults);
    if (int32_t rc = list.Modify(name.c_str())) {
      ThrowCallFailure(accessor, "PrinterConfigList::Modify", rc);
    }
    Apply(list);
    SayDone(out, "Changed configuration " + name + " of " + printer, changes);
  } else if (verb == "rename") {
    // A change of letter case only renames the configuration itself, which the name
    // lookup would otherwise find as taken.
    if (HeyStrCmpI(accessor, name.c_str(), w[4].c_str()) != 0) RequireFree(list, printer, w[4]);
    if (int32_t rc = list.Rename(name.c_str(), w[4].c_str())) {
      ThrowCallFailure(accessor, "PrinterConfigList::Rename", rc);
    }
    Apply(list);
    out << "Renamed configuration " << name << " to " << w[4] << "\n";
  } else {  // copy
    RequireFree(list, printer, w[4]);
    PrinterConfig* source = ReadStored(list, name);
    PrinterConfig* copy = Record(list, w[4], true);
    CopySettings(accessor, *source, *copy);
    ReadDefaults(defaults);
    const std::vector<std::string> changes = Sync(*copy, defaults);
    Apply(list);
    SayDone(out, "Copied configuration " + name + " to " + w[4], changes);
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunConfigCommand(const CommandLineWords& line, std::ostream& out,
                                    std::ostream& err) {
  return RunReportingErrors("config", err, [&]() -> int { return RunConfig(line, out); });
}

std::vector<CommandVerb> ConfigCommandVerbs() {
  std::vector<std::string> settings;
  for (std::string_view name : ConfigOptionNames(false)) settings.emplace_back(name);
  const CommandRows notes{
      {"  SETTINGS", "--copies N, --priority 1-100, --list-choice TEXT|none,"},
      {"", "--medium NAME|none, --user-hold on|off, --operator-hold on|off,"},
      {"", "--first-message on|off, --first-message-text TEXT, --second-message on|off,"},
      {"", "--second-message-text TEXT, --period 90m|2h|3d|1y|none,"},
      {"", "--scheduled YYYY-MM-DDTHH:MM|none (UTC)"}};
  return {{"config", {"list"}, "PRINTER", "the names of a printer's job configurations"},
          {"config", {"show"}, "PRINTER NAME", "a configuration's settings"},
          {"config", {"add"}, "PRINTER NAME",
           "a new configuration from the printer's defaults, within its locks and limits",
           settings, {}, "[SETTINGS]", {}, {}, notes},
          {"config", {"set"}, "PRINTER NAME", "changes a configuration, within the limits",
           settings, {}, "SETTINGS", {}, {}, notes},
          {"config", {"rename"}, "PRINTER OLD NEW", "renames a configuration"},
          {"config", {"remove"}, "PRINTER NAME...", "removes configurations"},
          {"config", {"copy"}, "PRINTER NAME NEW", "a new configuration with NAME's settings"}};
}

}  // namespace vesk::admin

#include "AdminCommands.h"

#include <functional>
#include <optional>

#include "AclCommands.h"
#include "CommandLine.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "ControlsCommand.h"
#include "AttrCommands.h"
#include "ConfigCommands.h"
#include "ConfigureCommand.h"
#include "ScriptCommand.h"
#include "DefaultsCommands.h"
#include "JobCommands.h"
#include "DialogCommands.h"
#include "PrinterCommands.h"
#include "BrokerCommands.h"
#include "NotifyCommands.h"
#include "NotifyEditCommand.h"
#include "MediaCommands.h"
#include "SpoolCommands.h"
#include "ManagerCommands.h"
#include "DirectoryTree.h"
#include "ServiceObjects.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"
#include "world/WorldFile.h"

namespace vesk::admin {

namespace {

// Every section of a report reads through the same session.
using Section = std::function<void(const AdminSession&, std::ostream&)>;

void TreeHeader(const AdminSession& session, std::ostream& out) {
  char16_t tree[kCvDSMaxDNBuffer] = {};
  Check(CvDSGetContext(session.Directory(), kCvDSCtxTreeName, tree), "CvDSGetContext");
  char16_t context[kCvDSMaxDNBuffer] = {};
  Check(CvDSGetContext(session.Directory(), kCvDSCtxNameContext, context), "CvDSGetContext");
  out << "Tree " << ToUtf8(tree, kCvDSMaxDNBuffer) << "\n";

  char16_t user[kCvDSMaxDNBuffer] = {};
  int32_t status = CvDSWhoAmI(session.Directory(), user);
  std::string userText = "nobody";
  if (status == kCvDSOk) {
    char16_t typeless[kCvDSMaxDNBuffer] = {};
    Check(CvDSRemoveAllTypes(session.Directory(), user, typeless), "CvDSRemoveAllTypes");
    userText = "." + ToUtf8(typeless, kCvDSMaxDNBuffer);
  } else if (status != kCvDSErrNoUser) {
    Check(status, "CvDSWhoAmI");
  }
  char16_t typelessContext[kCvDSMaxDNBuffer] = {};
  Check(CvDSRemoveAllTypes(session.Directory(), context, typelessContext), "CvDSRemoveAllTypes");
  out << "  logged in as " << userText << ", context "
      << ToUtf8(typelessContext, kCvDSMaxDNBuffer) << "\n\n";
}

void TreeSection(const AdminSession& session, std::ostream& out) {
  TreeHeader(session, out);
  std::vector<TreeEntry> entries = ReadDirectoryTree(session.Directory());
  out << "Directory (" << entries.size() << " objects)\n";
  std::vector<std::vector<std::string>> rows;
  for (const TreeEntry& entry : entries) {
    std::vector<std::string> parts = NameParts(entry.typelessName);
    rows.push_back({std::string(2 * entry.depth, ' ') + (parts.empty() ? "" : parts.front()),
                    entry.className});
  }
  out << Columns(rows, 2);
}

void PrintersSection(const AdminSession& session, std::ostream& out) {
  std::vector<PrinterRow> printers = ReadPrinters(session.Accessor(), session.Directory());
  out << "Printer agents (" << printers.size() << ")\n";
  if (printers.empty()) return;
  std::vector<std::vector<std::string>> rows{{"NAME", "MANAGER", "DIRECTORY OBJECT", "STATUS"}};
  for (const PrinterRow& p : printers) {
    std::string status = p.state.empty() ? "unknown" : p.state;
    if (p.installedHere) status += ", installed here";
    if (p.agentWritable) status += ", agent attributes writable";
    rows.push_back({p.name, p.manager.empty() ? "-" : p.manager,
                    p.directoryName.empty() ? "(none)" : p.directoryName, status});
  }
  out << Columns(rows, 2);
}

void ManagersSection(const AdminSession& session, std::ostream& out) {
  std::vector<ManagerRow> managers = ReadManagers(session.Accessor(), session.Directory());
  out << "Managers (" << managers.size() << ")\n";
  if (managers.empty()) return;
  std::vector<std::vector<std::string>> rows{{"NAME", "DIRECTORY OBJECT", "STATE", "AGENTS"}};
  for (const ManagerRow& m : managers) {
    rows.push_back({m.name, m.directoryName.empty() ? "(none)" : m.directoryName,
                    m.state.empty() ? "unknown" : m.state, std::to_string(m.agentCount)});
  }
  out << Columns(rows, 2);
}

void BrokersSection(const AdminSession& session, std::ostream& out) {
  std::vector<BrokerRow> brokers = ReadBrokers(session.Accessor(), session.Directory());
  out << "Brokers (" << brokers.size() << ")\n";
  auto state = [](bool enabled) { return enabled ? "enabled" : "disabled"; };
  for (const BrokerRow& b : brokers) {
    out << "  " << b.name << "  " << (b.directoryName.empty() ? "(none)" : b.directoryName)
        << "  " << (b.running ? "running" : "not running") << "\n";
    out << Columns({{"service registry", state(b.registry)},
                    {"event notification", state(b.notification)},
                    {"resource management", state(b.resource)}},
                   4);
  }
}

struct Command {
  const char* name;
  const char* summary;
  std::vector<Section> sections;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"overview", "the tree, printer agents, managers and brokers (the default)",
       {TreeSection, PrintersSection, ManagersSection, BrokersSection}},
      {"tree", "the directory tree: containers, users and every other object, indented",
       {TreeSection}},
      {"printers", "printer agents: manager, directory object and status", {PrintersSection}},
      {"managers", "print service managers: directory object, state and agents",
       {ManagersSection}},
      {"brokers", "brokers and their registry, notification and resource services",
       {BrokersSection}},
  };
  return commands;
}

void Usage(std::ostream& out) {
  out << "Usage: vesk-admin [--world FILE] [--state FILE] [--reset] [COMMAND]\n\n"
         "Shows the print service's directory tree and its service objects.\n\n"
         "Commands:\n";
  std::vector<std::vector<std::string>> rows;
  for (const Command& c : Commands()) rows.push_back({c.name, c.summary});
  for (const std::vector<std::string>& row : DialogCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : ControlsCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : AttrCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : PrinterCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : ManagerCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : BrokerCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : NotifyEditCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : NotifyCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : AclCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : MediaCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : SpoolCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : ConfigureCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : ScriptCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : ConfigCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : DefaultsCommandRows()) rows.push_back(row);
  for (const std::vector<std::string>& row : JobCommandRows()) rows.push_back(row);
  out << Columns(rows, 2);
  out << "\nOptions:\n"
      << Columns({{"--world FILE", "the world to start from while no state file exists"},
                  {"--state FILE", "the saved world, where changes go (default: "
                                   "$XDG_STATE_HOME/vesk/world.json)"},
                  {"--reset", "discard the saved world and start again from --world"},
                  {"-h, --help", "show this help"}},
                 2);
}

struct Options {
  std::string world;
  std::string state;
  bool help = false;
  std::vector<std::string> words;  // the command and anything after it
};

// Parses `args`; a problem is reported in `error`.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* target = nullptr;
    std::string value;
    bool inlineValue = false;
    for (auto [flag, slot] : {std::pair{"--world", &options.world}, {"--state", &options.state}}) {
      std::string prefix = std::string(flag) + "=";
      if (arg == flag) {
        target = slot;
      } else if (arg.starts_with(prefix)) {
        target = slot;
        value = arg.substr(prefix.size());
        inlineValue = true;
      }
    }
    if (target != nullptr) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          error = arg + " needs a file name";
          return std::nullopt;
        }
        value = args[++i];
      }
      if (value.empty()) {
        error = arg + " needs a file name";
        return std::nullopt;
      }
      *target = value;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg.starts_with("-") && arg != "-") {
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      options.words.push_back(arg);
    }
  }
  return options;
}

}  // namespace

namespace {

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Commands with arguments of their own (DialogCommands.h) come first on the line.
  if (std::optional<int> status = RunDialogCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunControlsCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunAttrCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunPrinterCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunManagerCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunBrokerCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunNotifyEditCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunNotifyCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunAclCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunMediaCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunSpoolCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunConfigureCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunScriptCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunConfigCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunDefaultsCommand(args, out, err)) return *status;
  if (std::optional<int> status = RunJobCommand(args, out, err)) return *status;
  std::string error;
  std::optional<Options> options = Parse(args, error);
  if (!options) {
    err << "vesk-admin: " << error << "\n";
    Usage(err);
    return kExitUsage;
  }
  if (options->help) {
    Usage(out);
    return kExitOk;
  }
  std::string name = options->words.empty() ? "overview" : options->words.front();
  const Command* command = nullptr;
  for (const Command& c : Commands()) {
    if (name == c.name) command = &c;
  }
  if (command == nullptr) {
    err << "vesk-admin: unknown command " << name << "\n";
    Usage(err);
    return kExitUsage;
  }
  if (options->words.size() > 1) {
    err << "vesk-admin: " << name << " takes no arguments\n";
    return kExitUsage;
  }

  try {
    OpenAdminWorld(options->world, options->state, StateAccess::kRead);
    AdminSession session;
    for (size_t i = 0; i < command->sections.size(); ++i) {
      if (i > 0) out << "\n";
      command->sections[i](session, out);
    }
  } catch (const std::exception& e) {
    err << "vesk-admin: " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Options of the whole run, taken out wherever they stand.
  std::vector<std::string> rest;
  bool reset = false;
  for (const std::string& arg : args) {
    if (arg == "--reset") {
      reset = true;
    } else {
      rest.push_back(arg);
    }
  }
  try {
    CheckWordLengths(rest);
  } catch (const UsageError& e) {
    err << "vesk-admin: " << e.what() << "\n";
    return kExitUsage;
  }
  AdminTransaction transaction(reset);
  int status = RunCommandLine(rest, out, err);
  if (status == kExitOk) {
    try {
      transaction.Commit();
    } catch (const std::exception& e) {
      err << "vesk-admin: " << e.what() << "\n";
      status = kExitFailed;
    }
  }
  for (const std::string& note : transaction.Notes()) err << "vesk-admin: note: " << note << "\n";
  return status;
}

}  // namespace vesk::admin

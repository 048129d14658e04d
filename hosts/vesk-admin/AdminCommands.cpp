#include "AdminCommands.h"

#include <functional>
#include <optional>
#include <sstream>

#include "AclCommands.h"
#include "CommandHelp.h"
#include "CommandLine.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "ControlsCommand.h"
#include "AttrCommands.h"
#include "ConfigCommands.h"
#include "DefaultsCommands.h"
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

struct Options {
  std::string world;
  std::string state;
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

// The overview family: the report sections without arguments of their own.
std::optional<int> RunOverviewCommand(const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err) {
  std::string error;
  std::optional<Options> options = Parse(args, error);
  if (!options) {
    err << "vesk-admin: " << error << "\nsee 'vesk-admin --help'\n";
    return kExitUsage;
  }
  std::string name = options->words.empty() ? "overview" : options->words.front();
  const Command* command = nullptr;
  for (const Command& c : Commands()) {
    if (name == c.name) command = &c;
  }
  if (command == nullptr) return std::nullopt;
  if (options->words.size() > 1) {
    err << "vesk-admin: " << name << " takes no arguments\nsee 'vesk-admin help " << name
        << "'\n";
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
    err << "vesk-admin: " << ShortenForMessage(e.what()) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

CommandRows OverviewCommandRows() {
  CommandRows rows;
  for (const Command& c : Commands()) rows.push_back({c.name, c.summary});
  return rows;
}

const std::vector<CommandFamily>& CommandTable();

// "completion" and "man": what the table makes of itself, for the build to install.
std::optional<int> RunMadeCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  if (args.empty() || (args[0] != "completion" && args[0] != "man")) return std::nullopt;
  if (args[0] == "man" && args.size() == 1) {
    out << ManPage(CommandTable(), VESK_VERSION);
    return kExitOk;
  }
  if (args[0] == "completion" && args.size() == 2 && args[1] == "bash") {
    out << BashCompletion(CommandTable());
    return kExitOk;
  }
  err << "vesk-admin: usage: completion bash | man\nsee 'vesk-admin help " << args[0] << "'\n";
  return kExitUsage;
}

CommandRows MadeCommandRows() {
  return {{"completion bash", "print the bash completion script"},
          {"man", "print the manual page vesk-admin(1)"}};
}

// One line per command family: its words, whether it reads the world, its runner and its
// rows. A new family is its own file and one line here.
const std::vector<CommandFamily>& CommandTable() {
  static const std::vector<CommandFamily> table{
      {{"overview", "tree", "printers", "managers", "brokers"}, true, RunOverviewCommand,
       OverviewCommandRows},
      {{"dialog", "error"}, false, RunDialogCommand, DialogCommandRows},
      {{"controls"}, false, RunControlsCommand, ControlsCommandRows},
      {{"attr", "props"}, true, RunAttrCommand, AttrCommandRows},
      {{"printer"}, true, RunPrinterCommand, PrinterCommandRows},
      {{"manager"}, true, RunManagerCommand, ManagerCommandRows},
      {{"broker"}, true, RunBrokerCommand, BrokerCommandRows},
      {{"notify"}, true, RunNotifyEditCommand, NotifyEditCommandRows},
      {{"notify"}, true, RunNotifyCommand, NotifyCommandRows},
      {{"acl"}, true, RunAclCommand, AclCommandRows},
      {{"media", "stats"}, true, RunMediaCommand, MediaCommandRows},
      {{"spool", "queues"}, true, RunSpoolCommand, SpoolCommandRows},
      {{"config"}, true, RunConfigCommand, ConfigCommandRows},
      {{"defaults"}, true, RunDefaultsCommand, DefaultsCommandRows},
      {{"completion", "man"}, false, RunMadeCommand, MadeCommandRows},
  };
  return table;
}

// The families that answer `word`, in the table's order; several may share a word (notify
// edit and the other notify commands), and the first that takes the line runs it.
std::vector<const CommandFamily*> FamiliesOf(const std::string& word) {
  std::vector<const CommandFamily*> families;
  for (const CommandFamily& family : CommandTable()) {
    for (const std::string& w : family.words) {
      if (w == word) families.push_back(&family);
    }
  }
  return families;
}

// The options of the whole run, taken out wherever they stand on the line.
struct GlobalOptions {
  std::string world, state;
  bool reset = false, verbose = false, help = false, version = false;
  std::vector<std::string> words;
};

GlobalOptions TakeGlobalOptions(const std::vector<std::string>& args) {
  GlobalOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* slot = nullptr;
    for (auto [flag, target] : {std::pair{"--world", &options.world}, {"--state", &options.state}}) {
      const std::string prefix = std::string(flag) + "=";
      if (arg == flag || arg.starts_with(prefix)) slot = target;
    }
    if (slot != nullptr) {
      const size_t eq = arg.find('=');
      std::string value = eq != std::string::npos ? arg.substr(eq + 1)
                          : i + 1 < args.size()   ? args[++i]
                                                  : "";
      if (value.empty()) throw UsageError(arg + " needs a file name");
      *slot = value;
    } else if (arg == "--reset") {
      options.reset = true;
    } else if (arg == "--verbose" || arg == "-v") {
      options.verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      options.words.push_back(arg);
    }
  }
  return options;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  GlobalOptions options;
  try {
    CheckWordLengths(args);
    options = TakeGlobalOptions(args);
  } catch (const UsageError& e) {
    err << "vesk-admin: " << e.what() << "\nsee 'vesk-admin --help'\n";
    return kExitUsage;
  }
  if (options.version) {
    out << "vesk-admin " << VESK_VERSION << "\n";
    return kExitOk;
  }
  std::vector<std::string>& words = options.words;
  // "help [COMMAND]" and "COMMAND --help".
  if (options.help || (!words.empty() && words[0] == "help")) {
    const bool helpWord = !words.empty() && words[0] == "help";
    if (words.size() > (helpWord ? 2u : 1u) && !options.help) {
      err << "vesk-admin: usage: help [COMMAND]\n";
      return kExitUsage;
    }
    const std::string only = words.size() > (helpWord ? 1u : 0u) ? words[helpWord ? 1 : 0] : "";
    std::optional<std::string> text = HelpText(CommandTable(), only);
    if (!text) {
      err << "vesk-admin: unknown command " << only << "\nsee 'vesk-admin --help'\n";
      return kExitUsage;
    }
    out << *text;
    return kExitOk;
  }
  const std::vector<const CommandFamily*> families = FamiliesOf(words.empty() ? "overview" : words[0]);
  if (families.empty()) {
    const std::string& word = words[0];
    err << "vesk-admin: " << (word.starts_with("-") ? "unknown option " : "unknown command ")
        << word << "\nsee 'vesk-admin --help'\n";
    return kExitUsage;
  }
  if (families.front()->usesWorld) {
    if (!options.world.empty()) words.push_back("--world=" + options.world);
    if (!options.state.empty()) words.push_back("--state=" + options.state);
  }

  SetVerbose(options.verbose);
  AdminTransaction transaction(options.reset);
  // The report waits for the save: a run whose change cannot be saved reports nothing done.
  std::ostringstream report;
  std::optional<int> ran;
  for (const CommandFamily* family : families) {
    if (!ran) ran = family->run(words, report, err);
  }
  int status = ran.value_or(kExitUsage);
  if (status == kExitOk) {
    try {
      transaction.Commit();
    } catch (const std::exception& e) {
      err << "vesk-admin: " << ShortenForMessage(e.what()) << "\n";
      status = kExitFailed;
    }
  }
  if (status == kExitOk) out << report.str();
  for (const std::string& note : transaction.Notes()) err << "vesk-admin: note: " << note << "\n";
  return status;
}

}  // namespace vesk::admin

/*
 * Runs one vesk-admin command line from its words to an exit status. RunAdmin parses the words
 * against the command table, answers version and help at once, and otherwise calls the matching
 * family's runner inside a world transaction. The runner writes into a buffer, and that text
 * reaches the output after the transaction has been committed, or without a commit for a run on a
 * print server. The overview family is implemented here too: its section functions read through
 * one session and return text, JSON and rows together, and the runner prints the form selected by
 * the process-wide output format.
 */
#include "AdminCommands.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "AclCommands.h"
#include "CommandGrammar.h"
#include "CommandHelp.h"
#include "ConfigOptions.h"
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
#include "DriverCommands.h"
#include "MediaCommands.h"
#include "SpoolCommands.h"
#include "ManagerCommands.h"
#include "DirectoryTree.h"
#include "IppServerScope.h"
#include "Report.h"
#include "ServiceObjects.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"
#include "world/WorldFile.h"

namespace vesk::admin {

namespace {

// What a section found, for each way of printing it: the aligned text for people, one JSON
// value of a fixed shape, and header-less tab-separated rows for scripts.
struct SectionResult {
  // Ends with a newline, since the runner adds nothing after it but a blank line before the next
  // section.
  std::string text;
  // An ordered_json keeps keys in insertion order, so the order in which a section writes its keys
  // is the order scripts see.
  nlohmann::ordered_json json;
  // Cells are raw values: an absent name stays an empty cell here, where the text shows a
  // placeholder and the JSON has null.
  std::vector<std::vector<std::string>> rows;
};

// A text, or JSON null for none.
nlohmann::ordered_json OrNull(const std::string& text) {
  return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

// Every section of a report reads through the same session.
using Section = std::function<SectionResult(const AdminSession&)>;

// Reads the tree name, name context and user from the session's directory context, then lists the
// directory entries below them. The calls are given no buffer length, so each buffer has the full
// kCvDSMaxDNBuffer size.
SectionResult TreeSection(const AdminSession& session) {
  char16_t tree[kCvDSMaxDNBuffer] = {};
  Check(CvDSGetContext(session.Directory(), kCvDSCtxTreeName, tree), "CvDSGetContext");
  char16_t context[kCvDSMaxDNBuffer] = {};
  Check(CvDSGetContext(session.Directory(), kCvDSCtxNameContext, context), "CvDSGetContext");
  char16_t user[kCvDSMaxDNBuffer] = {};
  // Having no user is a normal answer: userText stays empty and becomes "nobody" in the text and
  // null in the JSON. Other failures go through Check like those of the calls around it.
  int32_t status = CvDSWhoAmI(session.Directory(), user);
  std::string userText;
  if (status == kCvDSOk) {
    char16_t typeless[kCvDSMaxDNBuffer] = {};
    Check(CvDSRemoveAllTypes(session.Directory(), user, typeless), "CvDSRemoveAllTypes");
    // The leading dot matches the form used for the object names below, so the user can be
    // compared with an object's "name".
    userText = "." + ToUtf8(typeless, kCvDSMaxDNBuffer);
  } else if (status != kCvDSErrNoUser) {
    Check(status, "CvDSWhoAmI");
  }
  char16_t typelessContext[kCvDSMaxDNBuffer] = {};
  Check(CvDSRemoveAllTypes(session.Directory(), context, typelessContext), "CvDSRemoveAllTypes");
  const std::string treeName = ToUtf8(tree, kCvDSMaxDNBuffer);
  const std::string contextText = ToUtf8(typelessContext, kCvDSMaxDNBuffer);

  SectionResult result;
  std::vector<TreeEntry> entries = ReadDirectoryTree(session.Directory());
  result.text = "Tree " + treeName + "\n  logged in as " +
                (userText.empty() ? "nobody" : userText) + ", context " + contextText +
                "\n\nDirectory (" + std::to_string(entries.size()) + " objects)\n";
  std::vector<std::vector<std::string>> rows;
  // A list of pairs that each start with a string becomes a JSON object. "objects" is made an
  // array explicitly, so a directory without entries gives [] and not null.
  result.json = {{"tree", treeName},
                 {"user", OrNull(userText)},
                 {"context", contextText},
                 {"objects", nlohmann::ordered_json::array()}};
  for (const TreeEntry& entry : entries) {
    std::vector<std::string> parts = NameParts(entry.typelessName);
    // The text shows the first part of the name, indented two spaces per level: an entry of depth
    // 2 gets four spaces. The JSON and the rows carry the full name and the depth as a number
    // instead.
    rows.push_back({std::string(2 * entry.depth, ' ') + (parts.empty() ? "" : parts.front()),
                    entry.className});
    const std::string full = "." + entry.typelessName;
    result.json["objects"].push_back(
        {{"name", full}, {"class", entry.className}, {"depth", entry.depth}});
    result.rows.push_back({full, entry.className, std::to_string(entry.depth)});
  }
  result.text += Columns(rows, 2);
  return result;
}

// Collects the printer agents in the three forms. An empty state is turned into "unknown" once, so
// all three agree on it, while an empty manager or directory name is shown differently in each.
SectionResult PrintersSection(const AdminSession& session) {
  std::vector<PrinterRow> printers = ReadPrinters(session.Accessor(), session.Directory());
  SectionResult result;
  result.text = "Printer agents (" + std::to_string(printers.size()) + ")\n";
  // Set before the early return, so that no printers gives [] in JSON and not null.
  result.json = nlohmann::ordered_json::array();
  // Without this, an empty list would print the column headings under "Printer agents (0)".
  if (printers.empty()) return result;
  std::vector<std::vector<std::string>> rows{{"NAME", "MANAGER", "DIRECTORY OBJECT", "STATUS"}};
  for (const PrinterRow& p : printers) {
    const std::string state = p.state.empty() ? "unknown" : p.state;
    // The text joins state and flags into one cell, for example "idle, installed here"; the JSON
    // and the rows keep them apart.
    std::string status = state;
    if (p.installedHere) status += ", installed here";
    if (p.agentWritable) status += ", agent attributes writable";
    rows.push_back({p.name, p.manager.empty() ? "-" : p.manager,
                    p.directoryName.empty() ? "(none)" : p.directoryName, status});
    result.json.push_back({{"name", p.name},
                           {"manager", OrNull(p.manager)},
                           {"directoryObject", OrNull(p.directoryName)},
                           {"state", state},
                           {"installedHere", p.installedHere},
                           {"agentAttributesWritable", p.agentWritable}});
    // Unset flags are written as empty cells, so a row has six cells whatever the printer's state
    // and a script can rely on column positions.
    result.rows.push_back({p.name, p.manager, p.directoryName, state,
                           p.installedHere ? "installed" : "", p.agentWritable ? "writable" : ""});
  }
  result.text += Columns(rows, 2);
  return result;
}

// Works as PrintersSection does: the same "unknown" for an empty state, and the same early return
// that keeps the headings out of an empty listing.
SectionResult ManagersSection(const AdminSession& session) {
  std::vector<ManagerRow> managers = ReadManagers(session.Accessor(), session.Directory());
  SectionResult result;
  result.text = "Managers (" + std::to_string(managers.size()) + ")\n";
  result.json = nlohmann::ordered_json::array();
  if (managers.empty()) return result;
  std::vector<std::vector<std::string>> rows{{"NAME", "DIRECTORY OBJECT", "STATE", "AGENTS"}};
  for (const ManagerRow& m : managers) {
    const std::string state = m.state.empty() ? "unknown" : m.state;
    rows.push_back({m.name, m.directoryName.empty() ? "(none)" : m.directoryName, state,
                    std::to_string(m.agentCount)});
    result.json.push_back({{"name", m.name},
                           {"directoryObject", OrNull(m.directoryName)},
                           {"state", state},
                           {"agents", m.agentCount}});
    result.rows.push_back({m.name, m.directoryName, state, std::to_string(m.agentCount)});
  }
  result.text += Columns(rows, 2);
  return result;
}

// Prints a block per broker instead of one table: a line with name, directory object and running
// state, then its three services indented by four. With no heading row to suppress, an empty list
// needs no early return.
SectionResult BrokersSection(const AdminSession& session) {
  std::vector<BrokerRow> brokers = ReadBrokers(session.Accessor(), session.Directory());
  SectionResult result;
  result.text = "Brokers (" + std::to_string(brokers.size()) + ")\n";
  result.json = nlohmann::ordered_json::array();
  auto state = [](bool enabled) { return enabled ? "enabled" : "disabled"; };
  for (const BrokerRow& b : brokers) {
    result.text += "  " + b.name + "  " + (b.directoryName.empty() ? "(none)" : b.directoryName) +
                   "  " + (b.running ? "running" : "not running") + "\n";
    result.text += Columns({{"service registry", state(b.registry)},
                            {"event notification", state(b.notification)},
                            {"resource management", state(b.resource)}},
                           4);
    // Services are booleans here but the words "enabled" and "disabled" in the text and rows. A
    // broker that isn't running is false here, "not running" in the text and "stopped" in the
    // rows.
    result.json.push_back({{"name", b.name},
                           {"directoryObject", OrNull(b.directoryName)},
                           {"running", b.running},
                           {"registry", b.registry},
                           {"notification", b.notification},
                           {"resource", b.resource}});
    result.rows.push_back({b.name, b.directoryName, b.running ? "running" : "stopped",
                           state(b.registry), state(b.notification), state(b.resource)});
  }
  return result;
}

// A command of the overview family and the sections it prints, in order. The number of sections
// also decides the output shape: one section gives its JSON value bare, several give an object
// keyed by section.
struct Command {
  const char* name;
  const char* summary;
  std::vector<std::pair<const char*, Section>> sections;  // the JSON key and the section
};

// The words of the overview row in CommandTable must each have an entry here, because
// RunOverviewCommand looks its first word up in this list and uses the result unconditionally.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"overview", "the tree, printer agents, managers and brokers (the default)",
       {{"tree", TreeSection}, {"printers", PrintersSection}, {"managers", ManagersSection},
        {"brokers", BrokersSection}}},
      {"tree", "the directory tree: containers, users and every other object, indented",
       {{"tree", TreeSection}}},
      {"printers", "printer agents: manager, directory object and status",
       {{"printers", PrintersSection}}},
      {"managers", "print service managers: directory object, state and agents",
       {{"managers", ManagersSection}}},
      {"brokers", "brokers and their registry, notification and resource services",
       {{"brokers", BrokersSection}}},
  };
  return commands;
}

// The overview family: the report sections without arguments of their own.
std::optional<int> RunOverviewCommand(const CommandLineWords& line, std::ostream& out,
                                      std::ostream& err) {
  const Command* command = nullptr;
  for (const Command& c : Commands()) {
    if (line.words[0] == c.name) command = &c;
  }
  try {
    // The world has to be open before the session is made. It is opened for reading, as no section
    // changes anything.
    OpenAdminWorld(line.world, line.state, StateAccess::kRead);
    AdminSession session;
    const bool several = command->sections.size() > 1;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (size_t i = 0; i < command->sections.size(); ++i) {
      const auto& [key, section] = command->sections[i];
      SectionResult result = section(session);
      switch (TheOutputFormat()) {
        case OutputFormat::kText:
          out << (i > 0 ? "\n" : "") << result.text;
          break;
        case OutputFormat::kJson:
          if (several) {
            // The overview gives {"tree": ..., "printers": ..., "managers": ..., "brokers": ...};
            // the printers command alone gives just the array.
            json[key] = std::move(result.json);
          } else {
            json = std::move(result.json);
          }
          break;
        case OutputFormat::kTabs:
          for (const std::vector<std::string>& row : result.rows) {
            std::string line = several ? std::string(key) : "";
            // With several sections the line already holds the key, so each cell follows a tab: a
            // tree row of the overview reads tree, full name, class, depth. A command with one
            // section starts directly with its first cell.
            for (const std::string& cell : row) line += (line.empty() && !several ? "" : "\t") + cell;
            out << line << "\n";
          }
          break;
      }
    }
    // Written once after the loop, so several sections still form a single JSON document. dump
    // throws on text that is not valid UTF-8, which the handler below turns into a failed run.
    if (TheOutputFormat() == OutputFormat::kJson) out << json.dump(2) << "\n";
    // RunAdmin refuses JSON and tab-separated output from a run that leaves this mark unset, so it
    // is set once the whole report has been written.
    SetReportEnded(true);
  } catch (const std::exception& e) {
    // Sections already written to out do no harm here: RunAdmin drops the buffered report when the
    // status is not kExitOk.
    err << "vesk-admin: " << ShortenForMessage(e.what()) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

// Built from Commands(), so a name or summary changed there reaches the help text without a second
// edit.
std::vector<CommandVerb> OverviewCommandVerbs() {
  std::vector<CommandVerb> verbs;
  for (const Command& c : Commands()) verbs.push_back({c.name, {}, "", c.summary});
  return verbs;
}

// Declared ahead because the two depend on each other: the table refers to RunMadeCommand, and
// RunMadeCommand prints the table. The table stores the function without calling it, so building
// the table does not re-enter itself.
const std::vector<CommandFamily>& CommandTable();

// "completion bash" and "man": what the table makes of itself, for the build to install.
std::optional<int> RunMadeCommand(const CommandLineWords& line, std::ostream& out,
                                  std::ostream&) {
  if (line.words[0] == "man") {
    out << ManPage(CommandTable(), VESK_VERSION);
  } else {
    out << BashCompletion(CommandTable());
  }
  return kExitOk;
}

std::vector<CommandVerb> MadeCommandVerbs() {
  return {{"completion", {"bash"}, "", "print the bash completion script"},
          {"man", {}, "", "print the manual page vesk-admin(1)"}};
}

// The options the families share.
const CommandOption kPngOption{"--png", "FILE"};
// CommandTable copies these constants when it is first called, so it must not be called from
// another file's static initialisation, which may run before theirs.
const CommandOption kScriptOption{"--script", "FILE"};
const CommandOption kTabOption{"--tab", "N", {}, 0, 63};

// Turns the configuration option names into command options that take a value; the config family
// passes false and defaults passes true. The names are copied into strings, so an option doesn't
// depend on the viewed text. This runs while CommandTable's static table is being built, so
// nothing it calls may call CommandTable.
std::vector<CommandOption> ConfigFamilyOptions(bool limits) {
  std::vector<CommandOption> options;
  for (std::string_view name : ConfigOptionNames(limits)) options.push_back({std::string(name), "VALUE"});
  return options;
}

// What a print server (--ipp) carries: its printers and jobs. The listing of printers and a
// printer's own page read them; the jobs family lists and operates on them (an operation the
// server has no peer for is refused by it). Everything else is this workstation's world.
bool PrintersOnServer(const CommandLineWords& line) {
  // The overview family has five commands but just this one can run on a server; tree, for
  // example, is refused by RunAdmin.
  return !line.words.empty() && line.words[0] == "printers";
}
// Two words are "printer" and a name, the plain page. A form with further words is refused on a
// server.
bool PrinterPageOnServer(const CommandLineWords& line) { return line.words.size() == 2; }
bool JobsOnServer(const CommandLineWords&) { return true; }

// One line per command family: its words, whether it reads the world, its runner, its
// forms and the options they name. A new family is its own file and one line here.
const std::vector<CommandFamily>& CommandTable() {
  // A row without a last entry has no server check, and RunAdmin then refuses the family with
  // --ipp, so a new family is local unless it says otherwise. The word "notify" heads two rows
  // with different runners; the script, PNG and tab options belong to the first.
  static const std::vector<CommandFamily> table{
      {{"overview", "tree", "printers", "managers", "brokers"}, true, RunOverviewCommand,
       OverviewCommandVerbs, {}, PrintersOnServer},
      {{"dialog", "error"}, false, RunDialogCommand, DialogCommandVerbs, {kPngOption}},
      {{"controls"}, false, RunControlsCommand, ControlsCommandVerbs, {kPngOption}},
      {{"attr", "props"}, true, RunAttrCommand, AttrCommandVerbs,
       {{"--directory", ""}, {"--job", "ID"}}},
      {{"printer"}, true, RunPrinterCommand, PrinterCommandVerbs, {}, PrinterPageOnServer},
      {{"manager"}, true, RunManagerCommand, ManagerCommandVerbs,
       {{"--message", "TEXT"},
        {"--type", "WHEN", {"now", "current-job", "all-jobs"}},
        {"--wait", "SECONDS", {}, 0, 86400}}},
      {{"broker"}, true, RunBrokerCommand, BrokerCommandVerbs},
      {{"notify"}, true, RunNotifyEditCommand, NotifyEditCommandVerbs,
       {kScriptOption, kPngOption, kTabOption}},
      {{"notify"}, true, RunNotifyCommand, NotifyCommandVerbs},
      {{"acl"}, true, RunAclCommand, AclCommandVerbs},
      {{"media", "stats"}, true, RunMediaCommand, MediaCommandVerbs},
      {{"drivers"}, true, RunDriverCommand, DriverCommandVerbs},
      {{"spool", "queues"}, true, RunSpoolCommand, SpoolCommandVerbs, {kScriptOption, kPngOption}},
      {{"configure"}, true, RunConfigureCommand, ConfigureCommandVerbs,
       {{"--config", "NAME"}, {"--defaults", ""}, {"--job", "ID"}, kTabOption, kPngOption,
        kScriptOption, {"--headless", ""}}},
      {{"script"}, true, RunScriptCommand, ScriptCommandVerbs},
      {{"config"}, true, RunConfigCommand, ConfigCommandVerbs, ConfigFamilyOptions(false)},
      {{"defaults"}, true, RunDefaultsCommand, DefaultsCommandVerbs, ConfigFamilyOptions(true)},
      {{"jobs", "job"}, true, RunJobCommand, JobCommandVerbs, {{"--mine", ""}}, JobsOnServer},
      {{"completion", "man"}, false, RunMadeCommand, MadeCommandVerbs},
  };
  return table;
}

}  // namespace

// Gives code outside this file the table, which is otherwise reachable only inside the unnamed
// namespace.
const std::vector<CommandFamily>& AdminCommandTable() { return CommandTable(); }

// The steps go from cheap to lasting: usage errors, version, help and the server check return
// before the settings are touched or a transaction exists. After that the order is run, check the
// output format, commit, print the report, print the notes.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedRun parsed;
  // Bad usage arrives in two ways: as a UsageError caught here, or as text in parsed.error handled
  // below. Both end with kExitUsage.
  try {
    CheckWordLengths(args);
    parsed = ParseCommandLine(CommandTable(), args);
  } catch (const UsageError& e) {
    err << "vesk-admin: " << e.what() << "\nsee 'vesk-admin --help'\n";
    return kExitUsage;
  }
  if (!parsed.error.empty()) {
    const bool known = !parsed.command.empty() && parsed.command != "help";
    // Avoids naming the command twice: for the command "job", an error starting "job " is printed
    // as it is, and others get "job: " in front. The space in the comparison keeps an error
    // starting with "jobs" from counting as a match.
    const bool named = known && parsed.error.starts_with(parsed.command + " ");
    err << "vesk-admin: " << (known && !named ? parsed.command + ": " : "")
        << ShortenForMessage(parsed.error)
        << "\nsee 'vesk-admin " << (known ? "help " + parsed.command : "--help") << "'\n";
    return kExitUsage;
  }
  if (parsed.version) {
    out << "vesk-admin " << VESK_VERSION << "\n";
    return kExitOk;
  }
  if (parsed.help || parsed.helpWord) {
    // No text means the topic is unknown, which is a usage error and not an empty help page.
    std::optional<std::string> text = HelpText(CommandTable(), parsed.helpTopic);
    if (!text) {
      err << "vesk-admin: unknown command " << parsed.helpTopic << "\nsee 'vesk-admin --help'\n";
      return kExitUsage;
    }
    out << *text;
    return kExitOk;
  }
  const bool onServer = !parsed.line.ipp.empty();
  // The null test must come first, since families without a server check have no function to call.
  // The refusal is kExitFailed and not kExitUsage: the command line itself is well formed.
  if (onServer && (parsed.family->onServer == nullptr || !parsed.family->onServer(parsed.line))) {
    err << "vesk-admin: " << parsed.command << " is not supported on a print server (--ipp): it works "
        << "on this workstation's world\nsee 'vesk-admin --help'\n";
    return kExitFailed;
  }
  // These settings are process-wide and must be in place before the runner starts, as the
  // sections' printing depends on the format. Clearing the report mark keeps an earlier run in the
  // same process from vouching for this one.
  SetVerbose(parsed.verbose);
  SetOutputFormat(parsed.format);
  SetReportEnded(false);
  // Declared before the object that refers to it, so it is destroyed after it; the server scope
  // and its current marker below follow the same order.
  WorldTransaction transaction(parsed.reset);
  CurrentTransaction current(transaction);
  // A print server keeps its printers and jobs itself: nothing of a run on one is saved.
  IppServerScope server("vesk-admin");
  CurrentServer currentServer(server, parsed.line.ipp);
  // The report waits for the save: a run whose change cannot be saved reports nothing done.
  std::ostringstream report;
  // A runner that returns no status counts as a usage error. Its error text goes straight to err,
  // while its normal output is held in report.
  int status = parsed.family->run(parsed.line, report, err).value_or(kExitUsage);
  // Text output needs no mark, so commands that change something pass with it. Setting kExitUsage
  // here is what skips both the commit and the report below.
  if (status == kExitOk && parsed.format != OutputFormat::kText && !ReportEnded()) {
    // Refused after the run, before the save: nothing it did is kept.
    err << "vesk-admin: " << parsed.command << ": --json and --tsv go with the commands that "
        << "show or list (this one changes or draws)\nsee 'vesk-admin help " << parsed.command
        << "'\n";
    status = kExitUsage;
  }
  if (status == kExitOk && !onServer) {
    try {
      transaction.Commit();
    } catch (const std::exception& e) {
      // A failed commit changes the status, so the buffered report, which may say that a change
      // was made, is not printed.
      err << "vesk-admin: " << ShortenForMessage(e.what()) << "\n";
      status = kExitFailed;
    }
  }
  // A successful run on a server gets here without a commit and still prints its report.
  if (status == kExitOk) out << report.str();
  // Notes are printed whatever the status, and after the commit attempt, so those it adds are
  // included. They go to err and leave JSON or tab-separated output clean for a script.
  for (const std::string& note : transaction.Notes()) err << "vesk-admin: note: " << note << "\n";
  return status;
}

}  // namespace vesk::admin

/*
 * Carries out one manager command, from parsed words to exit status. RunManager converts the
 * options first, then opens the world for reading or writing, takes a session with its accessor,
 * and resolves the manager's name to a reference that HeldManager gives back. The show and agents
 * forms end in a report, while the other verbs look up an action in a map and apply it to the
 * manager's agent list. Failed calls leave as exceptions through Fail, which reads the accessor's
 * error record. The verb table at the end and the action map have to agree on the verbs.
 */
#include "ManagerCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "LibraryRun.h"
#include "dialogs/TWaitForLoadingPSMDialog.h"
#include "printsvc/CvDP.h"
#include "services/VesmIdent.h"
#include "services/VesmVPList.h"

namespace vesk::admin {

namespace {

using ManagerLine = CommandLineWords;

// The world and state paths have fields of their own on the line, so they are picked out here
// before the general lookup by flag; callers can then ask for each option the same way.
std::string Option(const ManagerLine& line, const char* flag) {
  if (std::string_view(flag) == "--world") return line.world;
  if (std::string_view(flag) == "--state") return line.state;
  return line.Value(flag);
}

// What the manager's own refusals mean, for the message.
const char* Reason(uint32_t word) {
  // The text goes in front of the call's name in Fail, so each reason ends in a colon and a space.
  // An unlisted error gives an empty string and leaves the message as it was.
  switch (word) {
    case kCvDPErrAgentExists: return "a printer agent of that name exists: ";
    case kCvDPErrNoSuchAgent: return "the manager hosts no such agent: ";
    case kCvDPErrAgentRunning: return "the agent must be shut down first: ";
    case kCvDPErrAgentNotRunning: return "the agent is shut down: ";
    default: return "";
  }
}

// A failed wrapper call, with what the accessor's error record says.
[[noreturn]] void Fail(AccessorRef_T accessor, const std::string& what, int32_t status) {
  // The error word belongs to the accessor, not to the status, so Fail has to run before another
  // call is made on the same accessor.
  ThrowCallFailure(accessor, Reason(accessor->errorWord) + what, status);
}

// The manager reference of one run, released when the run ends.
struct HeldManager {
  AccessorRef_T accessor;
  CvDPRef_T ref = nullptr;
  // Runs on exceptions as well. The null check covers a reference that was never created, as when
  // the manager's name is not found.
  ~HeldManager() {
    if (ref != nullptr) CvDPPsmReleaseRef(accessor, &ref);
  }
};

// Null and empty strings both become "(none)", so the rows built from service records have no
// blank cells and no null reaches std::string.
std::string Shown(const char* s) { return s != nullptr && s[0] != '\0' ? std::string(s) : "(none)"; }

void ShowManager(const VesmIdent& ident, const std::string& name, std::ostream& out) {
  std::vector<std::vector<std::string>> rows{{"State", Shown(ident.state)},
                                             {"Version", Shown(ident.version)},
                                             {"Description", Shown(ident.description)},
                                             {"Location", Shown(ident.location)},
                                             {"Host device", Shown(ident.hostDevice)}};
  // One row per address; the first carries the label.
  std::string addresses = Shown(ident.networkAddresses);
  // Splits at newlines: for "A\nB" (size 3) the first pass takes 0 to 1 and sets start to 2, the
  // second takes "B" and sets start to 4, which ends the loop. The <= matters for a text that ends
  // in a newline, which gives a last empty row. Shown has already turned a missing list into
  // "(none)", so there is at least one row.
  for (size_t start = 0, n = 0; start <= addresses.size(); ++n) {
    size_t end = addresses.find('\n', start);
    if (end == std::string::npos) end = addresses.size();
    rows.push_back({n == 0 ? "Network address" : "", addresses.substr(start, end - start)});
    start = end + 1;
  }
  Report report(out);
  report.Value("manager", name, "Manager " + name);
  report.Fields("identity", rows);
  report.End();
}

// The agents in the manager's order (the list keeps the newest first).
void ShowAgents(VesmVPList& agents, const std::string& name, std::ostream& out) {
  Report report(out);
  report.Value("manager", name, "Printer agents of " + name + " (" + std::to_string(agents.GetVPCount()) + ")");
  std::vector<std::vector<std::string>> rows{{"NAME", "STATE", "RUNNING", "COMMENT", "CONTACT"}};
  // Walks from the last index down to 0, which turns the newest-first list round. With no agents
  // the index starts at -1 and only the heading row is reported.
  for (int32_t i = agents.GetVPCount() - 1; i >= 0; --i) {
    const VP* vp = agents.GetVP(i);
    rows.push_back({Shown(vp->name), Shown(vp->status), vp->running ? "yes" : "no",
                    Shown(vp->comment), Shown(vp->contact)});
  }
  report.Table("agents", rows);
  report.End();
}

// RunManager calls this for every verb, so an empty text has to be accepted; it means "now", which
// is also the default for a shutdown without --type. Any other unknown word is a usage error.
CvDPShutdownType ShutdownTypeOf(const std::string& text) {
  if (text.empty() || text == "now") return kCvDPShutdownNow;
  if (text == "current-job") return kCvDPShutdownAfterCurrentJob;
  if (text == "all-jobs") return kCvDPShutdownAfterAllJobs;
  throw UsageError("--type is now, current-job or all-jobs, not " + text);
}

// Waits headless for the manager to report itself running, polling as the wait dialog does;
// the question at the time limit goes to the console.
int WaitForManager(AccessorRef_T accessor, const std::string& manager, int32_t seconds,
                   std::ostream& out) {
  // Declared before the dialog so that it is destroyed after it: the library stays up for as long
  // as the dialog exists.
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  const std::u16string name = ToUtf16(manager);
  TWaitForLoadingPSMDialog dialog(nullptr, accessor, name.c_str(), seconds);
  if (!dialog.IsValid()) throw std::runtime_error("the wait for " + manager + " could not be set up");
  out << manager << ": waiting up to " << seconds << " seconds for it to run\n" << std::flush;
  switch (dialog.Execute()) {
    case TWaitForLoadingPSMDialog::kRunning:
      out << manager << ": running\n";
      return kExitOk;
    // Cancelling the wait or running out of time is not a failure. The command still succeeds,
    // because the agent was started before the wait began.
    case TWaitForLoadingPSMDialog::kCancelled:
    case TWaitForLoadingPSMDialog::kStillStarting:
      out << manager << ": still starting; stopped waiting\n";
      return kExitOk;
    default:
      // A failed command saves nothing: the start is not kept either.
      throw std::runtime_error(manager + " did not come up (its state could not be read, it reports "
                               "neither starting nor running, or it did not answer)");
  }
}

int RunManager(const ManagerLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const std::string& verb = w[1];
  const bool ofManager = verb == "show" || verb == "agents";
  // The grammar gives each option only to the words that take it, with its value checked.
  const std::string message = Option(line, "--message");
  // Converted before the world is opened, so a bad --type is refused before anything is touched.
  const CvDPShutdownType type = ShutdownTypeOf(Option(line, "--type"));
  const std::string wait = Option(line, "--wait");
  // Without --wait the number is 0, but so it is for "--wait 0". The test at the end therefore
  // looks at the text: "--wait 0" still runs the dialog, with a limit of 0 seconds.
  const int32_t waitSeconds = wait.empty() ? 0 : std::stoi(wait);

  using Action = std::function<int32_t(VesmVPList&, const char*)>;
  // An absent or empty message is passed on as a null pointer, not as an empty string.
  const char* text = message.empty() ? nullptr : message.c_str();
  // Each verb maps to its call and to the past-tense word printed on success. The start and
  // shutdown entries capture by reference, so text and type must outlive the map, as they do here.
  const std::map<std::string, std::pair<Action, const char*>> actions{
      {"add", {[](VesmVPList& l, const char* a) { return l.Add(a, nullptr); }, "added"}},
      {"remove", {[](VesmVPList& l, const char* a) { return l.Delete(a); }, "removed"}},
      {"start", {[&](VesmVPList& l, const char* a) { return l.StartUp(a, text); }, "started"}},
      {"shutdown",
       {[&](VesmVPList& l, const char* a) { return l.Shutdown(type, a, text); }, "shut down"}},
      {"pause", {[](VesmVPList& l, const char* a) { return l.Pause(a); }, "paused"}},
      {"resume", {[](VesmVPList& l, const char* a) { return l.Resume(a); }, "resumed"}},
      {"enable", {[](VesmVPList& l, const char* a) { return l.Enable(a); }, "enabled"}},
      {"disable", {[](VesmVPList& l, const char* a) { return l.Disable(a); }, "disabled"}},
  };
  // For show and agents this is the end iterator. Both return before it is used; a verb added to
  // the table below without an entry here would dereference it.
  auto action = actions.find(verb);

  // Only the two reporting verbs open the world for reading; a new verb that changes something
  // must stay out of ofManager.
  OpenAdminWorld(Option(line, "--world"), Option(line, "--state"),
                 ofManager ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  // Comes after the session, so the reference is released while the session and its accessor still
  // exist.
  HeldManager manager{accessor};
  std::u16string name = ToUtf16(w[2]);
  // The full name points into the buffer of name, which therefore has to stay alive and unchanged
  // during the call.
  CvDPFullName full{0, name.data(), nullptr};
  if (int32_t status = CvDPPsmCreateRefBasedOnFQN(accessor, &full, &manager.ref)) {
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no manager " + w[2]);
    Fail(accessor, "CvDPPsmCreateRefBasedOnFQN", status);
  }
  if (verb == "show") {
    VesmIdent ident(accessor, manager.ref);
    if (int32_t status = ident.Get()) Fail(accessor, "VesmIdent::Get", status);
    ShowManager(ident, w[2], out);
    return kExitOk;
  }
  VesmVPList agents(accessor, manager.ref);
  if (int32_t status = agents.GetList()) Fail(accessor, "VesmVPList::GetList", status);
  if (verb == "agents") {
    ShowAgents(agents, w[2], out);
    return kExitOk;
  }
  const std::string& agent = w[3];
  // An unknown agent is refused by name before the action runs. Add is left out, since its agent
  // is not expected to exist yet.
  if (verb != "add" && agents.Get(agent.c_str(), nullptr) != 0) {
    throw NotFoundError(w[2] + " has no printer agent " + agent);
  }
  if (int32_t status = action->second.first(agents, agent.c_str())) {
    Fail(accessor, "manager " + verb + " " + agent, status);
  }
  out << agent << ": " << action->second.second;
  // What the manager reports now, read afresh.
  VP* now = nullptr;
  // The list is fetched again because the entries read earlier predate the action. A failure here
  // only drops the state from the line and does not fail the command, whose action has already
  // succeeded. A removed agent has no state to show.
  if (verb != "remove" && agents.GetList() == 0 && agents.Get(agent.c_str(), &now) == 0) {
    out << " (state " << Shown(now->status) << ")";
  }
  out << "\n";
  if (!wait.empty()) return WaitForManager(accessor, w[2], waitSeconds, out);
  return kExitOk;
}

}  // namespace

// Nothing is caught here: what RunManager throws, usage and not-found errors included, goes to
// RunReportingErrors.
std::optional<int> RunManagerCommand(const CommandLineWords& line, std::ostream& out,
                                     std::ostream& err) {
  return RunReportingErrors("manager", err, [&]() -> int {
    return RunManager(line, out);
  });
}

// The verbs here are the ones RunManager compares against and looks up. Its map knows "remove" but
// has no "delete" entry. --message, --type and --wait are listed only with the verbs that use
// them.
std::vector<CommandVerb> ManagerCommandVerbs() {
  return {{"manager", {"show"}, "MANAGER", "identity and state of a print service manager"},
          {"manager", {"agents"}, "MANAGER", "its printer agents: state, running, comment, contact"},
          {"manager", {"add", "remove"}, "MANAGER AGENT",
           "create or remove an agent (shut it down first; remove was delete)", {},
           {{"delete", "remove"}}},
          {"manager", {"start"}, "MANAGER AGENT",
           "start an agent; --wait waits up to SECONDS (0 to 86400) for the manager to run",
           {"--message", "--wait"}},
          {"manager", {"shutdown"}, "MANAGER AGENT",
           "shut down an agent: now, after the current job or after all jobs",
           {"--message", "--type"}},
          {"manager", {"pause", "resume", "enable", "disable"}, "MANAGER AGENT",
           "control a running agent; saved with the world"}};
}

}  // namespace vesk::admin

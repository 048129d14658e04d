/*
 * Shows and changes a print broker's state for the broker command. RunBrokerCommand wraps
 * RunBroker, which opens the world, turns the broker's name into a reference and hands accessor
 * and reference to Show, Servers, Methods or Switch; these borrow both, and RunBroker releases the
 * reference. BrokerCommandVerbs describes the same forms to the grammar, and RunBroker indexes the
 * words without checking their number, so the two must change together.
 */
#include "BrokerCommands.h"


#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPBrk.h"
#include "services/BrokerIdent.h"
#include "services/BrokerNOTI.h"
#include "services/BrokerSRS.h"
#include "services/ResStatus.h"

namespace vesk::admin {

namespace {

using BrokerLine = CommandLineWords;

// Null and empty strings both become "(none)". The result is a copy, so table rows do not point
// into the broker lists.
std::string Text(const char* s) { return s != nullptr && *s != '\0' ? s : "(none)"; }

const char* StatusText(int32_t rc, uint32_t status) {
  // The return code goes first: after a failed call the status says nothing about the service.
  if (rc != 0) return "not answering";
  if (status == kCvDPBrkServiceEnabled) return "enabled";
  if (status == kCvDPBrkServiceDisabled) return "disabled";
  return "unknown";
}

// The grammar lists the same three words as SERVICE's choices, so the throw is only a backstop. A
// new service needs an entry in both places and a branch in Switch that suits it.
uint32_t ServiceOf(const std::string& word) {
  if (word == "registry") return kCvDPBrkServiceRegistry;
  if (word == "notification") return kCvDPBrkServiceNotification;
  if (word == "resource") return kCvDPBrkServiceResource;
  throw UsageError("SERVICE is registry, notification or resource, not " + word);
}

// Only a failed identity call ends the command. A service that fails to report is shown as "not
// answering" beside the others, and all calls are made before the report begins.
void Show(AccessorRef_T accessor, CvDPRef_T broker, const std::string& name, std::ostream& out) {
  BrokerIdent ident(accessor, broker);
  if (int32_t rc = ident.Get()) ThrowCallFailure(accessor, "BrokerIdent::Get", rc);
  uint32_t registry = ~0u, notification = ~0u, resource = ~0u;
  int32_t registryRc = BrokerSRS(accessor, broker, 0).GetStatus(&registry);
  int32_t notificationRc = HeyGetBrokerServiceStatus(accessor, broker, kCvDPBrkServiceNotification,
                                                     &notification);
  int32_t resourceRc = HeyGetResStatus(accessor, broker, &resource);
  Report report(out);
  report.Value("broker", name, "Broker " + name);
  report.Fields("identity", {{"Server name", Text(ident.serverName)},
                  {"Description", Text(ident.description)},
                  {"Location", Text(ident.location)},
                  {"Running", ident.running ? "yes" : "no"},
                  {"Service registry", StatusText(registryRc, registry)},
                  {"Notification", StatusText(notificationRc, notification)},
                  {"Resources", StatusText(resourceRc, resource)}});
  report.End();
}

void Servers(AccessorRef_T accessor, CvDPRef_T broker, uint32_t type, std::ostream& out) {
  BrokerSRS srs(accessor, broker, type);
  if (int32_t rc = srs.GetList()) ThrowCallFailure(accessor, "BrokerSRS::GetList", rc);
  Report report(out);
  report.Value("type", std::to_string(type),
               "Servers of type " + std::to_string(type) + " (" + std::to_string(srs.GetServiceCount()) + ")");
  std::vector<std::vector<std::string>> rows{{"NAME", "NUMBER", "ADDRESS"}};
  // The list keeps the newest first: print in the registry's order.
  for (int32_t i = srs.GetServiceCount() - 1; i >= 0; --i) {
    // The index stays between 0 and count - 1; an empty list starts at -1, which skips the loop
    // and leaves just the heading row.
    const BrokerServer* s = srs.GetService(i);
    rows.push_back({Text(s->name), std::to_string(s->number), Text(s->address)});
  }
  report.Table("servers", rows);
  report.End();
}

void Methods(AccessorRef_T accessor, CvDPRef_T broker, const std::vector<std::string>& w,
             std::ostream& out) {
  BrokerNOTI noti(accessor, broker);
  // The constructor reports failure through a flag, not a code, so -1 stands in for the return
  // code.
  if (!noti.valid) ThrowCallFailure(accessor, "BrokerNOTI", -1);
  if (int32_t rc = noti.GetList()) ThrowCallFailure(accessor, "BrokerNOTI::GetList", rc);
  // "broker methods B add X" is five words and "broker methods B" three. The bracketed group is
  // filled whole or not at all, so four never arrive.
  if (w.size() == 5) {
    const std::string& method = w[4];
    if (w[3] == "add") {
      if (noti.Add(method.c_str()) == nullptr) {
        ThrowCallFailure(accessor, "broker methods add " + method, -1);
      }
      out << method << ": added\n";
    } else {
      // The grammar has already rewritten "delete" to "remove", so this branch needs no test of
      // its own.
      if (int32_t rc = noti.Delete(method.c_str())) {
        ThrowCallFailure(accessor, "broker methods remove " + method, rc);
      }
      out << method << ": removed\n";
    }
    return;
  }
  Report report(out);
  report.Line("Delivery methods (" + std::to_string(noti.GetMethodCount()) + ")");
  std::vector<std::vector<std::string>> rows{{"NAME", "DETAIL"}};
  for (int32_t i = noti.GetMethodCount() - 1; i >= 0; --i) {
    const BrokerMethod* m = noti.GetMethod(i);
    rows.push_back({Text(m->name), Text(m->secondText)});
  }
  report.Table("methods", rows);
  report.End();
}

// Registry and notification are switched through their wrapper objects, the resource service by
// direct calls with its service number. All three paths leave their result in rc for one shared
// check.
void Switch(AccessorRef_T accessor, CvDPRef_T broker, bool enable, uint32_t service,
            const std::string& word, std::ostream& out) {
  int32_t rc = 0;
  if (service == kCvDPBrkServiceRegistry) {
    BrokerSRS srs(accessor, broker, 0);
    rc = enable ? srs.Enable() : srs.Disable();
  } else if (service == kCvDPBrkServiceNotification) {
    BrokerNOTI noti(accessor, broker);
    rc = enable ? noti.Enable() : noti.Disable();
  } else {
    rc = enable ? CvDPBrkEnableService(accessor, broker, service)
                : CvDPBrkDisableService(accessor, broker, service);
  }
  const std::string verb = enable ? "enable" : "disable";
  if (rc != 0) ThrowCallFailure(accessor, "broker " + verb + " " + word, rc);
  // The added "d" makes "enabled" or "disabled" from the verb.
  out << word << ": " << verb << "d\n";
}

int RunBroker(const BrokerLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const std::string& verb = w[1];
  const bool switches = verb == "enable" || verb == "disable";
  // Check the words before touching the world; the grammar has checked TYPE's digits.
  const uint32_t service = switches ? ServiceOf(w[3]) : 0;
  // "broker servers B 7" has four words and gives 7; without TYPE the result is 0. The grammar's
  // limit of 999999999 fits in 32 bits, so the cast loses nothing.
  const uint32_t type = verb == "servers" && w.size() == 4 ? static_cast<uint32_t>(std::stoul(w[3])) : 0;

  // Listing methods only reads, while adding or removing one asks for write access, as enable and
  // disable do.
  const bool reads = !switches && !(verb == "methods" && w.size() == 5);
  OpenAdminWorld(line.world, line.state, reads ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  std::u16string name = ToUtf16(w[2]);
  // The full name points into the buffer of name, which must therefore outlive the lookup.
  CvDPFullName full{0, name.data(), nullptr};
  CvDPRef_T ref = nullptr;
  if (int32_t rc = CvDPBrkCreateRefBasedOnFQN(accessor, &full, &ref)) {
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no broker " + w[2]);
    ThrowCallFailure(accessor, "CvDPBrkCreateRefBasedOnFQN", rc);
  }
  // Releases the reference on every way out, including an exception from a command. It is declared
  // after the session, so it is destroyed first, while the accessor's session still exists.
  struct Release {
    AccessorRef_T accessor;
    CvDPRef_T ref;
    ~Release() { CvDPBrkReleaseRef(accessor, &ref); }
  } release{accessor, ref};
  if (verb == "show") {
    Show(accessor, ref, w[2], out);
  } else if (verb == "servers") {
    Servers(accessor, ref, type, out);
  } else if (verb == "methods") {
    Methods(accessor, ref, w, out);
  } else {
    Switch(accessor, ref, verb == "enable", service, w[3], out);
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunBrokerCommand(const CommandLineWords& line, std::ostream& out,
                                    std::ostream& err) {
  return RunReportingErrors("broker", err, [&]() -> int { return RunBroker(line, out); });
}

// TYPE's range and SERVICE's choices are checked from this table before RunBroker sees the words,
// and the alias keeps "delete" working.
std::vector<CommandVerb> BrokerCommandVerbs() {
  return {{"broker", {"show"}, "BROKER", "identity of a broker, whether it runs, its services' status"},
          {"broker", {"servers"}, "BROKER [TYPE]", "the registry's servers of TYPE (default 0)",
           {}, {}, {}, {}, {{"TYPE", 0, 999999999}}},
          {"broker", {"methods"}, "BROKER [add|remove METHOD]",
           "the notification delivery methods (remove was delete)", {}, {{"delete", "remove"}}},
          {"broker", {"enable", "disable"}, "BROKER SERVICE",
           "registry, notification or resource; saved with the world", {}, {}, {}, {},
           {{"SERVICE", 0, 0, {"registry", "notification", "resource"}}}}};
}

}  // namespace vesk::admin

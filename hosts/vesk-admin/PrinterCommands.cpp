/*
 * Shows a printer agent, has its manager control it, or changes one of its fields. RunPrinter
 * picks the form by word count, two to show, three to control and five to set, after opening the
 * world and a session and turning the name into a printer reference. PrinterIdent and
 * PrinterSupportServices are filled by Get, edited in memory through the member FieldOf picks, and
 * written back by Set. Failures travel as exceptions up to the error reporting in
 * RunPrinterCommand.
 */
#include "PrinterCommands.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "ManagerCommands.h"
#include "Report.h"
#include "ServiceObjects.h"
#include "WorldFallback.h"
#include "core/StringValue.h"
#include "printer/PrinterConfigSupported.h"
#include "printer/PrinterFeatures.h"
#include "printer/PrinterIdent.h"
#include "printer/PrinterSupportServices.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOid.h"

namespace vesk::admin {

namespace {


using Line = CommandLineWords;

// The printer reference of one run, released when the run ends.
struct HeldPrinter {
  // The release needs a live accessor, so a HeldPrinter must be declared after the session that
  // supplies it; RunPrinter does this, and its later wrappers are gone before the reference is.
  AccessorRef_T accessor;
  CvDPRef_T ref = nullptr;
  ~HeldPrinter() {
    if (ref != nullptr) CvDPPrtReleaseRef(accessor, &ref);
  }
};

// An absent or empty text: a cleared value shows as none too.
std::string Shown(const char* s) { return s != nullptr && *s != '\0' ? std::string(s) : "(none)"; }

// The reasons of the printer's state (entry 100 of its status), by their display names:
// "Paused, Disabled"; "" for none.
std::string StateReasons(AccessorRef_T accessor, CvDPRef_T printer) {
  // A status that cannot be read gives the same empty string as a status without reasons.
  CvDPASRef_T status = nullptr;
  if (CvDPPrtGetStatus(accessor, printer, &status) != 0) return {};
  std::vector<std::string> names;
  const CvDPOid* entry = CvDPAttrTableOid(accessor, kCvDPAttrStateReasons);
  // The lambda below captures nothing so that it can be passed as a plain callback; what it needs
  // to reach travels through this struct as the void pointer.
  struct Context {
    AccessorRef_T accessor;
    std::vector<std::string>* names;
  } context{accessor, &names};
  if (entry != nullptr) {
    CvDPASListAttrValues(accessor, status, entry,
                         [](AccessorRef_T a, void* c, uint32_t, uint32_t, void* item) -> int32_t {
                           const auto* value = static_cast<const CvDPAttributeValue*>(item);
                           // Null items and values of another type are passed over, since the
                           // stateReason member is read only for this type.
                           if (value == nullptr || value->type != kCvDPTypeStateReason) return 0;
                           const CvDPNameOrOid& reason = value->stateReason.reason;
                           std::string name;
                           if (reason.kind == kCvDPNameOrOidOid && reason.oid.oid != nullptr) {
                             char16_t text[256] = {};
                             uint32_t closestOnly = 1;
                             char dotted[512] = {};
                             // An OID reason is shown by its name in the default language, or in
                             // dotted form when that lookup fails. If both fail, the name stays
                             // empty and the reason is left out of the list.
                             if (CvDPOidInterpretRefWithClosest(a, reason.oid.oid, kCvDPDefaultLanguage,
                                                                text, 256, &closestOnly) == 0) {
                               name = ToUtf8(text, 256);
                             } else if (CvDPOidFormatDotted(reason.oid.oid, dotted, sizeof dotted) >= 0) {
                               name = dotted;
                             }
                           } else if (reason.kind == kCvDPNameOrOidName && reason.name.text != nullptr) {
                             // The size is divided as a byte count, while ToUtf8 is given a number
                             // of UTF-16 units: 12 bytes make 6 units.
                             name = ToUtf8(reason.name.text, reason.name.size / sizeof(char16_t));
                           }
                           if (!name.empty()) static_cast<Context*>(c)->names->push_back(name);
                           return 0;
                         },
                         &context);
  }
  // The names were copied into std::string values, so they stay valid after the status is
  // released.
  CvDPASReleaseRef(accessor, &status);
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
  return joined;
}

void Show(const PrinterIdent& ident, const PrinterSupportServices& services,
          const std::string& name, const std::string& reasons, Report& out) {
  std::string address = Shown(ident.address);
  if (ident.addressKind != nullptr) address += std::string(" (") + ident.addressKind + ")";
  // The agent is looked up by its full directory name when the identity has one, otherwise by the
  // name typed on the command line.
  const AgentFacts facts =
      PrinterAgentFacts(ident.fullName != nullptr && *ident.fullName ? ident.fullName : name);
  std::string status = facts.found && !facts.state.empty() ? facts.state : "unknown";
  // Added to whatever state was found, so an agent without a known state can read "unknown,
  // installed here".
  if ((ident.refFlags & kCvDPRefTypeInstalled) != 0) status += ", installed here";
  out.Value("printer", name, "Printer " + name);
  out.Fields("identity", {{"Description", Shown(ident.description)},
                  {"Location", Shown(ident.location)},
                  {"Extension module", Shown(ident.extensionModule)},
                  {"Directory name", Shown(ident.fullName)},
                  {"Network address", address},
                  {"Agent version", Shown(ident.agentVersion)},
                  {"Make and model", Shown(ident.makeModel)},
                  {"Note", Shown(ident.note)},
                  {"Manager", Shown(ident.managerName)},
                  {"Status", status},
                  {"Status reasons", reasons.empty() ? "(none)" : reasons}});
  out.Line("Support services");
  out.Fields("supportServices", {{"Manager", Shown(services.managerName)},
                                 {"Resource service", Shown(services.resourceServiceName)},
                                 {"Broker", Shown(services.brokerName)},
                                 {"First service", Shown(services.firstServiceName)},
                                 {"Second service", Shown(services.secondServiceName)}});
}

// Here -1 marks an absent number; zero is a real value and is shown as "0".
std::string Shown(int32_t number) { return number != -1 ? std::to_string(number) : "(none)"; }

// A list's texts in the agent's order (the list holds the newest first), comma-separated.
std::string Joined(const HeyList& list) {
  std::vector<std::string> texts;
  for (const HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    // An item without a name keeps its place as an empty text, so a list is "(none)" only when it
    // has no items.
    texts.emplace_back(item->name != nullptr ? item->name : "");
  }
  if (texts.empty()) return "(none)";
  std::string joined;
  // Walking backwards restores the agent's order: a list holding C, B, A is shown as "A, B, C".
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    if (!joined.empty()) joined += ", ";
    joined += *it;
  }
  return joined;
}

// The print speed with its unit, in running text ("1440 pages per hour"); a speed without
// a unit the library can name is shown as the bare number.
std::string SpeedShown(const PrinterFeatures& features) {
  if (features.speed == -1) return "(none)";
  std::string shown = std::to_string(features.speed);
  if (features.speedUnit != nullptr && features.speedUnit[0] != '\0') {
    shown += ' ';
    for (const char* c = features.speedUnit; *c != '\0'; ++c) {
      // Only ASCII capitals are lowered, independent of the locale; other bytes pass through
      // unchanged.
      shown += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
  }
  return shown;
}

void ShowFeatures(const PrinterFeatures& features, const PrinterConfigSupported& supported,
                  Report& out) {
  out.Line("Features");
  out.Fields("features", {{"Feature count", Shown(features.featureCount)},
                  {"Features supported", Joined(features.featuresSupported)},
                  {"Printer features", Shown(features.printerFeatures)},
                  {"Resolution", features.resolution != -1
                                     ? std::to_string(features.resolution) + " dpi"
                                     : "(none)"},
                  {"Speed", SpeedShown(features)},
                  {"Feature level", Shown(features.featureLevel)}});
  out.Line("Supported choices");
  out.Fields("supportedChoices", {{"Job lists", Joined(supported.supportedChoices)},
                                  {"Media", Joined(supported.supportedMedia)}});
}

// The member FIELD names and whether this printer's Set writes it.
struct Field {
  // Points at the string pointer inside the caller's PrinterIdent or PrinterSupportServices, so a
  // Field is usable only while that object lives.
  char** member;
  bool writable;
  const char* why;  // when it is not writable
};

// The reference flags decide what can be written. Description and location need a directory object
// or writable agent attributes, the two services need the directory object, and module and note
// need neither. With only the agent flag, for example, location can be set but first-service is
// refused. An unknown name throws UsageError.
Field FieldOf(PrinterIdent& ident, PrinterSupportServices& services, const std::string& field) {
  const bool directory = (ident.refFlags & kCvDPRefTypeDirectory) != 0;
  const bool agent = (ident.refFlags & kCvDPRefTypeAgentAttrs) != 0;
  const char* noIdentity = "has no directory object and its agent's attributes are not writable";
  const char* noDirectory = "has no directory object";
  if (field == "description") return {&ident.description, directory || agent, noIdentity};
  if (field == "location") return {&ident.location, directory || agent, noIdentity};
  if (field == "module") return {&ident.extensionModule, true, nullptr};
  if (field == "note") return {&ident.note, true, nullptr};
  if (field == "first-service") return {&services.firstServiceName, directory, noDirectory};
  if (field == "second-service") return {&services.secondServiceName, directory, noDirectory};
  throw UsageError(field + " is not a field (description, location, module, note, "
                           "first-service, second-service)");
}

int RunPrinter(const Line& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const bool control = w.size() == 3;  // pause, resume, enable or disable
  // Showing opens the state for reading; controlling and setting open it for writing.
  OpenAdminWorld(line.world, line.state, w.size() == 2 ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  HeldPrinter printer{accessor};
  // Must stay alive through the call below, because the full name holds a pointer into its buffer.
  std::u16string name = ToUtf16(w[1]);
  CvDPFullName full{0, name.data(), nullptr};
  if (int32_t status = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &printer.ref)) {
    // An unknown printer gets its own error kind and message; other failures are reported with the
    // name of the call.
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no printer " + w[1]);
    ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", status);
  }
  // Both wrappers are made here, but the support services are read only after the control branch,
  // so pausing or enabling a printer does not depend on them.
  PrinterIdent ident(accessor, printer.ref);
  PrinterSupportServices services(accessor, printer.ref);
  if (int32_t status = ident.Get()) ThrowCallFailure(accessor, "PrinterIdent::Get", status);
  if (control) {
    // The agent's own manager does it, found from the printer (entry 4, else the world's
    // record of the agent, see WorldFallback.h).
    AgentFacts facts = PrinterAgentFacts(ident.fullName != nullptr && *ident.fullName
                                             ? ident.fullName
                                             : w[1]);
    const std::string manager = ident.managerName != nullptr && *ident.managerName
                                    ? std::string(ident.managerName)
                                    : facts.manager;
    // Reached with an empty name when neither the identity nor the world's record gives a manager.
    if (manager.empty()) throw NotFoundError(w[1] + " names no manager to " + w[2] + " it");
    const std::string agent = facts.found ? facts.agent : w[1];
    // The manager command's errors are collected here instead of going to the user, so that they
    // can be reworded below; its normal output goes straight to out.
    std::ostringstream err;
    CommandLineWords managerLine;
    managerLine.words = {"manager", w[2], manager, agent};
    std::optional<int> status = RunManagerCommand(managerLine, out, err);
    if (!status || *status != kExitOk) {
      std::string message = err.str();
      // Removes the inner command's own heading, as the text is reported again under "printer".
      // "vesk-admin: manager: cannot pause" followed by a newline becomes "cannot pause"; a
      // message with another beginning is kept whole.
      const std::string prefix = "vesk-admin: manager: ";
      if (message.starts_with(prefix)) message = message.substr(prefix.size());
      while (!message.empty() && message.back() == '\n') message.pop_back();
      // Only the first line is passed on; without a newline, find returns npos and substr keeps
      // everything.
      throw std::runtime_error(message.substr(0, message.find('\n')));
    }
    return kExitOk;
  }
  if (int32_t status = services.Get()) {
    ThrowCallFailure(accessor, "PrinterSupportServices::Get", status);
  }
  if (w.size() == 2) {
    PrinterFeatures features(accessor, printer.ref);
    // The constructor does the reading and leaves valid at 0 on failure. Both wrappers are checked
    // before the report begins, so a failed read leaves no half-written report.
    if (features.valid == 0) ThrowUnreadable(accessor, "PrinterFeatures");
    PrinterConfigSupported supported(accessor, printer.ref);
    if (supported.valid == 0) ThrowUnreadable(accessor, "PrinterConfigSupported");
    Report report(out);
    Show(ident, services, w[1], StateReasons(accessor, printer.ref), report);
    ShowFeatures(features, supported, report);
    report.End();
    return kExitOk;
  }

  // An unknown or unwritable field stops the run here, before anything is changed.
  Field field = FieldOf(ident, services, w[3]);
  if (!field.writable) throw std::runtime_error(w[1] + " " + field.why + ": " + w[3] + " cannot be set");
  // Comparing addresses tells which wrapper owns the member, and with that which Set has to send
  // it.
  const bool ofIdent = field.member != &services.firstServiceName &&
                       field.member != &services.secondServiceName;
  // "none" clears a support service, as it clears a value elsewhere; any other value is
  // a broker of the world, in its own spelling, checked before anything is sent.
  const bool clears = !ofIdent && w[4] == "none";
  // The special meaning of "none" is limited to the support services: setting note to none stores
  // the word itself.
  std::string value = clears ? "" : w[4];
  if (!ofIdent && !clears) {
    std::vector<std::string> brokers;
    for (const BrokerRow& broker : ReadBrokers(accessor, session.Directory())) {
      brokers.push_back(broker.name);
    }
    brokers.push_back("none");
    value = ChooseFrom(brokers, w[4], "a broker to name as a support service");
  }
  // This replaces the string in the wrapper only; the printer sees the change when Set is called
  // below.
  if (HeySetString(field.member, value.c_str()) != 0) throw std::bad_alloc();
  if (ofIdent) {
    if (int32_t status = ident.Set()) ThrowCallFailure(accessor, "PrinterIdent::Set", status);
  } else if (int32_t status = services.Set()) {
    ThrowCallFailure(accessor, "PrinterSupportServices::Set", status);
  }
  if (clears) {
    out << w[1] << ": " << w[3] << " cleared\n";
  } else {
    out << w[1] << ": " << w[3] << " set to \"" << value << "\"\n";
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunPrinterCommand(const CommandLineWords& line, std::ostream& out,
                                     std::ostream& err) {
  return RunReportingErrors("printer", err, [&]() -> int { return RunPrinter(line, out); });
}

std::vector<CommandVerb> PrinterCommandVerbs() {
  // The FIELD choices repeat the names FieldOf accepts, so a new field has to be added in both
  // places. One that belongs to the support services must also be added to the address test in
  // RunPrinter, or the wrong Set would be called.
  return {{"printer", {}, "NAME",
           "identity, support services, features and supported choices of a printer agent"},
          {"printer", {}, "NAME pause|resume|enable|disable",
           "control the printer's agent through its own manager; saved with the world"},
          {"printer", {}, "NAME set FIELD VALUE",
           "change description, location, module, note, first-service or second-service; "
           "saved with the world", {}, {}, {}, {},
           {{"FIELD", 0, 0,
             {"description", "location", "module", "note", "first-service", "second-service"}}}}};
}

}  // namespace vesk::admin

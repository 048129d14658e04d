/*
 * Manages the printer agents that a manager hosts: lists, adds, removes, starts, shuts down and
 * controls them, and keeps the default objects stored for them. Calls resolve a reference to a
 * live name and look that name up in the shared world. Those that change it edit the world in
 * memory, save it, and put the old contents back when the save fails. An agent's state is held as
 * a set of reasons; AgentStatus edits the reasons, and its Settle must follow to bring the state
 * word and status entries into line.
 */
#include "printsvc/CvDPPsm.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "OidSet.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorldValues.h"
#include "ipp/IppBackEnd.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldChanges.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

CvDPStatus CvDPPsmCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateServiceRefByFQN(accessor, "CvDPPsmCreateRefBasedOnFQN", kCvDPRefManager, name, out);
}

CvDPStatus CvDPPsmReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPsmReleaseRef", kCvDPRefManager, ref);
}

// Does the same work as CvDPPsmReleaseRef; only the call name passed on differs.
CvDPStatus CvDPPsmDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPsmDestroyRef", kCvDPRefManager, ref);
}

CvDPStatus CvDPPsmValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  return ValidateServiceRef(accessor, "CvDPPsmValidateRef", kCvDPRefManager, ref);
}

CvDPStatus CvDPPsmGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize) {
  return GetServiceFQN(accessor, "CvDPPsmGetFQN", kCvDPRefManager, ref, buffer, bufferSize);
}

// Success means that the manager exists and its state is "running". A manager missing from the
// world is reported as no connection here, whereas ManagerOf calls it a bad reference.
CvDPStatus CvDPPsmGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref) {
  CVDP_ENTER(accessor, "CvDPPsmGetConnectionStatus", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefManager, ref, &status);
  if (live == nullptr) return status;
  const vesk::Manager* manager = vesk::CurrentWorld()->FindManager(live->name);
  if (manager == nullptr || !vesk::NamesEqual(manager->state, "running")) {
    return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  }
  return 0;
}

namespace {

// Settle writes these words and the state checks compare against them, so both sides must go on
// sharing the constants.
constexpr const char* kShutDown = "shut down";
constexpr const char* kPaused = "paused";
constexpr const char* kDisabled = "disabled";

// Only the fallback of AgentStateOid uses this one; Settle does not produce it.
constexpr CvDPOid kRunningOid = CvDPServiceOid(1, 9, 1);
constexpr CvDPOid kShutDownOid = CvDPServiceOid(1, 9, 2);
constexpr CvDPOid kIdleOid = CvDPServiceOid(1, 9, 4);
constexpr CvDPOid kPausedOid = CvDPServiceOid(1, 9, 6);
constexpr CvDPOid kDisabledOid = CvDPServiceOid(1, 9, 7);

// The identifier the manager lists for an agent's state (the world keeps plain words).
CvDPOid AgentStateOid(const std::string& state) {
  struct Known {
    const char* word;
    CvDPOid oid;
  };
  // "loading" and "starting" share an identifier, so a listing cannot tell them apart.
  static constexpr Known kStates[] = {
      {"loading", CvDPServiceOid(1, 9, 0)},  {"starting", CvDPServiceOid(1, 9, 0)},
      {kShutDown, kShutDownOid},             {"idle", kIdleOid},
      {"printing", CvDPServiceOid(1, 9, 5)}, {kPaused, kPausedOid},
      {kDisabled, kDisabledOid},
  };
  for (const Known& k : kStates) {
    if (vesk::NamesEqual(state, k.word)) return k.oid;
  }
  // A word not in the table, an empty one included, is listed as running.
  return kRunningOid;
}

// Goes by the state word, not the reasons. Removing and starting an agent require it to be true;
// shutting down and local control require it to be false.
bool IsShutDown(const vesk::Printer& printer) { return vesk::NamesEqual(printer.state, kShutDown); }

// The attribute-table entry's identifier as the world's attribute key.
std::string EntryKey(AccessorRef_T accessor, uint32_t index) {
  const CvDPOid* oid = CvDPAttrTableOid(accessor, index);
  return oid ? ToDotted(*oid) : std::string();
}

// Looks up with find, which leaves the map as it is. A missing key, an empty value list and an
// empty text all read as empty.
std::string TextOf(const vesk::AttributeMap& attributes, const std::string& key) {
  auto it = attributes.find(key);
  if (it == attributes.end() || it->second.empty()) return {};
  return it->second.front().text;
}

// Makes a hash key under which names differing only in ASCII case meet: "Lab1" and "LAB1" both
// give "LAB1". Other letters are left as they are.
std::u16string AsciiUpperKey(std::string_view name) {
  std::u16string key = Utf16FromUtf8(name);
  for (char16_t& c : key) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return key;
}

// The manager behind a live manager reference, in `world`; null with the failure recorded.
vesk::Manager* ManagerOf(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                         CvDPStatus* status) {
  // A failure here has already set *status, so callers just return it when they get null.
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefManager, ref, status);
  if (live == nullptr) return nullptr;
  vesk::Manager* manager = world.FindManager(live->name);
  if (manager == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
  return manager;
}

// The agent `name` hosted by `manager`; null when it hosts none of that name.
vesk::Printer* HostedAgent(vesk::World& world, const vesk::Manager& manager,
                           std::string_view name) {
  // Searches the manager's own list, so an agent of another manager is not found. Null can also
  // mean that the name is listed but the world has no printer for it.
  for (const std::string& agent : manager.agents) {
    if (vesk::NamesEqual(agent, name)) return world.FindPrinter(agent);
  }
  return nullptr;
}

// What every agent call starts with: the live manager and the hosted agent `name`.
struct AgentTarget {
  // Keeps the world alive for the two raw pointers below, so the target must outlive their use.
  // Adding to or erasing from the world's printers can still invalidate `agent`.
  std::shared_ptr<vesk::World> world;
  vesk::Manager* manager = nullptr;
  vesk::Printer* agent = nullptr;
};

// Checks the manager reference first, then the name, then the agent, so a bad reference is
// reported ahead of a bad name. When it returns 0, both pointers in `target` are set.
CvDPStatus FindAgent(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                     AgentTarget* target) {
  target->world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  target->manager = ManagerOf(accessor, ref, *target->world, &status);
  if (target->manager == nullptr) return status;
  if (name == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  target->agent = HostedAgent(*target->world, *target->manager, Utf8FromText(*name));
  if (target->agent == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchAgent);
  return 0;
}

// Runs for the entry record before ValidMessage has looked at the argument, so it has to cope with
// null and with unknown kinds.
std::string MessageArg(const CvDPNameOrOid* message) {
  if (message == nullptr) return "message=none";
  if (message->kind == kCvDPNameOrOidOid) return Cat("message=", OidArg(message->oid.oid));
  if (message->kind == kCvDPNameOrOidName) return Cat("message=", TextArg(&message->name));
  return "message=?";
}

// The message is optional, so null passes. One given by identifier needs the identifier to be
// there; one given by name is accepted whatever its text.
bool ValidMessage(const CvDPNameOrOid* message) {
  if (message == nullptr) return true;
  if (message->kind == kCvDPNameOrOidOid) return message->oid.oid != nullptr;
  return message->kind == kCvDPNameOrOidName;
}

// The agent's state reasons, status entries and `state` word kept in step. Paused and
// disabled are separate reasons, so either can be taken back without losing the other.
class AgentStatus {
 public:
  // Looks up the attribute keys once, then adds the reason that the state word implies. This may
  // already change the printer, so a caller that wants to undo must copy the printer before
  // constructing this object.
  AgentStatus(AccessorRef_T accessor, vesk::Printer& printer)
      : printer_(printer),
        reasons_(EntryKey(accessor, kCvDPAttrStateReasons)),
        level_(EntryKey(accessor, kCvDPAttrPrinterStateLevel)),
        text_(EntryKey(accessor, kCvDPAttrPrinterStateText)),
        ready_(EntryKey(accessor, kCvDPAttrPrinterStateFlag)) {
    // A world written by hand may say "paused" without the reason: take the word as it.
    if (IsShutDown(printer_)) SetReason(kShutDownOid, true);
    if (vesk::NamesEqual(printer_.state, kPaused)) SetReason(kPausedOid, true);
    if (vesk::NamesEqual(printer_.state, kDisabled)) SetReason(kDisabledOid, true);
  }

  // Adds or removes one reason and leaves the others alone. The state word and status entries stay
  // as they were until Settle is called.
  void SetReason(const CvDPOid& reason, bool present) {
    std::vector<vesk::Value>& values = printer_.attributes[reasons_];
    const std::string dotted = ToDotted(reason);
    // Erasing first, even when adding, means that setting a reason twice leaves one entry;
    // removing an absent one does nothing.
    std::erase_if(values, [&](const vesk::Value& v) { return v.oid == dotted; });
    if (present) {
      vesk::Value v;
      v.type = kCvDPTypeStateReason;
      v.form = kCvDPNameOrOidOid;
      v.oid = dotted;
      // The same numbers that Settle uses as levels: 3 for shut down, 2 for paused or disabled.
      v.number = SameOidBytes(reason, kShutDownOid) ? 3 : 2;
      values.push_back(std::move(v));
    }
  }

  bool HasReason(const CvDPOid& reason) const {
    auto it = printer_.attributes.find(reasons_);
    if (it == printer_.attributes.end()) return false;
    const std::string dotted = ToDotted(reason);
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const vesk::Value& v) { return v.oid == dotted; });
  }

  // Works out the state word and the status entries from the reasons.
  void Settle() {
    // The first reason present wins, in the order shut down, paused, disabled. An agent both
    // paused and disabled shows "paused"; when the pause is taken back, the disabled reason is
    // still there and the next Settle shows "disabled".
    CvDPOid state = kIdleOid;
    int64_t level = 1;
    if (HasReason(kShutDownOid)) {
      printer_.state = kShutDown;
      state = kShutDownOid;
      level = 3;
    } else if (HasReason(kPausedOid)) {
      printer_.state = kPaused;
      state = kPausedOid;
      level = 2;
    } else if (HasReason(kDisabledOid)) {
      printer_.state = kDisabled;
      state = kDisabledOid;
      level = 2;
    } else {
      // With no reason left the jobs decide: one job in state "printing" is enough for "printing",
      // otherwise the agent is "idle". The level stays 1 in both cases.
      const bool printing = std::any_of(printer_.jobs.begin(), printer_.jobs.end(),
                                        [](const vesk::Job& j) {
                                          return vesk::NamesEqual(j.state, "printing");
                                        });
      printer_.state = printing ? "printing" : "idle";
      state = AgentStateOid(printer_.state);
    }
    vesk::Value text;
    text.type = kCvDPTypeOid;
    text.form = kCvDPNameOrOidOid;
    text.oid = ToDotted(state);
    // Each status entry is replaced as a whole, so repeated calls do not pile up values.
    printer_.attributes[text_] = {text};
    vesk::Value levelValue;
    levelValue.type = 9;
    levelValue.number = level;
    printer_.attributes[level_] = {levelValue};
    vesk::Value ready;
    ready.type = 34;
    // Ready only at level 1, that is, when none of the three reasons is present.
    ready.number = level == 1 ? 1 : 0;
    printer_.attributes[ready_] = {ready};
  }

 private:
  // The lengths are compared first, which keeps std::equal within the used arcs of both; anything
  // beyond `length` is ignored.
  static bool SameOidBytes(const CvDPOid& a, const CvDPOid& b) {
    return a.length == b.length && std::equal(a.arcs, a.arcs + a.length, b.arcs);
  }

  // Held by reference, so the printer must not move while this object is in use; adding to the
  // world's printers could move it.
  vesk::Printer& printer_;
  std::string reasons_;
  std::string level_;
  std::string text_;
  std::string ready_;
};

// Keeps a change to one agent only when the world file takes it.
CvDPStatus SaveOrRestore(AccessorRef_T accessor, vesk::Printer& agent, vesk::Printer before) {
  // Expects `before` to have been copied ahead of every change, including those made by
  // AgentStatus's constructor; otherwise a failed save would put back a half-changed agent.
  if (uint32_t word = SaveWorldChanges()) {
    agent = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  // The agent's users hear of its new state, as they would from the service.
  if (agent.state != before.state) {
    // Sent only after a successful save and only when the word differs. Disabling a paused agent
    // saves the new reason but leaves the word "paused", so nothing is published.
    vesk::PublishWorldChanges({vesk::PrinterStateWorldChange(agent.name, agent.state)});
  }
  return 0;
}

// One listed agent, copied out of the world before the callbacks run (a callback may call
// the library, even change the world).
struct ListedAgent {
  std::u16string name;
  std::u16string contact;
  std::u16string comment;
  CvDPOid status{};
  uint32_t shutDown = 0;
};

// An empty text becomes length 0 with a null pointer. Otherwise the length is in bytes with the
// terminator, so "ab" gives (2 + 1) * 2 = 6. The record borrows the string's characters, so the
// string must outlive it unchanged.
CvDPText TextRecord(const std::u16string& text) {
  if (text.empty()) return CvDPText{0, nullptr};
  return CvDPText{static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)),
                  const_cast<char16_t*>(text.c_str())};
}

// The default object `selector` names, among the manager's objects of `objectClass`;
// null when it has none stored. `agent` gets the hosted agent's name.
CvDPStatus FindDefaultObject(AccessorRef_T accessor, vesk::World& world, vesk::Manager& manager,
                             const CvDPOid* objectClass, const CvDPMODSelector* selector,
                             std::string* className, std::string* agent,
                             vesk::DefaultObject** object) {
  // Two outcomes must be kept apart: an agent not hosted here fails with kCvDPErrNoDefaultObject,
  // while a hosted agent with nothing stored succeeds with a null *object. Readers turn the latter
  // into an empty set, and writers create the object.
  if (objectClass == nullptr || selector == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  *className = ToDotted(*objectClass);
  if (className->empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // A selector of any other kind is treated like an agent that is not hosted. HostedAgent is not
  // called for it, so its `agent` text is not read.
  const vesk::Printer* hosted =
      selector->kind == kCvDPMODSelectAgent
          ? HostedAgent(world, manager, Utf8FromText(selector->agent))
          : nullptr;
  if (hosted == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoDefaultObject);
  *agent = hosted->name;
  *object = nullptr;
  // The class must match exactly, the agent by NamesEqual. The loop has no early exit, so the last
  // of several matches would be the one used.
  for (vesk::DefaultObject& o : manager.defaultObjects) {
    if (o.className == *className && vesk::NamesEqual(o.selector, *agent)) *object = &o;
  }
  return 0;
}

std::string SelectorArg(const CvDPMODSelector* selector) {
  if (selector == nullptr) return "selector=null";
  return Cat("selector=", Num(selector->kind), " ", TextArg(&selector->agent));
}

}  // namespace

// Lists the agents in the order of the manager's own list. Everything a callback sees is copied
// into `agents` first, so the pointers into the world are finished with before the first callback.
CvDPStatus CvDPPsmListPAs(AccessorRef_T accessor, CvDPRef_T ref, CvDPListCallback_T callback,
                          void* context) {
  CVDP_ENTER(accessor, "CvDPPsmListPAs", RefArg(ref));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  const vesk::Manager* manager = ManagerOf(accessor, ref, *world, &status);
  if (manager == nullptr) return status;
  // One pass over the printers, so a large manager is listed in linear time.
  std::unordered_map<std::u16string, const vesk::Printer*> printers;
  printers.reserve(world->printers.size());
  // emplace keeps the first entry for a key, so of two printers named "Lab" and "LAB" the earlier
  // one is used.
  for (const vesk::Printer& p : world->printers) printers.emplace(AsciiUpperKey(p.name), &p);
  const std::string contactKey = EntryKey(accessor, kCvDPAttrAgentText2);
  const std::string commentKey = EntryKey(accessor, kCvDPAttrAgentText1);
  std::vector<ListedAgent> agents;
  agents.reserve(manager->agents.size());
  for (const std::string& name : manager->agents) {
    auto it = printers.find(AsciiUpperKey(name));
    if (it == printers.end()) continue;  // a name the world file lists without its agent
    const vesk::Printer& p = *it->second;
    agents.push_back({Utf16FromUtf8(p.name), Utf16FromUtf8(TextOf(p.attributes, contactKey)),
                      Utf16FromUtf8(TextOf(p.attributes, commentKey)), AgentStateOid(p.state),
                      IsShutDown(p) ? 1u : 0u});
  }
  // One record serves the whole listing and is overwritten for each agent, so a callback must copy
  // what it wants to keep.
  CvDPPsmPAInfo item{};
  return RunListing(
      accessor, static_cast<uint32_t>(agents.size()),
      [&](uint32_t i) -> void* {
        ListedAgent& a = agents[i];
        // The texts and the status point into `agents`, which no longer grows at this stage.
        item = {TextRecord(a.name), TextRecord(a.contact), TextRecord(a.comment), &a.status,
                a.shutDown};
        return &item;
      },
      callback, context);
}

// Creates an agent in the shut-down state, so it has to be started before local control works on
// it. The printer and its entry in the manager's list are added together and taken back together.
CvDPStatus CvDPPsmAddPA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name) {
  CVDP_ENTER(accessor, "CvDPPsmAddPA", Cat(RefArg(ref), " ", TextArg(name)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Manager* manager = ManagerOf(accessor, ref, *world, &status);
  if (manager == nullptr) return status;
  // A null name becomes an empty one, so the next check refuses both.
  const std::string agentName = name ? Utf8FromText(*name) : std::string();
  if (agentName.empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // The name must be free in the whole world, not only under this manager.
  if (world->FindPrinter(agentName) != nullptr) return CVDP_FAIL(accessor, kCvDPErrAgentExists);
  vesk::Printer agent;
  agent.name = agentName;
  agent.manager = manager->name;
  // Takes the broker of the first listed agent that the world really holds. A manager with no such
  // agent leaves the new one without a broker set here.
  for (const std::string& other : manager->agents) {
    if (const vesk::Printer* p = world->FindPrinter(other)) {
      agent.broker = p->broker;
      break;
    }
  }
  vesk::Value managerName;
  managerName.type = kCvDPTypeQualifiedName;
  managerName.form = 2;
  managerName.text = manager->name;
  managerName.text2 = world->tree;
  agent.attributes[EntryKey(accessor, kCvDPAttrManagerName)] = {managerName};
  // Must be set before AgentStatus is constructed: its constructor reads the word and adds the
  // matching reason, from which Settle then writes the status entries.
  agent.state = kShutDown;
  AgentStatus(accessor, agent).Settle();
  world->printers.push_back(std::move(agent));
  // Uses the separate copy of the name, as `agent` has just been moved from.
  manager->agents.push_back(agentName);
  // Both additions went to the end of their lists, so dropping the last element of each undoes
  // exactly this call.
  if (uint32_t word = SaveWorldChanges()) {
    world->printers.pop_back();
    manager->agents.pop_back();
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

// Removes a shut-down agent together with its place in the manager's list and its default objects.
// A running agent is refused.
CvDPStatus CvDPPsmRemovePA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name) {
  CVDP_ENTER(accessor, "CvDPPsmRemovePA", Cat(RefArg(ref), " ", TextArg(name)));
  AgentTarget target;
  if (CvDPStatus status = FindAgent(accessor, ref, name, &target)) return status;
  if (!IsShutDown(*target.agent)) return CVDP_FAIL(accessor, kCvDPErrAgentRunning);
  vesk::World& world = *target.world;
  vesk::Manager& manager = *target.manager;
  // Copied because `target.agent` points into the very list that is erased from below; the pointer
  // must not be used after that.
  const std::string agentName = target.agent->name;
  // Whole lists are copied because the erased entries may lie anywhere and their order has to come
  // back too if the save fails.
  const std::vector<vesk::Printer> printersBefore = world.printers;
  const std::vector<std::string> agentsBefore = manager.agents;
  const std::vector<vesk::DefaultObject> objectsBefore = manager.defaultObjects;
  std::erase_if(world.printers, [&](const vesk::Printer& p) { return p.name == agentName; });
  // Compared by NamesEqual, as HostedAgent does, since the manager's list may spell the name
  // differently from the printer's own record.
  std::erase_if(manager.agents,
                [&](const std::string& a) { return vesk::NamesEqual(a, agentName); });
  // Left behind, these objects would be picked up by a later agent added under the same name.
  std::erase_if(manager.defaultObjects, [&](const vesk::DefaultObject& o) {
    return vesk::NamesEqual(o.selector, agentName);
  });
  if (uint32_t word = SaveWorldChanges()) {
    world.printers = printersBefore;
    manager.agents = agentsBefore;
    manager.defaultObjects = objectsBefore;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

CvDPStatus CvDPPsmStartupPA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                            const CvDPNameOrOid* message) {
  CVDP_ENTER(accessor, "CvDPPsmStartupPA",
             Cat(RefArg(ref), " ", TextArg(name), " ", MessageArg(message)));
  AgentTarget target;
  if (CvDPStatus status = FindAgent(accessor, ref, name, &target)) return status;
  // The message is only checked; it does not affect the state that the agent ends up in.
  if (!ValidMessage(message)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::Printer& agent = *target.agent;
  if (!IsShutDown(agent)) return CVDP_FAIL(accessor, kCvDPErrAgentRunning);
  // Taken ahead of AgentStatus, whose constructor may already add a reason.
  vesk::Printer before = agent;
  AgentStatus statusOf(accessor, agent);
  // A started agent comes up fresh: ready, neither paused nor disabled.
  statusOf.SetReason(kShutDownOid, false);
  statusOf.SetReason(kPausedOid, false);
  statusOf.SetReason(kDisabledOid, false);
  // With all three reasons gone, the state comes out as "printing" or "idle" according to the
  // agent's jobs.
  statusOf.Settle();
  return SaveOrRestore(accessor, agent, std::move(before));
}

CvDPStatus CvDPPsmShutdownPA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                             const CvDPNameOrOid* message, CvDPShutdownType type) {
  CVDP_ENTER(accessor, "CvDPPsmShutdownPA",
             Cat(RefArg(ref), " ", TextArg(name), " ", MessageArg(message), " type=",
                 Num(type)));
  AgentTarget target;
  if (CvDPStatus status = FindAgent(accessor, ref, name, &target)) return status;
  if (!ValidMessage(message) || type > kCvDPShutdownAfterAllJobs) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  vesk::Printer& agent = *target.agent;
  if (IsShutDown(agent)) return CVDP_FAIL(accessor, kCvDPErrAgentNotRunning);
  vesk::Printer before = agent;
  AgentStatus statusOf(accessor, agent);
  // Paused or disabled reasons stay in place beneath this one, where Settle ranks shut down above
  // them; CvDPPsmStartupPA is what clears them.
  statusOf.SetReason(kShutDownOid, true);
  statusOf.Settle();
  return SaveOrRestore(accessor, agent, std::move(before));
}

// Makes a printer reference for an agent, reached through its manager. FindAgent has already
// required a live manager reference by the time the session is dereferenced.
CvDPStatus CvDPPrtCreateRefBasedOnPSM(AccessorRef_T accessor, CvDPRef_T managerRef,
                                      const CvDPText* name, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtCreateRefBasedOnPSM", Cat(RefArg(managerRef), " ", TextArg(name)));
  AgentTarget target;
  if (CvDPStatus status = FindAgent(accessor, managerRef, name, &target)) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  CvDPRef proto;
  proto.kind = kCvDPRefPrinter;
  proto.objectType = kCvDPNSrvPrinter;
  // Takes the printer's stored spelling, which may differ from the caller's.
  proto.name = target.agent->name;
  proto.generation = vesk::WorldGeneration();
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

// Turns one of four control identifiers into a reason and a direction, then applies it either on
// the server or to the local agent.
CvDPStatus CvDPPrtControl(AccessorRef_T accessor, CvDPRef_T ref, const CvDPOid* control) {
  CVDP_ENTER(accessor, "CvDPPrtControl", Cat(RefArg(ref), " ", OidArg(control)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  vesk::Printer* agent = vesk::CurrentWorld()->FindPrinter(live->name);
  if (agent == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  // A null control, or a table index without an identifier, matches nothing, so a null control
  // ends as a bad argument below.
  auto is = [&](uint32_t index) {
    const CvDPOid* oid = CvDPAttrTableOid(accessor, index);
    return control != nullptr && oid != nullptr && control->length == oid->length &&
           std::equal(oid->arcs, oid->arcs + oid->length, control->arcs);
  };
  const CvDPOid* reason = nullptr;
  bool present = false;
  // The two controls of a pair work on the same reason: `present` is true for disable and false
  // for enable, and pause and resume go the same way.
  if (is(kCvDPAttrControlDisable) || is(kCvDPAttrControlEnable)) {
    reason = &kDisabledOid;
    present = is(kCvDPAttrControlDisable);
  } else if (is(kCvDPAttrControlPause) || is(kCvDPAttrControlResume)) {
    reason = &kPausedOid;
    present = is(kCvDPAttrControlPause);
  } else {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  if (ipp::IsServerPrinter(*agent)) {
    // The server's queue is controlled on the server; its event brings the new state.
    using ipp::PrinterControl;
    // Comparing addresses is enough, because `reason` was pointed at one of the two constants just
    // above.
    const PrinterControl what = reason == &kPausedOid
                                    ? (present ? PrinterControl::kPause : PrinterControl::kResume)
                                    : (present ? PrinterControl::kDisable : PrinterControl::kEnable);
    const std::string name = agent->name;
    if (uint32_t word = ipp::ControlServerPrinter(name, what)) return CVDP_FAIL(accessor, word);
    return 0;
  }
  // Applies to local agents only, as a server printer has returned by now.
  if (IsShutDown(*agent)) return CVDP_FAIL(accessor, kCvDPErrAgentNotRunning);
  vesk::Printer before = *agent;
  AgentStatus statusOf(accessor, *agent);
  // Taking back a reason that is not there still succeeds. Enabling an agent that is also paused
  // leaves it "paused", because that reason remains.
  statusOf.SetReason(*reason, present);
  statusOf.Settle();
  return SaveOrRestore(accessor, *agent, std::move(before));
}

// Returns a new attribute set, owned by the session, with the attributes of the agent's default
// object. A hosted agent with nothing stored for the class gives an empty set, not an error.
CvDPStatus CvDPPsmGetMODObjectAttrSet(AccessorRef_T accessor, CvDPRef_T ref,
                                      const CvDPOid* objectClass,
                                      const CvDPMODSelector* selector, CvDPOSRef_T oids,
                                      CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPsmGetMODObjectAttrSet",
             Cat(RefArg(ref), " class ", OidArg(objectClass), " ", SelectorArg(selector),
                 " oids=", RefArg(oids)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Manager* manager = ManagerOf(accessor, ref, *world, &status);
  if (manager == nullptr) return status;
  Session* session = SessionOf(accessor);
  // Null has two meanings here: no set was asked for, or the handle was not found. The check below
  // tells them apart by looking at `oids`, and refuses only the second.
  CvDPOidSet* wanted = oids ? session->OidSets().Find(oids) : nullptr;
  if (out == nullptr || (oids != nullptr && wanted == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::string className, agent;
  vesk::DefaultObject* object = nullptr;
  if (CvDPStatus s = FindDefaultObject(accessor, *world, *manager, objectClass, selector,
                                       &className, &agent, &object)) {
    return s;
  }
  // The local pointer owns the set until it is complete, so a failed read frees it and the session
  // does not see it.
  auto set = std::make_unique<CvDPAttrSet>(session);
  if (object != nullptr) {
    if (uint32_t word = ReadAttributes(object->attributes, wanted, *set)) {
      return CVDP_FAIL(accessor, word);
    }
  }
  *out = session->Sets().Add(std::move(set));
  return 0;
}

// Applies an attribute set to the agent's default object for a class, creating the object if none
// is stored yet. The change is kept only if the save succeeds.
CvDPStatus CvDPPsmModifyMODObjectAttrs(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPOid* objectClass,
                                       const CvDPMODSelector* selector, CvDPASRef_T set,
                                       uint32_t modifyOperator) {
  CVDP_ENTER(accessor, "CvDPPsmModifyMODObjectAttrs",
             Cat(RefArg(ref), " class ", OidArg(objectClass), " ", SelectorArg(selector),
                 " set=", RefArg(set), " op=", Num(modifyOperator)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Manager* manager = ManagerOf(accessor, ref, *world, &status);
  if (manager == nullptr) return status;
  CvDPAttrSet* s = SessionOf(accessor)->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::string className, agent;
  vesk::DefaultObject* object = nullptr;
  if (CvDPStatus found = FindDefaultObject(accessor, *world, *manager, objectClass, selector,
                                           &className, &agent, &object)) {
    return found;
  }
  // Works on a copy, or on an empty map for a new object, so an operation that fails part way
  // leaves the stored attributes as they were.
  vesk::AttributeMap attributes = object ? object->attributes : vesk::AttributeMap{};
  if (uint32_t word = WriteAttributes(*s, modifyOperator, attributes)) {
    return CVDP_FAIL(accessor, word);
  }
  // Covers both branches below: putting the list back undoes an edit as well as an added object.
  const std::vector<vesk::DefaultObject> before = manager->defaultObjects;
  if (object != nullptr) {
    object->attributes = std::move(attributes);
  } else {
    // Stores the hosted agent's own name as the selector, so later lookups and CvDPPsmRemovePA can
    // match it.
    manager->defaultObjects.push_back({className, agent, std::move(attributes)});
  }
  if (uint32_t word = SaveWorldChanges()) {
    manager->defaultObjects = before;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

/*
 * Keeps the callback subscriptions of this process in one mutex-guarded table and turns batches of
 * world changes into events for them. The first subscription added registers a single change
 * listener. That listener copies the table, works out the event of a change once, tests it against
 * each subscription's selections and posts the matches to the dispatcher, where the callback runs.
 * Removal takes an entry out of the table first and stops its deliveries afterwards, with the
 * table lock already released.
 */
#include "ProgramProfiles.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "OidCodec.h"
#include "Session.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/ProgramProfileTable.h"
#include "runtime/NotificationDispatcher.h"
#include "world/WorldChanges.h"

namespace vesk::printsvc {

namespace {

// The job event object (own prefix + arc 1) and the printer event class (own prefix + 3).
constexpr uint8_t kJobObjectArcs[2] = {kCvDPAttributeArc, 1};
constexpr uint8_t kPrinterClassArcs[2] = {kCvDPAttributeArc, 3};
constexpr CvDPOid kJobObject = CvDPServiceOidFromArcs(kJobObjectArcs, 2);
constexpr CvDPOid kPrinterClass = CvDPServiceOidFromArcs(kPrinterClassArcs, 2);
constexpr CvDPOid kPrinterStateDetail = CvDPOwnOid(3, 2, 50);

// Held by shared pointer: the table has one, and each posted delivery has another, so the object
// stays valid for deliveries that are still queued after it has left the table.
struct Subscription {
  uint32_t id = 0;
  std::string printer;
  AccessorRef_T accessor = nullptr;
  // Used here only as a pointer to compare when a session's subscriptions are dropped; it is not
  // followed.
  const Session* session = nullptr;
  ProgramProfileData data;
  std::vector<vesk::EventSelection> selections;
  CvDPNtfyCallback_T callback = nullptr;
  void* context = nullptr;
  // Held while the callback runs; `active` is cleared under it, so a removal waits for a
  // call in progress and no call starts after it.
  std::mutex deliveryMutex;
  bool active = true;
};

// The mutex guards every other member, the id counter and the listener handle included. A listener
// of 0 means that none has been registered yet.
struct Subscriptions {
  std::mutex mutex;
  std::map<uint32_t, std::shared_ptr<Subscription>> subscriptions;
  uint32_t nextId = 0x40000001u;  // apart from the ids the world hands out
  uint64_t listener = 0;
};

Subscriptions& TheSubscriptions() {
  static Subscriptions r;
  return r;
}

// The event of one change and the class it falls in (1 arrivals and departures, 2 changes
// of a job, 3 changes of the queue); false for a change that is no job event.
bool JobEvent(const vesk::WorldChange& change, CvDPOid* id, uint32_t* eventClass) {
  using K = vesk::WorldChangeKind;
  using R = vesk::WorldChangeReason;
  // An unlisted reason still gives an event through the inner defaults; only an unlisted kind
  // returns false, and then neither output is written.
  switch (change.kind) {
    case K::kJobAdded: *id = CvDPOwnOid(23, 2, 107); *eventClass = 1; return true;
    case K::kQueueReordered: *id = CvDPOwnOid(23, 2, 108); *eventClass = 3; return true;
    case K::kJobRemoved:
      *eventClass = 1;
      switch (change.reason) {
        case R::kCompleted: *id = CvDPIsoJobOid(121, 0); return true;
        case R::kCancelled: *id = CvDPIsoJobOid(121, 1); return true;
        case R::kRetentionEnded: *id = CvDPIsoJobOid(121, 2); return true;
        case R::kMovedAway: *id = CvDPIsoJobOid(124, 3); return true;
        default: *id = CvDPIsoJobOid(124, 0); return true;
      }
    case K::kJobChanged:
      *eventClass = 2;
      switch (change.reason) {
        case R::kPaused: *id = CvDPIsoJobOid(123, 0); return true;
        case R::kResumed: *id = CvDPIsoJobOid(123, 1); return true;
        case R::kAttributesChanged: *id = CvDPIsoJobOid(124, 5); return true;
        default: *id = CvDPIsoJobOid(123, 2); return true;
      }
    default: return false;
  }
}

// A printer's state change counts in every event class of the printer event class.
constexpr uint32_t kAnyClass = 0xFFFFFFFFu;

// One matching selection is enough. After the object's OID matches, form 0 takes every event, form
// 1 compares the event class and form 2 looks for the event in its list. A paused job has class 2,
// so a form 1 selection on the job object with class 2 takes it and one with class 3 does not.
bool Wants(const Subscription& s, const CvDPOid& object, uint32_t eventClass,
           const CvDPOid& event) {
  const std::string objectText = ToDotted(object);
  const std::string eventText = ToDotted(event);
  for (const vesk::EventSelection& sel : s.selections) {
    if (sel.classOid != objectText) continue;
    if (sel.form == 0) return true;
    if (sel.form == 1 && (eventClass == kAnyClass || sel.eventClass == eventClass)) return true;
    if (sel.form == 2) {
      for (const std::string& e : sel.events) {
        if (e == eventText) return true;
      }
    }
  }
  return false;
}

// The event comes by value, so each subscriber's id and consumer data go into its own copy and the
// caller can pass the same event to the next subscriber.
void Deliver(const std::shared_ptr<Subscription>& s, CvDPNtfyEvent event) {
  event.profileId = s->id;
  event.consumerDataLength = static_cast<uint32_t>(s->data.consumerData.size());
  std::copy(s->data.consumerData.begin(), s->data.consumerData.end(), event.consumerData);
  vesk::TheNotificationDispatcher().Post([s, event] {
    std::lock_guard lock(s->deliveryMutex);
    // Tested when the delivery runs, not when it is posted, so one queued before a removal does
    // nothing afterwards. The event passed is the task's own copy; a callback must not keep its
    // address.
    if (s->active) s->callback(s->accessor, s->data.printerArg, s->context, &event);
  });
}

void OnWorldChanges(const std::vector<vesk::WorldChange>& changes) {
  // Works on a snapshot so that the table lock is not held while matching and posting. A
  // subscription removed in the meantime may still be in it; its cleared active flag then stops
  // the call.
  std::vector<std::shared_ptr<Subscription>> subs;
  {
    Subscriptions& r = TheSubscriptions();
    std::lock_guard lock(r.mutex);
    for (auto& [id, s] : r.subscriptions) subs.push_back(s);
  }
  if (subs.empty()) return;
  for (const vesk::WorldChange& change : changes) {
    CvDPNtfyEvent event{};
    uint32_t eventClass = 0;
    if (change.kind == vesk::WorldChangeKind::kPrinterStateChanged) {
      event.kind = kCvDPNtfyDetailEvent;
      event.eventObject = kPrinterClass;
      event.attribute = kPrinterStateDetail;
      // The attribute's OID also serves as the event id, so a form 2 selection can ask for the
      // state change by listing that OID.
      event.eventId = kPrinterStateDetail;
      event.newValue = vesk::PrinterStateLevel(change.state);
      for (const auto& s : subs) {
        if (vesk::NamesEqual(s->printer, change.printer) &&
            Wants(*s, kPrinterClass, kAnyClass, kPrinterStateDetail)) {
          Deliver(s, event);
        }
      }
      continue;
    }
    if (!JobEvent(change, &event.eventId, &eventClass)) continue;
    event.kind = kCvDPNtfyObjectEvent;
    event.eventObject = kJobObject;
    event.jobId = change.jobId;
    for (const auto& s : subs) {
      if (vesk::NamesEqual(s->printer, change.printer) &&
          Wants(*s, kJobObject, eventClass, event.eventId)) {
        Deliver(s, event);
      }
    }
  }
}

void Deactivate(Subscription& s) {
  std::lock_guard lock(s.deliveryMutex);
  s.active = false;
}

}  // namespace

uint32_t AddProgramProfile(AccessorRef_T accessor, const std::string& printer,
                           const ProgramProfileData& data,
                           const std::vector<vesk::EventSelection>& selections,
                           CvDPNtfyCallback_T callback, void* context) {
  auto s = std::make_shared<Subscription>();
  s->printer = printer;
  s->accessor = accessor;
  s->session = SessionOf(accessor);
  s->data = data;
  s->selections = selections;
  s->callback = callback;
  s->context = context;
  Subscriptions& r = TheSubscriptions();
  std::lock_guard lock(r.mutex);
  // Registered under the table lock, so two threads adding the first subscriptions cannot both
  // register. It stays registered when the table empties; OnWorldChanges then returns early.
  if (r.listener == 0) r.listener = vesk::AddWorldChangeListener(OnWorldChanges);
  s->id = r.nextId++;
  r.subscriptions.emplace(s->id, s);
  return s->id;
}

bool ProgramProfileExists(const std::string& printer, uint32_t id) {
  Subscriptions& r = TheSubscriptions();
  std::lock_guard lock(r.mutex);
  auto it = r.subscriptions.find(id);
  // The id alone is not enough: an id that belongs to another printer counts as unknown.
  return it != r.subscriptions.end() && vesk::NamesEqual(it->second->printer, printer);
}

bool RemoveProgramProfile(const std::string& printer, uint32_t id) {
  std::shared_ptr<Subscription> s;
  {
    Subscriptions& r = TheSubscriptions();
    std::lock_guard lock(r.mutex);
    auto it = r.subscriptions.find(id);
    if (it == r.subscriptions.end() || !vesk::NamesEqual(it->second->printer, printer)) {
      return false;
    }
    s = std::move(it->second);
    r.subscriptions.erase(it);
  }
  // Must come after the table lock is released. Deactivate waits for a running callback, and if
  // that callback were adding a profile it would need the table lock, so each would wait for the
  // other.
  Deactivate(*s);
  return true;
}

void DropProgramProfilesOf(const Session* session) {
  std::vector<std::shared_ptr<Subscription>> dropped;
  {
    Subscriptions& r = TheSubscriptions();
    std::lock_guard lock(r.mutex);
    for (auto it = r.subscriptions.begin(); it != r.subscriptions.end();) {
      if (it->second->session == session) {
        // Collected here and deactivated after the block, for the same reason as in
        // RemoveProgramProfile.
        dropped.push_back(std::move(it->second));
        it = r.subscriptions.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& s : dropped) Deactivate(*s);
}

std::vector<std::string> DescribeProgramProfiles() {
  std::vector<std::string> lines;
  Subscriptions& r = TheSubscriptions();
  std::lock_guard lock(r.mutex);
  for (const auto& [id, s] : r.subscriptions) {
    std::string line = s->printer + " scope " + std::to_string(s->data.scope) + ":";
    for (const vesk::EventSelection& sel : s->selections) {
      line += " " + sel.classOid + "/" + std::to_string(sel.form) + "/" + std::to_string(sel.eventClass);
    }
    lines.push_back(std::move(line));
  }
  // The map runs in id order; sorting the lines makes the result independent of the order in which
  // profiles were added.
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace vesk::printsvc

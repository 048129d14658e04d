/*
 * Holds, for one printer, which events each delivery method reports and where it sends them, and
 * turns that into service profiles or attribute values and back. GetSupported fills the lists from
 * the service: methods with their prompts, a profile id slot for each method, and event objects
 * with three lists of events by class. An event's index, unique across objects and classes, is its
 * place in each method's selection array. Reading runs through the listing callbacks into
 * SetNotify and ReadAddress; writing runs through BuildProfile. Failures travel as return codes,
 * with details in the accessor's error record.
 */
#include "notify/NotiProfileList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "attributes/RefHelpers.h"
#include "core/CvDPTextValue.h"
#include "core/DirectoryName.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "printsvc/CvDPErrors.h"
#include "core/NameOrOid.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "directory/CvDSObjects.h"
#include "locale/LocalText.h"
#include "netclient/CvCC.h"
#include "printsvc/CvDPAUtil.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"

namespace {

constexpr const char* kModule = "notiguts";

// Callers hand the result straight back as their own return code, so a failure is recorded once,
// at the place where it is found.
int32_t Fail(AccessorRef_T accessor, uint32_t word, uint32_t line) {
  return HeyRecordError(accessor, word, line, kModule);
}

// The attribute that carries profiles in a configuration's attribute set.
constexpr CvDPOid kProfilesAttribute = CvDPOwnOid(0, 2, 0);
// The log-file delivery method.
constexpr CvDPOid kLogFileMethod = CvDPServiceOid(1, 10, 3);

// The text an OID is known by in lists: its display text, or its dotted arcs when the
// service has no exact text for it, so lookups by OID and by text still meet.
int32_t OidText(AccessorRef_T accessor, const CvDPOid* oid, char** out) {
  // With a null accessor there is no error word to judge by, so a failed lookup then goes on to
  // the dotted form. The text in *out belongs to the caller, who releases it with MyFree.
  if (int32_t rc = HeySetStringByOid(accessor, out, oid, kCvDPDefaultLanguage)) {
    // Only an identifier without an exact display text goes by its dotted form; a lookup
    // that failed otherwise is a failure, not a missing name.
    if (accessor != nullptr && accessor->errorWord != kCvDPErrNoText &&
        accessor->errorWord != kErrNoExactText) {
      return rc;
    }
  } else {
    return 0;
  }
  char dotted[512];
  if (oid == nullptr || CvDPOidFormatDotted(oid, dotted, sizeof dotted) < 0) return -1;
  return HeySetString(accessor, out, dotted);
}

// Which union member owns memory depends on the kind: 0 to 7 hold text, 15 holds a word with
// octets, 13 and 14 hold plain numbers and own nothing, and the remaining kinds up to the maximum
// hold octets. Nothing is freed for a kind above the maximum, since its layout is not known here.
void FreeParameterValue(CvDPNtfyParameter* v) {
  uint32_t k = v->kind;
  if (k <= 7) {
    MyFree(v->text.chars);
  } else if (k == 15) {
    MyFree(v->wordOctets.bytes);
  } else if (k != 13 && k != 14 && k <= kCvDPNtfyMaxParameterKind) {
    MyFree(v->octets.bytes);
  }
  // The kind outlives the value. It is what the prompt asked for, and ReadAddress and
  // SetParameterText go by it when the next value arrives, so wiping it would turn the parameter
  // into kind 0.
  uint32_t kind = v->kind;
  *v = CvDPNtfyParameter{};
  v->kind = kind;
}

// The parameter item of prompt `position` (prompt order; items stand newest first).
HeyListItem* ParameterAt(HeyList* list, uint32_t position) {
  // With three prompts, position 0 is item 2 and position 2 is item 0. A position past the last
  // prompt gives null, which the callers must test for.
  int32_t n = list->GetItemCount(HeyItemParameter);
  if (static_cast<int32_t>(position) >= n) return nullptr;
  return list->GetItem(n - 1 - static_cast<int32_t>(position), HeyItemParameter);
}

}  // namespace

// The listing callbacks, with the list's private side.
struct NotiListing {
  // Each callback first answers 0 to a call whose index equals the count or that brings no item,
  // as there is nothing to take from it. Method, Prompt, Events and Event build the lists and
  // return their failures to the listing. Profile, Selection, Address and Value read stored data:
  // they return 0 even after a failure and note it in their context, so that the remaining items
  // are still read.
  static int32_t Method(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                        void* item);
  static int32_t Prompt(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                        void* item);
  static int32_t Events(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                        void* item);
  static int32_t Event(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                       void* item);
  static int32_t Profile(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                         void* item);
  static int32_t Selection(AccessorRef_T accessor, void* context, uint32_t index,
                           uint32_t count, void* item);
  static int32_t Address(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                         void* item);
  static int32_t Value(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                       void* item);
};

namespace {

// What a profile's selection and address listings need.
struct ReadContext {
  NotiProfileList* list;
  NotiMethod* method;
  // Set by any failure, a mismatch of the stored data included, while `broken` leaves mismatches
  // out. ReadEventHandlingProfile turns it into -1 when nothing worse happened.
  int32_t failed = 0;
  // The first failure that is not the stored profile disagreeing with what the service
  // offers now, with its record: a read that lost part of a profile must not pass for a
  // whole one, or the next write would drop what was not read.
  int32_t broken = 0;
  // The listing goes on after a failure and later calls can overwrite the accessor's record, so
  // the first one is saved here and put back at the end.
  std::optional<HeySavedError> brokenRecord;
};

// Failures of the stored data itself (a method, event or kind the service no longer
// offers): such parts are skipped and the rest is read.
bool StoredDataMismatch(uint32_t word) {
  // For example, an address part whose kind differs from its prompt's is recorded by ReadAddress
  // as kErrUnhandledKind and therefore counts as a mismatch, whereas running out of memory does
  // not.
  return word == kErrNotFound || word == kErrUnhandledKind || word == kErrNoExactText;
}

// Keeps the first failure of a read that is not a mismatch of the stored data.
void NoteBroken(AccessorRef_T accessor, int32_t rc, int32_t* broken,
                std::optional<HeySavedError>* record) {
  // The decision rests on the accessor's current error word, so this must be called directly after
  // the call that returned `rc`, before anything else can record an error.
  if (rc == 0 || *broken != 0 || StoredDataMismatch(accessor->errorWord)) return;
  *broken = rc;
  record->emplace(accessor);
}

// The profiles of one listing (of the user's profiles, or of a configuration's values).
struct ProfilesRead {
  NotiProfileList* list;
  int32_t broken = 0;
  std::optional<HeySavedError> brokenRecord;
};

}  // namespace

// A failure here does not surface to the creator: supported_ is set only when the notification
// reference was made and GetSupported filled the lists. Without it GetUserProfile and
// ASRefToProfileList refuse with kErrNoNotification, and CheckLogFile finds nothing to check.
NotiProfileList::NotiProfileList(AccessorRef_T accessor, CvDPRef_T printer)
    : accessor_(accessor),
      printer_(printer),
      methods_(accessor),
      eventObjects_(accessor),
      profileIds_(accessor) {
  if (HeyCreateOtherRefBasedOnPrtRef(accessor_, printer_, kHeyRefNotification, &notification_) ==
          0 &&
      notification_ != nullptr && GetSupported() == 0) {
    supported_ = 1;
  }
}

// The payloads are freed in the body, while the lists still have their items; the member lists
// themselves are destroyed afterwards. The notification reference made by the constructor is
// destroyed here, but not printer_, which was passed in.
NotiProfileList::~NotiProfileList() {
  CleanProfileIdList();
  CleanList();
  for (HeyListItem* item = eventObjects_.GetFirst(); item != nullptr; item = item->next) {
    FreeEventObject(static_cast<NotiEventObject*>(item->payload));
    item->payload = nullptr;
  }
  MyFree(userName_);
  if (notification_ != nullptr) CvDPNtfyDestroyRef(accessor_, &notification_);
}

// Also takes a method that was only partly built, because NotiListing::Method puts it in the list
// before its names and prompts are read. `parameters` is null for a method without prompts.
// `eventObjects` is not freed, since it points at the one list that all methods share.
void NotiProfileList::FreeMethod(NotiMethod* m) {
  if (m == nullptr) return;
  if (m->parameters != nullptr) {
    for (HeyListItem* item = m->parameters->GetFirst(); item != nullptr; item = item->next) {
      auto* p = static_cast<NotiParameter*>(item->payload);
      if (p == nullptr) continue;
      FreeParameterValue(&p->value);
      MyFree(p->displayText);
      delete p;
      item->payload = nullptr;
    }
    delete m->parameters;
  }
  HeyFreeNameOrOid(accessor_, &m->method);
  MyFree(m->displayName);
  MyFree(m->buffer);
  delete[] m->selection;
  delete m;
}

// The texts and OIDs of the events can be reached only through the list items, so they are
// released before the list that holds them is deleted.
void NotiProfileList::FreeEventObject(NotiEventObject* o) {
  if (o == nullptr) return;
  for (HeyList* events : o->events) {
    if (events == nullptr) continue;
    for (HeyListItem* item = events->GetFirst(); item != nullptr; item = item->next) {
      auto* e = static_cast<NotiEvent*>(item->payload);
      if (e == nullptr) continue;
      MyFree(e->displayName);
      MyFree(e->oid);
      delete e;
      item->payload = nullptr;
    }
    delete events;
  }
  MyFree(o->displayName);
  MyFree(o->classOid);
  delete o;
}

int32_t NotiProfileList::CleanList() {
  for (HeyListItem* item = methods_.GetFirst(); item != nullptr; item = item->next) {
    FreeMethod(static_cast<NotiMethod*>(item->payload));
    item->payload = nullptr;
  }
  int32_t rc = methods_.CleanList();
  // Only the payloads go; the event object items stay in the list with a null payload.
  // NotiListing::Events gives such an item a new object when the service names it again, and the
  // loops over this list skip it until then.
  for (HeyListItem* item = eventObjects_.GetFirst(); item != nullptr; item = item->next) {
    FreeEventObject(static_cast<NotiEventObject*>(item->payload));
    item->payload = nullptr;
  }
  // Event indexes are handed out from this counter and serve as positions in the selection arrays,
  // so it must start again at 0 whenever the events are dropped.
  eventCount_ = 0;
  return rc;
}

int32_t NotiListing::Method(AccessorRef_T accessor, void* context, uint32_t index,
                            uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* self = static_cast<NotiProfileList*>(context);
  const auto* info = static_cast<const CvDPNtfyMethodInfo*>(item);
  // The listing marks methods that may carry profiles by their second text.
  if (info->secondText.text == nullptr) return 0;
  HeyListItem* added = nullptr;
  if (self->methods_.Add(&info->method, &added, HeyItemNotiMethod) != 0) return -1;
  auto* m = new (std::nothrow) NotiMethod;
  if (m == nullptr) return Fail(accessor, kErrMemory, __LINE__);
  // The method is attached to its item before anything else can fail. From here on the list owns
  // it, and an early return leaks nothing because CleanList frees it.
  added->state = kHeyStateUnchanged;
  added->payload = m;
  if (HeySetNameOrOid(accessor, &m->method, &info->method) != 0) return -1;
  // The size counts bytes and the conversion wants UTF-16 units, hence the half: 20 bytes are 10
  // units.
  if (HeyUnicodeToLocalN(accessor, info->name.text, static_cast<int32_t>(info->name.size / 2),
                         &m->displayName) != 0) {
    return -1;
  }
  m->parameters = new (std::nothrow) HeyList(accessor);
  if (m->parameters == nullptr) return Fail(accessor, kErrMemory, __LINE__);
  CvDPRef_T infoRef = nullptr;
  int32_t rc = CvDPNtfyCreateMethodInfoRef(accessor, self->notification_, &info->method,
                                           m->selector, &infoRef);
  if (rc == 0) rc = CvDPNtfyListPrompts(accessor, infoRef, &NotiListing::Prompt, m);
  // Runs after success and failure alike, so a failed prompt listing does not leave the reference
  // behind; `rc` is looked at only afterwards.
  if (infoRef != nullptr) CvDPNtfyReleaseMethodInfoRef(accessor, &infoRef);
  if (rc != 0) return rc;
  // A method without prompts is marked by a null list rather than an empty one. BuildProfile then
  // sets no delivery address, and ReadAddress refuses to store one.
  if (m->parameters->GetItemCount(HeyItemParameter) == 0) {
    delete m->parameters;
    m->parameters = nullptr;
  }
  return 0;
}

int32_t NotiListing::Prompt(AccessorRef_T accessor, void* context, uint32_t index,
                            uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* m = static_cast<NotiMethod*>(context);
  const auto* prompt = static_cast<const CvDPNtfyPrompt*>(item);
  // The key is the number of prompts so far, "0" for the first and "1" for the second, so two
  // prompts with the same text still get separate items.
  std::string name = std::to_string(m->parameters->GetItemCount(HeyItemParameter));
  HeyListItem* added = nullptr;
  if (m->parameters->Add(name.c_str(), &added, HeyItemParameter) != 0) return -1;
  auto* p = new (std::nothrow) NotiParameter;
  if (p == nullptr) return Fail(accessor, kErrMemory, __LINE__);
  added->state = kHeyStateUnchanged;
  added->payload = p;
  std::memcpy(p->promptWords, prompt->words, sizeof p->promptWords);
  // The prompt fixes the kind for good: ReadAddress accepts only a stored value of this kind, and
  // SetParameterText chooses between text and bytes by it.
  p->value.kind = prompt->parameterKind;
  return HeyUnicodeToLocalN(accessor, prompt->text.text,
                            static_cast<int32_t>(prompt->text.size / 2), &p->displayText);
}

int32_t NotiListing::Events(AccessorRef_T accessor, void* context, uint32_t index,
                            uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* self = static_cast<NotiProfileList*>(context);
  const auto* group = static_cast<const CvDPNtfySupportedEvents*>(item);
  char* name = nullptr;
  if (OidText(accessor, group->eventObject, &name) != 0) return -1;
  HeyListItem* found = nullptr;
  int32_t rc = 0;
  // An object may come in several groups, for instance one for each event class, so an item that
  // exists is used again. Its payload can be null when CleanList has emptied it, which is why the
  // object is tested separately below.
  if (self->eventObjects_.Find(name, &found, HeyItemEventObject) != 0) {
    rc = self->eventObjects_.Add(name, &found, HeyItemEventObject);
    if (rc == 0) found->state = kHeyStateUnchanged;
  }
  auto* object = rc == 0 ? static_cast<NotiEventObject*>(found->payload) : nullptr;
  if (rc == 0 && object == nullptr) {
    object = new (std::nothrow) NotiEventObject;
    if (object == nullptr) {
      rc = Fail(accessor, kErrMemory, __LINE__);
    } else {
      found->payload = object;
      // The text now belongs to the object. Clearing `name` keeps the MyFree below from releasing
      // it; on the other paths that call frees the text.
      object->displayName = name;
      name = nullptr;
      for (HeyList*& events : object->events) events = new HeyList(accessor);
      rc = HeySetOid(accessor, &object->classOid, group->eventObject);
    }
  }
  MyFree(name);
  if (rc != 0) return rc;
  // The class is used as an array position next, 1 to 3 becoming 0 to 2, so anything else has to
  // be turned away first.
  if (group->eventClass < 1 || group->eventClass > 3) {
    return Fail(accessor, kErrNoExactText, 2326);
  }
  // The callback's context is the whole profile list, so this member is how NotiListing::Event
  // learns which class list to add to. It is valid only during the listing call and is cleared
  // straight after it.
  self->currentEvents_ = object->events[group->eventClass - 1];
  rc = CvDPASListAttributes(accessor, group->events, &NotiListing::Event, self);
  self->currentEvents_ = nullptr;
  return rc;
}

int32_t NotiListing::Event(AccessorRef_T accessor, void* context, uint32_t index,
                           uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* self = static_cast<NotiProfileList*>(context);
  const auto* avp = static_cast<const CvDPASAVPStruct*>(item);
  char* name = nullptr;
  if (OidText(accessor, avp->attributeId, &name) != 0) return -1;
  HeyList* events = self->currentEvents_;
  HeyListItem* added = nullptr;
  int32_t rc = 0;
  // An event listed twice in one class keeps its first index.
  if (events->Find(name, nullptr, HeyItemEvent) != 0) {
    rc = events->Add(name, &added, HeyItemEvent);
    auto* e = rc == 0 ? new (std::nothrow) NotiEvent : nullptr;
    if (rc == 0 && e == nullptr) rc = Fail(accessor, kErrMemory, __LINE__);
    if (e != nullptr) {
      added->state = kHeyStateUnchanged;
      added->payload = e;
      e->displayName = name;
      name = nullptr;
      // The counter runs on across objects and classes. If the first class holds two events they
      // get 0 and 1, and the first event of the next class gets 2. The same event in another class
      // or object is a separate entry with its own index.
      e->index = self->eventCount_++;
      rc = HeySetOid(accessor, &e->oid, avp->attributeId);
    }
  }
  MyFree(name);
  return rc;
}

// The order matters. Profile id slots are made from the methods, so the methods come first, and
// the selection arrays are made last because their size is known only when every event has been
// counted. Calling this again drops all selections, parameter values and remembered profile ids.
int32_t NotiProfileList::GetSupported() {
  CleanList();
  CleanProfileIdList();
  if (notification_ == nullptr) return Fail(accessor_, kErrNotFound, 1496);
  int32_t rc = CvDPNtfyListMethods(accessor_, notification_, -1, &NotiListing::Method, this);
  if (rc != 0) return rc;
  if ((rc = GetProfileIdList()) != 0) return rc;
  rc = CvDPNtfyGetSupportedEvents(accessor_, printer_, &NotiListing::Events, this);
  if (rc != 0) return rc;
  for (int32_t i = 0;; ++i) {
    HeyListItem* item = methods_.GetItem(i, HeyItemNotiMethod);
    if (item == nullptr) {
      // A null item ends the loop only when `i` has reached the count. A null item before that
      // means the list is damaged, which is reported instead of leaving some methods without a
      // selection array.
      if (i < methods_.GetItemCount(HeyItemNotiMethod)) return Fail(accessor_, kErrUnhandledKind, 1530);
      break;
    }
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (m == nullptr) return Fail(accessor_, kErrUnhandledKind, 1557);
    // All methods share one list of event objects and differ only in their selection arrays.
    m->eventObjects = &eventObjects_;
    m->eventCount = eventCount_;
    delete[] m->selection;
    // The trailing parentheses zero the array, so every event starts out unselected. One entry is
    // allocated even when there are no events, and eventCount, not the array, says how many are in
    // use.
    m->selection = new (std::nothrow) uint32_t[eventCount_ > 0 ? eventCount_ : 1]();
    if (m->selection == nullptr) return Fail(accessor_, kErrMemory, __LINE__);
  }
  return 0;
}

// --- Profile ids -------------------------------------------------------------------------

int32_t NotiProfileList::GetProfileIdList() {
  for (HeyListItem* item = methods_.GetFirst(); item != nullptr; item = item->next) {
    if (item->kind != HeyItemNotiMethod) continue;
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (m == nullptr) return Fail(accessor_, kErrUnhandledKind, 1840);
    HeyListItem* added = nullptr;
    if (profileIds_.Add(&m->method, &added, HeyItemProfileId) != 0) return -1;
    added->state = kHeyStateUnchanged;
  }
  return 0;
}

// After this there are no slots at all, not merely empty ones, so GetProfileIdList has to follow
// before ids can be kept again.
int32_t NotiProfileList::CleanProfileIdList() {
  for (HeyListItem* item = profileIds_.GetFirst(); item != nullptr; item = item->next) {
    MyFree(item->payload);
    item->payload = nullptr;
  }
  return profileIds_.CleanList();
}

// Fails for a method that the service does not offer, because there is no slot for it. A second
// profile of the same method overwrites the number in place, so the last one read is the one that
// is remembered.
int32_t NotiProfileList::SetProfileId(const CvDPNameOrOid* method, uint32_t id) {
  HeyListItem* item = nullptr;
  if (profileIds_.Find(method, &item, HeyItemProfileId) != 0) return -1;
  auto* stored = static_cast<uint32_t*>(item->payload);
  if (stored == nullptr) {
    stored = static_cast<uint32_t*>(MyMalloc(sizeof(uint32_t)));
    if (stored == nullptr) return Fail(accessor_, kErrMemory, __LINE__);
    item->payload = stored;
  }
  *stored = id;
  return 0;
}

// Returns 0 with a null *id when no profile is known; a nonzero result means only that a
// comparison failed. GetProfileId, in contrast, reports a missing id as an error. The pointer
// leads into the list and is good only until the slot is emptied.
int32_t NotiProfileList::FindProfileId(const CvDPNameOrOid* method, uint32_t** id) {
  *id = nullptr;
  for (HeyListItem* item = profileIds_.GetFirst(); item != nullptr; item = item->next) {
    // A slot without an id is passed over, so a method that has no stored profile and a method
    // that is not listed look the same to the caller.
    if (item->key == nullptr || item->payload == nullptr) continue;
    int32_t result = 1;
    if (int32_t rc =
            CvDPAUtilCompareDataType(accessor_, kCvDPTypeNameOrOid, item->key, method, &result)) {
      return rc;
    }
    if (result == 0) {
      *id = static_cast<uint32_t*>(item->payload);
      return 0;
    }
  }
  return 0;
}

int32_t NotiProfileList::GetProfileId(const CvDPNameOrOid* method, uint32_t* id) {
  HeyListItem* item = nullptr;
  if (profileIds_.Find(method, &item, HeyItemProfileId) != 0) return -1;
  // The method exists but has no stored profile. A null `id` is allowed and turns the call into a
  // plain test for one.
  if (item->payload == nullptr) return Fail(accessor_, kErrNotFound, 1868);
  if (id != nullptr) *id = *static_cast<uint32_t*>(item->payload);
  return 0;
}

// --- Looking up and setting flags --------------------------------------------------------

NotiMethod* NotiProfileList::Get(const CvDPNameOrOid* method) {
  // What the Get functions return still belongs to the lists and is gone after the next CleanList
  // or GetSupported, so it must not be kept across either.
  HeyListItem* item = nullptr;
  if (method == nullptr || methods_.Find(method, &item, HeyItemNotiMethod) != 0) return nullptr;
  return static_cast<NotiMethod*>(item->payload);
}

NotiEventObject* NotiProfileList::Get(const CvDPNameOrOid* method, const char* eventObject) {
  HeyListItem* item = nullptr;
  // The method is only checked for existence. The event object found is the shared one, the same
  // for every method.
  if (Get(method) == nullptr ||
      eventObjects_.Find(eventObject, &item, HeyItemEventObject) != 0) {
    return nullptr;
  }
  return static_cast<NotiEventObject*>(item->payload);
}

NotiEventObject* NotiProfileList::Get(const CvDPNameOrOid* method, const CvDPOid* eventObject) {
  char* text = nullptr;
  NotiEventObject* found = nullptr;
  // Events files its objects under the text that OidText gives, so the OID has to go through the
  // same function to reach the same key, whether that is a display text or dotted arcs.
  if (OidText(accessor_, eventObject, &text) == 0) found = Get(method, text);
  MyFree(text);
  return found;
}

NotiEvent* NotiProfileList::Get(const CvDPNameOrOid* method, const char* eventObject,
                                uint32_t eventClass, const char* event) {
  NotiEventObject* object = Get(method, eventObject);
  // The class must be tested before it becomes an array position; outside 1 to 3 there is no event
  // to find.
  if (object == nullptr || eventClass < 1 || eventClass > 3) return nullptr;
  HeyListItem* item = nullptr;
  if (object->events[eventClass - 1]->Find(event, &item, HeyItemEvent) != 0) return nullptr;
  return static_cast<NotiEvent*>(item->payload);
}

NotiEvent* NotiProfileList::Get(const CvDPNameOrOid* method, const CvDPOid* eventObject,
                                uint32_t eventClass, const CvDPOid* event) {
  char* objectText = nullptr;
  char* eventText = nullptr;
  NotiEvent* found = nullptr;
  if (OidText(accessor_, eventObject, &objectText) == 0 &&
      OidText(accessor_, event, &eventText) == 0) {
    found = Get(method, objectText, eventClass, eventText);
  }
  MyFree(objectText);
  MyFree(eventText);
  return found;
}

int32_t NotiProfileList::NotFound(uint32_t line) {
  // A list lookup that finds nothing records 0xB0003; any other word is the library's
  // refusal of a comparison, which is kept so that it is not taken for a missing entry.
  if (accessor_->errorWord != kErrNotFound && accessor_->errorWord != 0) return -1;
  return Fail(accessor_, kErrNotFound, line);
}

// Setting a single event ends here, whichever overload it came through. `m` and `e` may be null
// and are then judged by NotFound. The index is checked against the size that GetSupported gave
// the selection array, so a write cannot land outside it.
int32_t NotiProfileList::SetNotifyOne(NotiMethod* m, NotiEvent* e, uint32_t value) {
  if (m == nullptr) return NotFound(1605);
  if (e == nullptr) return NotFound(1611);
  if (m->selection == nullptr) return Fail(accessor_, kErrUnhandledKind, 1616);
  if (e->index < 0 || e->index >= m->eventCount) return Fail(accessor_, kErrUnhandledKind, 1626);
  m->selection[e->index] = value;
  return 0;
}

int32_t NotiProfileList::SetNotify(const CvDPNameOrOid* method, const char* eventObject,
                                   uint32_t eventClass, const char* event, uint32_t value) {
  NotiMethod* m = Get(method);
  // The event is looked up only when the method was found. Otherwise a second failing lookup could
  // replace the error word that NotFound is about to examine.
  return SetNotifyOne(m, m ? Get(method, eventObject, eventClass, event) : nullptr, value);
}

int32_t NotiProfileList::SetNotify(const CvDPNameOrOid* method, const CvDPOid* eventObject,
                                   uint32_t eventClass, const CvDPOid* event, uint32_t value) {
  char* objectText = nullptr;
  char* eventText = nullptr;
  int32_t rc = OidText(accessor_, eventObject, &objectText);
  if (rc == 0) rc = OidText(accessor_, event, &eventText);
  if (rc == 0) rc = SetNotify(method, objectText, eventClass, eventText, value);
  MyFree(objectText);
  MyFree(eventText);
  return rc;
}

// Gives `value` to every event of one class of the object. Entries are written as the loop goes,
// so a failure part of the way leaves the earlier ones changed.
int32_t NotiProfileList::SetNotify(const CvDPNameOrOid* method, const char* eventObject,
                                   uint32_t eventClass, uint32_t value) {
  NotiMethod* m = Get(method);
  if (m == nullptr) return NotFound(1699);
  NotiEventObject* object = Get(method, eventObject);
  if (object == nullptr) return NotFound(1704);
  // Unlike the form for a single event, this one accepts a class outside 1 to 3 and changes
  // nothing.
  if (eventClass < 1 || eventClass > 3) return 0;
  if (m->selection == nullptr) return Fail(accessor_, kErrNotFound, 1727);
  HeyList* events = object->events[eventClass - 1];
  int32_t n = events->GetItemCount(HeyItemEvent);
  for (int32_t i = 0; i < n; ++i) {
    HeyListItem* item = events->GetItem(i, HeyItemEvent);
    if (item == nullptr) return Fail(accessor_, kErrNotFound, 1739);
    auto* e = static_cast<NotiEvent*>(item->payload);
    if (e == nullptr) return Fail(accessor_, kErrUnhandledKind, 1768);
    if (e->index < 0 || e->index >= m->eventCount) return Fail(accessor_, kErrUnhandledKind, 1753);
    m->selection[e->index] = value;
  }
  return 0;
}

int32_t NotiProfileList::SetNotify(const CvDPNameOrOid* method, const CvDPOid* eventObject,
                                   uint32_t eventClass, uint32_t value) {
  char* text = nullptr;
  int32_t rc = OidText(accessor_, eventObject, &text);
  if (rc == 0) rc = SetNotify(method, text, eventClass, value);
  MyFree(text);
  return rc;
}

int32_t NotiProfileList::SetNotify(const CvDPNameOrOid* method, const CvDPOid* eventObject,
                                   uint32_t value) {
  char* text = nullptr;
  int32_t rc = OidText(accessor_, eventObject, &text);
  // The text is made once and used for all three classes; the first class that fails ends the
  // loop.
  for (uint32_t c = 1; rc == 0 && c <= 3; ++c) rc = SetNotify(method, text, c, value);
  MyFree(text);
  return rc;
}

// Counts pairs of event object and class that have at least one selected event, not the events
// themselves. One object with events selected in classes 1 and 3 and another with five in class 2
// give 3. The writing functions use 0 as the sign that a method has nothing to report.
int32_t NotiProfileList::GetEventObjectCount(const NotiMethod* m) const {
  if (m == nullptr || m->selection == nullptr) return 0;
  int32_t pairs = 0;
  for (HeyListItem* item = eventObjects_.GetFirst(); item != nullptr; item = item->next) {
    auto* object = static_cast<NotiEventObject*>(item->payload);
    if (object == nullptr) continue;
    for (HeyList* events : object->events) {
      for (HeyListItem* ev = events->GetFirst(); ev != nullptr; ev = ev->next) {
        auto* e = static_cast<NotiEvent*>(ev->payload);
        if (e != nullptr && e->index < m->eventCount && m->selection[e->index] != 0) {
          ++pairs;
          // One selected event is enough for the pair to count, so the rest of this class is
          // skipped.
          break;
        }
      }
    }
  }
  return pairs;
}

// --- Building profiles -------------------------------------------------------------------

int32_t NotiProfileList::GetProfileRef(const CvDPNameOrOid* method, CvDPRef_T* profile) {
  NotiMethod* m = Get(method);
  if (m == nullptr || profile == nullptr) return Fail(accessor_, kErrArgument, 1077);
  return BuildProfile(*m, newProfile_, profile);
}

// Creates the profile with its method and owner, adds the selected events for each object and
// class, then sets the delivery address. `firstWord` is the stored profile's id when one is being
// modified and newProfile_ otherwise. On failure the half-built profile is released and *profile
// is not touched.
int32_t NotiProfileList::BuildProfile(const NotiMethod& m, uint32_t firstWord,
                                      CvDPRef_T* profile) {
  enabledCount_ = GetEventObjectCount(&m);
  CvDPNtfyProfileRecord record{};
  record.first = firstWord;
  record.language = m.selector;
  record.method = m.method;
  int32_t rc = 0;
  if (userName_ != nullptr) {
    record.ownerForm = kCvDPProfileOwnerName;
    if ((rc = SetCvDPText(accessor_, &record.owner, userName_)) != 0) return rc;
  }
  CvDPRef_T made = nullptr;
  rc = CvDPNtfyCreateProfileRef(accessor_, printer_, &record, &made);
  // The owner text serves only the call above, so it is released before the result is tested and
  // no path leaves it behind.
  DeleteCvDPText(&record.owner);
  if (rc != 0) return rc;
  // Without an owner, the printer's own event object is selected for the printer.
  CvDPNtfyObjectSelection printerSelection{};
  printerSelection.words[0] = 1;
  const CvDPOid* printerEvents = accessor_->attributeTable[65].oid;
  for (HeyListItem* item = eventObjects_.GetFirst(); rc == 0 && item != nullptr;
       item = item->next) {
    auto* object = static_cast<NotiEventObject*>(item->payload);
    if (object == nullptr) continue;
    const CvDPNtfyObjectSelection* selection = nullptr;
    int32_t same = 1;
    if (userName_ == nullptr && printerEvents != nullptr &&
        CvDPOidCompare(accessor_, object->classOid, printerEvents, &same) == 0 && same == 0) {
      selection = &printerSelection;
    }
    for (uint32_t c = 1; rc == 0 && c <= 3; ++c) {
      // Each class gets its own OID set, released in the same round whether or not it was used. A
      // class with no selected event adds nothing to the profile.
      CvDPOSRef_T set = nullptr;
      if ((rc = CvDPOSCreateRef(accessor_, -1, &set)) != 0) break;
      uint32_t count = 0;
      for (HeyListItem* ev = object->events[c - 1]->GetFirst(); rc == 0 && ev != nullptr;
           ev = ev->next) {
        auto* e = static_cast<NotiEvent*>(ev->payload);
        if (e == nullptr || e->index >= m.eventCount || m.selection[e->index] == 0) continue;
        rc = CvDPOSAddOid(accessor_, set, e->oid);
        ++count;
      }
      if (rc == 0 && count > 0) {
        rc = CvDPNtfyAddDetailEventObject(accessor_, made, c, object->classOid, set, selection);
      }
      CvDPOSReleaseRef(accessor_, &set);
    }
  }
  if (rc == 0 && m.parameters != nullptr) {
    int32_t n = m.parameters->GetItemCount(HeyItemParameter);
    // The array holds plain copies of the values, whose buffers still belong to the parameters;
    // that is why MyFree releases only the array. `n` is at least 1 here, because a method without
    // prompts has no parameter list.
    auto* values =
        static_cast<CvDPNtfyParameter*>(HeyMallocChecked(sizeof(CvDPNtfyParameter) * n));
    if (values == nullptr) {
      rc = Fail(accessor_, kErrMemory, 1300);
    } else {
      for (int32_t i = 0; i < n; ++i) {
        // The service takes the address in prompt order while the list runs newest first. A
        // parameter that is missing leaves an empty value in its place, so the ones after it keep
        // their positions.
        HeyListItem* item = ParameterAt(m.parameters, static_cast<uint32_t>(i));
        auto* p = item ? static_cast<NotiParameter*>(item->payload) : nullptr;
        values[i] = p ? p->value : CvDPNtfyParameter{};
      }
      rc = CvDPNtfySetDeliveryAddress(accessor_, made, values, static_cast<uint32_t>(n));
      MyFree(values);
    }
  }
  if (rc != 0) {
    CvDPNtfyReleaseProfileRef(accessor_, &made);
    return rc;
  }
  *profile = made;
  return 0;
}

// --- Reading profiles --------------------------------------------------------------------

int32_t NotiListing::Profile(AccessorRef_T accessor, void* context, uint32_t index,
                             uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* read = static_cast<ProfilesRead*>(context);
  const auto* listed = static_cast<const CvDPProfileListItem*>(item);
  // A profile of a method the service no longer offers, or one whose events changed, does
  // not keep the user's other profiles from being read; a call that failed while reading
  // one fails the read once the others are read.
  int32_t rc = read->list->SetProfileId(&listed->method, listed->profileId);
  if (rc == 0) rc = read->list->ReadEventHandlingProfile(listed->profile);
  NoteBroken(accessor, rc, &read->broken, &read->brokenRecord);
  return 0;
}

// Reads the stored profiles of `userName`, or with null those selected without an owner name.
// Flags are only set, never cleared, so what is read is added to the selections already in the
// lists. The name is kept as the owner for profiles built later.
int32_t NotiProfileList::GetUserProfile(const char* userName) {
  // ModifyUserProfile looks at this flag: once it is set, known profiles are modified in place
  // instead of being removed first.
  stored_ = 1;
  if (!supported_) return Fail(accessor_, kErrNoNotification, 324);
  int32_t rc = 0;
  if (userName != nullptr) {
    if ((rc = HeySetStringToDN(accessor_, &userName_, userName)) != 0) return rc;
  } else {
    HeySetString(&userName_, nullptr);
  }
  CvDPProfileSelection selection{};
  selection.select = kCvDPProfileSelectOwner;
  if (userName_ != nullptr) {
    selection.ownerForm = kCvDPProfileOwnerName;
    if ((rc = SetCvDPText(accessor_, &selection.owner, userName_)) != 0) return rc;
  }
  ProfilesRead read{this};
  rc = CvDPNtfyListProfiles(accessor_, printer_, &selection, &NotiListing::Profile, &read);
  DeleteCvDPText(&selection.owner);
  // The listing itself can succeed although a profile was lost, since the callback returns 0 every
  // time. The saved record is put back so that the caller sees the cause and not the result of
  // some later call.
  if (rc == 0 && read.broken != 0) {
    read.brokenRecord->PutBack();
    rc = read.broken;
  }
  return rc;
}

int32_t NotiListing::Selection(AccessorRef_T accessor, void* context, uint32_t index,
                               uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* read = static_cast<ReadContext*>(context);
  const auto* s = static_cast<const CvDPNtfyEventSelection*>(item);
  const CvDPNameOrOid* key = &read->method->method;
  int32_t rc = 0;
  // Form 0 selects all events of the object in all three classes, form 1 all events of one class,
  // and form 2 the events listed.
  if (s->form == 0) {
    rc = read->list->SetNotify(key, s->eventObject, 1);
  } else if (s->form == 1) {
    rc = read->list->SetNotify(key, s->eventObject, s->eventClass, 1);
  } else if (s->form == 2) {
    for (uint32_t i = 0; i < s->eventCount; ++i) {
      if (read->list->SetNotify(key, s->eventObject, s->eventClass, &s->events[i], 1) != 0) {
        // The loop goes on after a failure: if the second of three events is no longer offered,
        // the first and third are still selected.
        rc = -1;
      }
    }
  } else {
    rc = Fail(accessor, kErrUnhandledKind, __LINE__);
  }
  if (rc != 0) read->failed = 1;
  NoteBroken(accessor, rc, &read->broken, &read->brokenRecord);
  return 0;
}

int32_t NotiListing::Address(AccessorRef_T accessor, void* context, uint32_t index,
                             uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* read = static_cast<ReadContext*>(context);
  // The listing's index serves as the prompt position, which ParameterAt turns into a place in the
  // list.
  const int32_t rc =
      read->list->ReadAddress(read->method, index, *static_cast<const CvDPNtfyParameter*>(item));
  if (rc != 0) read->failed = 1;
  NoteBroken(accessor, rc, &read->broken, &read->brokenRecord);
  return 0;
}

// Makes a copy of its own of one stored address part. The copy is complete before the old value is
// freed, so a refusal or a lack of memory leaves the parameter as it was.
int32_t NotiProfileList::ReadAddress(NotiMethod* m, uint32_t position,
                                     const CvDPNtfyParameter& in) {
  if (m->parameters == nullptr) return Fail(accessor_, kErrUnhandledKind, 2050);
  HeyListItem* item = ParameterAt(m->parameters, position);
  auto* p = item ? static_cast<NotiParameter*>(item->payload) : nullptr;
  if (p == nullptr) return Fail(accessor_, kErrUnhandledKind, 2057);
  // The prompt decides what the parameter may hold. A stored part of another kind belongs to a
  // form of the method that is no longer offered, and its union member would be misread.
  if (in.kind != p->value.kind) return Fail(accessor_, kErrUnhandledKind, 2065);
  if (in.kind > kCvDPNtfyMaxParameterKind) return Fail(accessor_, kErrNoExactText, 2171);
  CvDPNtfyParameter copy{};
  copy.kind = in.kind;
  auto bytes = [this](const uint8_t* src, uint32_t n, uint8_t** dst, uint32_t line) {
    if (n == 0 || src == nullptr) return 0;
    *dst = static_cast<uint8_t*>(HeyMallocChecked(n));
    if (*dst == nullptr) return Fail(accessor_, kErrMemory, line);
    std::memcpy(*dst, src, n);
    return 0;
  };
  int32_t rc = 0;
  if (in.kind <= 7) {
    copy.text.word = in.text.word;
    copy.text.count = in.text.count;
    if (in.text.count != 0 && in.text.chars != nullptr) {
      // Kept with a terminator, so the text can be handed on as a string.
      copy.text.chars =
          static_cast<char16_t*>(HeyMallocChecked((size_t{in.text.count} + 1) * 2));
      if (copy.text.chars == nullptr) return Fail(accessor_, kErrMemory, 2092);
      std::memcpy(copy.text.chars, in.text.chars, size_t{in.text.count} * 2);
      // `count` leaves the terminator out: five units take 12 bytes, and the zero goes to position
      // 5.
      copy.text.chars[in.text.count] = 0;
    }
  } else if (in.kind == 13 || in.kind == 14) {
    std::memcpy(copy.numbers, in.numbers, sizeof copy.numbers);
  } else if (in.kind == 15) {
    copy.wordOctets.word = in.wordOctets.word;
    copy.wordOctets.count = in.wordOctets.count;
    rc = bytes(in.wordOctets.bytes, in.wordOctets.count, &copy.wordOctets.bytes, 2154);
  } else {
    copy.octets.count = in.octets.count;
    rc = bytes(in.octets.bytes, in.octets.count, &copy.octets.bytes, 2120);
  }
  if (rc != 0) return rc;
  FreeParameterValue(&p->value);
  p->value = copy;
  return 0;
}

int32_t NotiProfileList::ReadEventHandlingProfile(CvDPRef_T profile) {
  CvDPNameOrOid* method = nullptr;
  int32_t rc = CvDPNtfyGetProfileMethod(accessor_, profile, &method);
  if (rc != 0) return rc;
  NotiMethod* m = Get(method);
  // Only the lookup needed the method identifier. `m` is the list's own entry and does not depend
  // on it.
  CvDPLibFree(accessor_, method);
  if (m == nullptr) return NotFound(__LINE__);
  ReadContext read{this, m};
  rc = CvDPNtfyListEventSelections(accessor_, profile, &NotiListing::Selection, &read);
  if (rc == 0) rc = CvDPNtfyListDeliveryAddress(accessor_, profile, &NotiListing::Address, &read);
  if (rc != 0) return rc;
  // A lost part outranks a skipped one: it returns its own code with its own record, while parts
  // that merely no longer fit the service give -1 after everything else has been read.
  if (read.broken != 0) {
    read.brokenRecord->PutBack();
    return read.broken;
  }
  return read.failed ? -1 : 0;
}

// --- Writing profiles --------------------------------------------------------------------

int32_t NotiProfileList::ModifyUserProfile() {
  if (userName_ == nullptr) return Fail(accessor_, kErrArgument, 396);
  newProfile_ = 0;
  int32_t rc = 0;
  // When the stored profiles do not count as read, those with known ids are removed first. The
  // slots are empty afterwards, so the loop below adds every profile anew.
  if (!stored_ && (rc = RemoveUserProfile()) != 0) return rc;
  for (HeyListItem* item = methods_.GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (item->kind != HeyItemNotiMethod || m == nullptr) continue;
    uint32_t* known = nullptr;
    if ((rc = FindProfileId(&m->method, &known)) != 0) return rc;
    // Nothing stored and nothing selected needs no profile. A method with a stored profile goes on
    // even when nothing is selected any more, so that the service gets the emptied selection and
    // the old events do not stay in force.
    if (known == nullptr && GetEventObjectCount(m) == 0) continue;
    CvDPRef_T profile = nullptr;
    if ((rc = BuildProfile(*m, known ? *known : newProfile_, &profile)) != 0) return rc;
    rc = known != nullptr ? CvDPNtfyModifyProfile(accessor_, profile) : AddProfile(*m, profile);
    CvDPNtfyReleaseProfileRef(accessor_, &profile);
    if (rc != 0) return rc;
  }
  stored_ = 1;
  return 0;
}

// The slot and the memory for the id are obtained before the service is called. If they came after
// it, a shortage of memory could leave a profile stored whose id is unknown, and the next write
// would add a second one.
int32_t NotiProfileList::AddProfile(const NotiMethod& method, CvDPRef_T profile) {
  HeyListItem* slot = nullptr;
  if (profileIds_.Find(&method.method, &slot, HeyItemProfileId) != 0) return -1;
  auto* kept = static_cast<uint32_t*>(slot->payload);
  auto* fresh = kept == nullptr ? static_cast<uint32_t*>(MyMalloc(sizeof(uint32_t))) : nullptr;
  if (kept == nullptr && fresh == nullptr) return Fail(accessor_, kErrMemory, 1814);
  uint32_t id = 0;
  if (int32_t rc = CvDPNtfyAddProfile(accessor_, profile, &id)) {
    MyFree(fresh);
    return rc;
  }
  if (fresh != nullptr) slot->payload = kept = fresh;
  *kept = id;
  return 0;
}

// Removes the profiles whose ids are in the slots. Each id is dropped as soon as its profile is
// gone, so after a failure a second call goes on with the remaining ones.
int32_t NotiProfileList::RemoveUserProfile() {
  if (userName_ == nullptr) return Fail(accessor_, kErrArgument, 471);
  for (HeyListItem* item = profileIds_.GetFirst(); item != nullptr; item = item->next) {
    if (item->payload == nullptr) continue;
    CvDPRef_T profile = nullptr;
    int32_t rc = CvDPNtfyCreateProfileRefBOP(accessor_, printer_,
                                             *static_cast<uint32_t*>(item->payload), &profile);
    if (rc == 0) rc = CvDPNtfyRemoveProfile(accessor_, profile);
    if (profile != nullptr) CvDPNtfyReleaseProfileRef(accessor_, &profile);
    if (rc != 0) return rc;
    MyFree(item->payload);
    item->payload = nullptr;
  }
  // Starts over with one empty slot for each method, which AddProfile needs in order to keep new
  // ids.
  CleanProfileIdList();
  return GetProfileIdList();
}

// --- Attribute sets ----------------------------------------------------------------------

int32_t NotiProfileList::ProfileListToASRef(CvDPASRef_T set) {
  bool added = false;
  for (HeyListItem* item = methods_.GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (item->kind != HeyItemNotiMethod || m == nullptr || GetEventObjectCount(m) == 0) continue;
    CvDPRef_T profile = nullptr;
    int32_t rc = BuildProfile(*m, newProfile_, &profile);
    if (rc == 0 && !added) {
      rc = CvDPASAddAttribute(accessor_, set, &kProfilesAttribute, kCvDPASOpSetValues);
      added = rc == 0;
    }
    if (rc == 0) {
      CvDPAttributeValue value{};
      value.type = kCvDPTypeProfile;
      value.ref = profile;
      rc = CvDPASAddAttrValue(accessor_, set, &kProfilesAttribute, &value);
    }
    if (profile != nullptr) CvDPNtfyReleaseProfileRef(accessor_, &profile);
    if (rc != 0) return rc;
  }
  return 0;
}

int32_t NotiListing::Value(AccessorRef_T accessor, void* context, uint32_t index,
                           uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  const auto* value = static_cast<const CvDPAttributeValue*>(item);
  // Values of other types are passed over without an error. No profile id is kept here, unlike in
  // the listing of a user's profiles.
  if (value->type != kCvDPTypeProfile) return 0;
  auto* read = static_cast<ProfilesRead*>(context);
  NoteBroken(accessor, read->list->ReadEventHandlingProfile(value->ref), &read->broken,
             &read->brokenRecord);
  return 0;
}

// Sets the selections and addresses from the profiles in an attribute set, adding to what is
// already selected.
int32_t NotiProfileList::ASRefToProfileList(CvDPASRef_T set) {
  stored_ = 1;
  if (!supported_) return Fail(accessor_, kErrNoNotification, 275);
  ProfilesRead read{this};
  int32_t rc = CvDPASListAttrValues(accessor_, set, &kProfilesAttribute, &NotiListing::Value, &read);
  // A set that has no value for the attribute simply holds no profiles, so this is a success with
  // nothing read.
  if (rc != 0 && accessor_->errorWord == kErrNoValue) return 0;
  if (rc == 0 && read.broken != 0) {
    read.brokenRecord->PutBack();
    rc = read.broken;
  }
  return rc;
}

// --- The log-file method -----------------------------------------------------------------

namespace {

// Where a log-file method's parameters put the file: server and volume names and the path
// on the volume (local text, as the user entered it).
enum class LogPart { Ok, NoParameters, NoPath, VolumeLookup, NoVolume };

// The path is as entered, with either kind of slash. pathGiven stays false when the parameter was
// empty, which lets GrantFileRights fall back to the root of the volume.
struct LogFile {
  std::string server;
  std::string volume;
  std::string path;
  bool pathGiven = false;
};

// Takes the method's last two prompts apart and changes nothing in the method. The result names
// the part that was unusable, so CheckLogFile can record a separate line for each case. `out` is
// complete only with LogPart::Ok.
LogPart FindLogFile(AccessorRef_T accessor, const NotiMethod& m, LogFile* out) {
  if (m.parameters == nullptr || m.parameters->GetItemCount(HeyItemParameter) < 2) {
    return LogPart::NoParameters;
  }
  // The first item is the method's last prompt (the path), the second the one before it.
  auto* file = static_cast<NotiParameter*>(m.parameters->GetItem(0, HeyItemParameter)->payload);
  auto* volume =
      static_cast<NotiParameter*>(m.parameters->GetItem(1, HeyItemParameter)->payload);
  // The path is a text, or the bytes of a path parameter (kind 11) as the dialogs store it.
  if (file == nullptr || (file->value.kind > 7 && file->value.kind != 11)) return LogPart::NoPath;
  if (volume == nullptr || volume->value.kind > 7 || volume->value.text.chars == nullptr ||
      volume->value.text.count == 0 ||
      (volume->value.text.word != 1 && volume->value.text.word != 2)) {
    return LogPart::NoVolume;
  }
  char* text = nullptr;
  if (file->value.kind == 11) {
    if (file->value.octets.bytes != nullptr && file->value.octets.count != 0) {
      out->path.assign(reinterpret_cast<const char*>(file->value.octets.bytes), file->value.octets.count);
      // Cuts the bytes at the first zero. Without one, find gives npos, the largest size there is,
      // and the minimum keeps the whole text.
      out->path.resize(std::min(out->path.size(), out->path.find('\0')));
      out->pathGiven = !out->path.empty();
    }
  } else if (file->value.text.chars != nullptr && file->value.text.count != 0) {
    if (HeyUnicodeToLocalN(accessor, file->value.text.chars,
                           static_cast<int32_t>(file->value.text.count), &text) != 0) {
      return LogPart::NoPath;
    }
    out->path = text;
    out->pathGiven = true;
    MyFree(text);
    text = nullptr;
  }
  // In form 2 the text does not spell out the server and volume; they are looked up from it. A
  // lookup that fails is told apart from one that succeeds but leaves a name out.
  if (volume->value.text.word == 2) {
    char* server = nullptr;
    char* vol = nullptr;
    int32_t rc = HeyGetServerAndVol(accessor, volume->value.text.chars, nullptr, &server, &vol);
    if (rc == 0 && server != nullptr && vol != nullptr) {
      out->server = server;
      out->volume = vol;
    }
    MyFree(server);
    MyFree(vol);
    if (rc != 0) return LogPart::VolumeLookup;
    if (out->server.empty() || out->volume.empty()) return LogPart::NoVolume;
    return LogPart::Ok;
  }
  // Form 1 carries the server and volume as one text: "SERVER\VOLUME" or "SERVER/VOLUME".
  if (HeyUnicodeToLocalN(accessor, volume->value.text.chars,
                         static_cast<int32_t>(volume->value.text.count), &text) != 0) {
    return LogPart::NoVolume;
  }
  std::string whole = text;
  MyFree(text);
  size_t cut = whole.find_first_of("\\/");
  // Both sides of the separator must have text. "SRV\VOL" is cut at 3 into "SRV" and "VOL"; "\VOL"
  // is cut at 0 and "SRV\" has nothing after the cut, so both are refused.
  if (cut == std::string::npos || cut == 0 || cut + 1 >= whole.size()) return LogPart::NoVolume;
  out->server = whole.substr(0, cut);
  out->volume = whole.substr(cut + 1);
  return LogPart::Ok;
}

// Whether a path the user entered stays within its volume: no ".." part, and no server or
// volume names of its own.
bool StaysOnVolume(const std::string& path) {
  // A colon would bring in a volume name of its own, as in "VOL:dir".
  if (path.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    // Whole parts are compared: "logs/../x" is refused, while "logs/..old" passes because its
    // second part is longer than "..".
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// The open connection GrantFileRights works on; closed (and its license given back when
// this call took it) on every path.
struct OpenConnection {
  // Stays at kCvCCNoConnection until the open call succeeds, so the destructor has nothing to do
  // after an earlier return. The license is given back before closing, while the handle is still
  // open.
  CvCCConnHandle_T handle = kCvCCNoConnection;
  bool licensed = false;
  ~OpenConnection() {
    if (handle == kCvCCNoConnection) return;
    if (licensed) CvCCUnlicenseConn(handle);
    CvCCCloseConn(handle);
  }
};

// The key points at the caller's OID and does not copy it, so the OID must live as long as the key
// is used. Both callers therefore keep a local copy beside it.
CvDPNameOrOid LogFileKey(CvDPOid* oid) {
  CvDPNameOrOid key{};
  key.kind = kCvDPNameOrOidOid;
  key.oid = {oid->length + 2u, oid};
  return key;
}

}  // namespace

// Makes the folders that lead to the log file and enters the printer's broker as a trustee of the
// last one. The broker's name comes from the directory and has to be mapped to an id on the
// connection to the file's server. Folders made before a failure stay.
int32_t NotiProfileList::GrantFileRights() {
  CvDPOid oid = kLogFileMethod;
  CvDPNameOrOid key = LogFileKey(&oid);
  NotiMethod* m = Get(&key);
  LogFile log;
  if (m == nullptr || FindLogFile(accessor_, *m, &log) != LogPart::Ok) return -1;
  // With "/" the folder part below comes out empty, so the rights are given on the volume itself,
  // as in "VOL:".
  if (!log.pathGiven) log.path = "/";
  // Folders are made from the user's text: nothing may climb out of the volume.
  if (!StaysOnVolume(log.path)) return Fail(accessor_, kErrLogPath, __LINE__);

  CvDSContext_T context = kCvDSNoContext;
  int32_t rc = CvDPNSrvGetNativeLodeContext(accessor_, &context);
  if (rc != 0) return rc;
  CvDPRef_T broker = nullptr;
  if ((rc = HeyCreateOtherRefBasedOnPrtRef(accessor_, printer_, kHeyRefBroker, &broker)) != 0) {
    return rc;
  }
  alignas(CvDPFullName) unsigned char buffer[kCvDPFullNameBufferSize] = {};
  auto* fullName = reinterpret_cast<CvDPFullName*>(buffer);
  rc = CvDPBrkGetFQN(accessor_, broker, fullName, sizeof buffer);
  // The name is copied and the broker reference destroyed before the result is tested, so the
  // failing path releases it too.
  std::u16string brokerName = rc == 0 && fullName->name ? fullName->name : u"";
  CvDPBrkDestroyRef(accessor_, &broker);
  if (rc != 0) return rc;

  // Everything after the last separator is the file name and gets no folder: "\logs\prn\out.txt"
  // leaves "\logs\prn".
  size_t cut = log.path.find_last_of("\\/");
  std::string directory = cut == std::string::npos ? std::string() : log.path.substr(0, cut);
  std::string serverPath = "\\\\" + log.server + "\\" + log.volume;
  for (size_t start = 0; start < directory.size();) {
    size_t end = directory.find_first_of("\\/", start);
    if (end == std::string::npos) end = directory.size();
    // Empty parts, from a leading or doubled separator, are skipped. For "\logs\prn" the loop
    // makes "\\SRV\VOL\logs" first and then "\\SRV\VOL\logs\prn", since a folder needs its parent.
    if (end > start) {
      serverPath += "\\" + directory.substr(start, end - start);
      CvCreateFolder(serverPath.c_str());  // a level that exists already is fine
    }
    start = end + 1;
  }

  OpenConnection conn;
  rc = CvCCOpenConnByName(context, log.server.c_str(), kCvCCNameFormatServer,
                          kCvCCOpenUnlicensed, 0, &conn.handle);
  if (rc != 0) return HeyRecordErrorDetail(accessor_, kErrDirectory, rc, 709, kModule);
  if ((rc = CvDSAuthenticateConn(context, conn.handle)) != 0) {
    return HeyRecordErrorDetail(accessor_, kErrDirectory, rc, 722, kModule);
  }
  rc = CvCCLicenseConn(conn.handle);
  // A connection that is licensed already will do as well, but then the license is not this call's
  // to give back, so `licensed` is set only for a result of 0.
  if (rc != 0 && rc != kCvCCAlreadyLicensed) {
    return HeyRecordErrorDetail(accessor_, kErrDirectory, rc, 734, kModule);
  }
  conn.licensed = rc == 0;
  uint32_t brokerId = 0;
  if ((rc = CvDSMapNameToID(context, brokerName.c_str(), &brokerId)) != 0) {
    return HeyRecordErrorDetail(accessor_, kErrDirectory, rc, 755, kModule);
  }
  // The trustee path is written with backslashes only, whichever slash the user typed.
  for (char& c : directory) {
    if (c == '/') c = '\\';
  }
  std::string upper(directory.size() * 3 + 1, '\0');
  vesk::locale::ConversionResult up = vesk::locale::ToUpperLocal(
      directory.c_str(), -1, upper.data(), static_cast<int32_t>(upper.size()));
  upper.resize(up.status == vesk::locale::ConversionStatus::Ok ? up.written : 0);
  // When the text cannot be converted, the folder is used as it was typed. On success "\logs\prn"
  // on volume VOL becomes "VOL:\LOGS\PRN".
  if (up.status != vesk::locale::ConversionStatus::Ok) upper = directory;
  std::string volumePath = log.volume + ":" + upper;
  if ((rc = CvAddTrustee(conn.handle, volumePath.c_str(), brokerId, 251)) != 0) {
    return HeyRecordErrorDetail(accessor_, kErrDirectory, rc, 774, kModule);
  }
  return 0;
}

// Checks the log-file method before its profile is relied on: grants the rights, then has the file
// opened at its full path. Returns 0 at once when the method is not offered or has no event
// selected, because no log would be written.
int32_t NotiProfileList::CheckLogFile() {
  CvDPOid oid = kLogFileMethod;
  CvDPNameOrOid key = LogFileKey(&oid);
  NotiMethod* m = nullptr;
  HeyListItem* item = nullptr;
  if (supported_) {
    // Only a method the service does not offer means there is nothing to check; a lookup
    // the library refused is a failure.
    if (int32_t rc = methods_.Find(&key, &item, HeyItemNotiMethod)) {
      if (accessor_->errorWord != kErrNotFound) return rc;
    } else {
      m = static_cast<NotiMethod*>(item->payload);
    }
  }
  if (m == nullptr || GetEventObjectCount(m) == 0) return 0;
  // GrantFileRights can fail with or without a record of its own; either way the caller gets
  // kErrLogPath. It also makes the folders, so it has to come before the file is opened.
  if (GrantFileRights() != 0) return Fail(accessor_, kErrLogPath, 942);
  LogFile log;
  // GrantFileRights keeps the parts it found to itself, so they are worked out again for the file
  // name.
  switch (FindLogFile(accessor_, *m, &log)) {
    case LogPart::Ok: break;
    case LogPart::NoParameters: return Fail(accessor_, kErrLogPath, 840);
    case LogPart::NoPath: return Fail(accessor_, kErrLogPath, 850);
    case LogPart::VolumeLookup: return Fail(accessor_, kErrLogPath, 882);
    case LogPart::NoVolume: return Fail(accessor_, kErrLogPath, 889);
  }
  if (!StaysOnVolume(log.path)) return Fail(accessor_, kErrLogPath, __LINE__);
  std::string file = "\\\\" + log.server + "\\" + log.volume;
  // A path typed without a leading backslash still needs one after the volume: "logs\a.txt"
  // becomes "\\SRV\VOL\logs\a.txt".
  if (!log.path.starts_with('\\')) file += "\\";
  file += log.path;
  if (CvCreateFile(file.c_str(), kCvCCOpenAlways) != 0) return Fail(accessor_, kErrLogPath, 926);
  return 0;
}

// Stores text typed for the prompt at `position`, as bytes for kinds 8 to 12 and 17 and as UTF-16
// for kinds 0 to 7; other kinds are refused. `word` is used only for the text kinds. The old value
// is freed after the new one is ready, so a failure keeps it.
int32_t NotiProfileList::SetParameterText(const CvDPNameOrOid* method, uint32_t position,
                                          uint32_t word, const char* text) {
  NotiMethod* m = Get(method);
  HeyListItem* item = m && m->parameters ? ParameterAt(m->parameters, position) : nullptr;
  auto* p = item ? static_cast<NotiParameter*>(item->payload) : nullptr;
  if (p == nullptr || text == nullptr) return Fail(accessor_, kErrArgument, __LINE__);
  const uint32_t kind = p->value.kind;
  if ((kind >= 8 && kind <= 12) || kind == 17) {
    // A typed address part is kept as its bytes.
    const size_t n = std::strlen(text);
    // The size is cast to 16 bits for MyMalloc, so 65536 would turn into 0 and the copy would run
    // past the block. Empty text still gets a block of one byte.
    if (n > 0xFFFF) return Fail(accessor_, kErrArgument, __LINE__);
    auto* bytes = static_cast<uint8_t*>(MyMalloc(static_cast<uint16_t>(n == 0 ? 1 : n)));
    if (bytes == nullptr) return Fail(accessor_, 0x30A0001, __LINE__);
    std::memcpy(bytes, text, n);
    FreeParameterValue(&p->value);
    // No terminator is stored, so readers must go by the count, as FindLogFile does for a path of
    // kind 11.
    p->value.octets.count = static_cast<uint32_t>(n);
    p->value.octets.bytes = bytes;
    return 0;
  }
  if (kind > 7) return Fail(accessor_, kErrUnhandledKind, __LINE__);
  char16_t* chars = nullptr;
  if (int32_t rc = HeyLocalToUnicode(accessor_, &chars, text, kHeyConvertAsIs)) return rc;
  FreeParameterValue(&p->value);
  p->value.text.word = word;
  p->value.text.chars = chars;
  // The count is in UTF-16 units without the terminator, the same measure that ReadAddress keeps.
  p->value.text.count = static_cast<uint32_t>(std::char_traits<char16_t>::length(chars));
  return 0;
}

/*
 * Manages the notification side of printing: the delivery methods a broker offers and the profiles
 * that say who is told of which printer events. A profile is built as a draft behind a session
 * reference, filled with event selections and an address, and then added to its printer or used to
 * modify a stored profile. Program profiles follow the same path but stay in the process with a
 * callback and are not saved. Changes to the world are made in place, saved, and undone when the
 * save fails. Listings copy what they show before the first callback runs.
 */
#include "printsvc/CvDPNtfy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AttributeSet.h"
#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "KnownIdentifiers.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "OidSet.h"
#include "ProgramProfiles.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "ipp/IppMirror.h"
#include "ValueOps.h"
#include "WorldValues.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// The profile behind a live profile reference, with its printer; null when it is gone.
vesk::NotificationProfile* ProfileOf(const CvDPRef& ref, vesk::World& world,
                                     vesk::Printer** printerOut = nullptr) {
  vesk::Printer* printer = world.FindPrinter(ref.name);
  if (printer == nullptr) return nullptr;
  // Set as soon as the printer is found, so it can be non-null although the profile is not there
  // and null is returned.
  if (printerOut != nullptr) *printerOut = printer;
  for (vesk::NotificationProfile& p : printer->profiles) {
    if (p.id == ref.id) return &p;
  }
  return nullptr;
}

// Checks that the handle is known, is a profile reference and was made for the current world. It
// does not check that the profile still exists, and it accepts drafts as well as stored profiles,
// so callers go on to ProfileOf, ContentsOf or DraftOf.
CvDPRef* LiveProfileRef(AccessorRef_T accessor, CvDPRef_T ref, CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  // Without a session the code is returned as it is, with no failure recorded on the accessor.
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPRef* live = session->Refs().Find(ref);
  if (live == nullptr || live->kind != kCvDPRefProfile ||
      live->generation != vesk::WorldGeneration()) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  return live;
}

bool Selected(const vesk::NotificationProfile& profile, const CvDPProfileSelection* selection) {
  if (selection == nullptr || selection->select == kCvDPProfileSelectAll) return true;
  // Any owner form other than a name selects the profiles that have no owner.
  if (selection->ownerForm != kCvDPProfileOwnerName) return profile.owner.empty();
  // Names are compared by key. An empty owner name matches nothing, which keeps it from selecting
  // the ownerless profiles by accident.
  std::u16string key = NameKey(TextView(selection->owner));
  return !key.empty() && NameKey(Utf16FromUtf8(profile.owner)) == key;
}

// What a listing hands out for one profile; the texts live as long as the entry.
struct ListedProfile {
  std::string printer;
  uint32_t id = 0;
  std::u16string methodName;
  CvDPOid methodOid{};
  bool methodIsOid = false;
  std::u16string owner;
  // Filled when the listing reaches this entry; its pointers lead into the fields above, so the
  // entry must stay in place until the listing ends.
  CvDPProfileListItem item{};
};

}  // namespace

CvDPStatus CvDPNtfyCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                      CvDPRef_T* out) {
  return CreateBrokerServiceRef(accessor, "CvDPNtfyCreateRefBasedOnFQN", kCvDPRefNotification,
                                name, out);
}

CvDPStatus CvDPNtfyReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPNtfyReleaseRef", kCvDPRefNotification, ref);
}

CvDPStatus CvDPNtfyDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPNtfyDestroyRef", kCvDPRefNotification, ref);
}

// Takes either of two kinds of reference. A printer reference lists that printer's profiles, and a
// notification reference lists those of all printers assigned to the answering broker.
CvDPStatus CvDPNtfyListProfiles(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPProfileSelection* selection,
                                CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyListProfiles",
             Cat(RefArg(ref), " select=", Num(selection ? selection->select : 0),
                 selection ? Cat(" ", TextArg(&selection->owner)) : std::string()));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  // This lookup only picks the branch. A null or unknown handle goes to the broker branch, where
  // the check of the notification reference produces the status.
  CvDPRef* given = session->Refs().Find(ref);
  CvDPStatus status = 0;
  std::vector<const vesk::Printer*> printers;
  if (given != nullptr && given->kind == kCvDPRefPrinter) {
    CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
    if (live == nullptr) return status;
    const vesk::Printer* printer = world->FindPrinter(live->name);
    if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
    // An available notification service is required here because the printer was named directly;
    // the broker branch relies on the broker answering instead.
    if (!printer->notificationAvailable) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
    printers.push_back(printer);
  } else {
    vesk::Broker* broker =
        AnsweringBrokerService(accessor, kCvDPRefNotification, ref, *world, &status);
    if (broker == nullptr) return status;
    for (const vesk::Printer& p : world->printers) {
      if (vesk::NamesEqual(p.broker, broker->name)) printers.push_back(&p);
    }
  }
  // A snapshot: the callback may remove profiles while the listing runs.
  std::vector<std::unique_ptr<ListedProfile>> listed;
  for (const vesk::Printer* printer : printers) {
    for (const vesk::NotificationProfile& p : printer->profiles) {
      if (!Selected(p, selection)) continue;
      auto entry = std::make_unique<ListedProfile>();
      entry->printer = printer->name;
      entry->id = p.id;
      entry->owner = Utf16FromUtf8(p.owner);
      // The stored method is one text for both forms. If it parses as a dotted OID it is handed
      // out as an OID, otherwise as a name.
      if (std::optional<CvDPOid> oid = ParseDotted(p.method)) {
        entry->methodOid = *oid;
        entry->methodIsOid = true;
      }
      entry->methodName = Utf16FromUtf8(p.method);
      listed.push_back(std::move(entry));
    }
  }
  // Collects the references made for the callbacks, so that the ones handed out, and no others,
  // are released at the end, also when the callback stops early.
  std::vector<CvDPRef_T> made;
  CvDPStatus result = RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        ListedProfile& e = *listed[i];
        // Carries a printer name and an id but no data, which marks it as a reference to a stored
        // profile and not to a draft.
        CvDPRef proto;
        proto.kind = kCvDPRefProfile;
        proto.name = e.printer;
        proto.id = e.id;
        proto.generation = vesk::WorldGeneration();
        CvDPRef_T profileRef = NewRef(*session, std::move(proto));
        made.push_back(profileRef);
        e.item.profileId = e.id;
        e.item.profile = profileRef;
        if (e.methodIsOid) {
          e.item.method.kind = kCvDPNameOrOidOid;
          // Points at the OID inside the entry; the size is the OID's length plus two.
          e.item.method.oid = {e.methodOid.length + 2u, &e.methodOid};
        } else {
          e.item.method.kind = kCvDPNameOrOidName;
          // Size in bytes with the terminator: a name of 4 units gives (4 + 1) * 2 = 10.
          e.item.method.name = {static_cast<uint32_t>((e.methodName.size() + 1) * 2),
                                e.methodName.data()};
        }
        // A profile without an owner gets a null pointer and size 0, so a caller can tell it from
        // a text that is merely short.
        e.item.owner = e.owner.empty()
                           ? CvDPText{0, nullptr}
                           : CvDPText{static_cast<uint32_t>((e.owner.size() + 1) * 2),
                                      e.owner.data()};
        return &e.item;
      },
      callback, context);
  // The handles in the items are valid during the listing only; this ends them whatever the result
  // was.
  for (CvDPRef_T r : made) ReleaseRef(*session, r);
  return result;
}

// Makes a reference to an existing profile from its printer and id. The id has to be found either
// in the world or among this process's program profiles, since both kinds are addressed the same
// way.
CvDPStatus CvDPNtfyCreateProfileRefBOP(AccessorRef_T accessor, CvDPRef_T printer,
                                       uint32_t profileId, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNtfyCreateProfileRefBOP",
             Cat(RefArg(printer), " id=", Num(profileId)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Built before the check because ProfileOf looks a profile up by the name and id of a reference.
  CvDPRef proto;
  proto.kind = kCvDPRefProfile;
  proto.name = live->name;
  proto.id = profileId;
  proto.generation = vesk::WorldGeneration();
  if (ProfileOf(proto, *vesk::CurrentWorld()) == nullptr &&
      !ProgramProfileExists(proto.name, profileId)) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPNtfyReleaseProfileRef(AccessorRef_T accessor, CvDPRef_T* profile) {
  return ReleaseServiceRef(accessor, "CvDPNtfyReleaseProfileRef", kCvDPRefProfile, profile);
}

// The id is read from the reference and the profile is not looked up. For a draft, the program
// form of CvDPNtfyAddProfile writes the id into the reference, while the world form returns it
// through its own argument and leaves the reference as it was.
CvDPStatus CvDPNtfyGetProfileId(AccessorRef_T accessor, CvDPRef_T profile, uint32_t* id) {
  CVDP_ENTER(accessor, "CvDPNtfyGetProfileId", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  if (id == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *id = live->id;
  return 0;
}

// Looks in the world first and then among the program profiles. The reference itself is not
// released, so the caller still has to do that.
CvDPStatus CvDPNtfyRemoveProfile(AccessorRef_T accessor, CvDPRef_T profile) {
  CVDP_ENTER(accessor, "CvDPNtfyRemoveProfile", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* printer = nullptr;
  if (ProfileOf(*live, *world, &printer) == nullptr) {
    // A program profile lives in this process, not in the world.
    if (live->id != 0 && RemoveProgramProfile(live->name, live->id)) return 0;
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  if (!printer->notificationAvailable) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  // The whole list is copied, so a failed save puts the profile back in its old position.
  std::vector<vesk::NotificationProfile> before = printer->profiles;
  std::erase_if(printer->profiles,
                [&](const vesk::NotificationProfile& p) { return p.id == live->id; });
  if (uint32_t word = SaveWorldChanges()) {
    printer->profiles = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

namespace {

// Whether `method` identifies the world's delivery method `m`: an OID by its dotted key,
// a name by its key without regard to case.
bool Identifies(const CvDPNameOrOid& method, const vesk::DeliveryMethod& m) {
  // The form has to agree as well as the text: an OID never matches a method stored under a name,
  // even if that name is spelled like the dotted OID.
  if (method.kind == kCvDPNameOrOidOid) {
    return m.form == 1 && method.oid.oid != nullptr && ToDotted(*method.oid.oid) == m.key;
  }
  if (method.kind == kCvDPNameOrOidName) {
    return m.form != 1 && NamesEqual16(TextView(method.name), Utf16FromUtf8(m.key));
  }
  return false;
}

// Skips methods that are known but not listed, so a removed method is reported as not found
// although its record is still in the broker. The pointer leads into the broker's vector and must
// not be used after that vector grows or is replaced.
vesk::DeliveryMethod* OfferedMethod(vesk::Broker& broker, const CvDPNameOrOid& method) {
  for (vesk::DeliveryMethod& m : broker.notification.methods) {
    if (m.listed && Identifies(method, m)) return &m;
  }
  return nullptr;
}

// Has to pass before Identifies or MethodKey is relied on, because MethodKey follows the OID
// pointer without a test. An empty name is accepted as long as its text pointer is set.
bool ValidMethodArg(const CvDPNameOrOid* method) {
  if (method == nullptr) return false;
  if (method->kind == kCvDPNameOrOidOid) return method->oid.oid != nullptr;
  return method->kind == kCvDPNameOrOidName && method->name.text != nullptr;
}

// One method's identifier and texts, as the listing and the information block hand them out.
struct MethodTexts {
  CvDPOid oid{};
  std::u16string key;
  std::u16string name;
  std::u16string second;
  bool isOid = false;

  explicit MethodTexts(const vesk::DeliveryMethod& m)
      : key(Utf16FromUtf8(m.key)), name(Utf16FromUtf8(m.name)), second(Utf16FromUtf8(m.secondText)) {
    // Both tests matter: a key that looks like an OID in a method of another form stays a name,
    // and a form 1 key that does not parse is handed out as a name too.
    if (m.form == 1) {
      if (std::optional<CvDPOid> parsed = ParseDotted(m.key)) {
        oid = *parsed;
        isOid = true;
      }
    }
  }
};

// The result points into the string, so the string must stay alive, unmoved and unchanged while
// the text is in use. The size is in bytes with the terminator: 3 units give 8, and an empty
// string gives 2.
CvDPText TextOf(std::u16string& s) {
  return {static_cast<uint32_t>((s.size() + 1) * 2), s.data()};
}

// Runs in the trace line at the start of a call, before the argument is checked, so it has to cope
// with a null method, an OID without a pointer and an unknown kind.
std::string MethodArg(const CvDPNameOrOid* method) {
  if (method == nullptr) return "null";
  if (method->kind == kCvDPNameOrOidOid && method->oid.oid != nullptr) {
    return ToDotted(*method->oid.oid);
  }
  if (method->kind == kCvDPNameOrOidName) return TextArg(&method->name);
  return "?";
}

// The answering broker of a notification reference, or null with *status set.
vesk::Broker* NotificationBroker(AccessorRef_T accessor, CvDPRef_T ref, vesk::World& world,
                                 CvDPStatus* status) {
  return AnsweringBrokerService(accessor, kCvDPRefNotification, ref, world, status);
}

}  // namespace

// Copies the listed methods first, so the callback may add or remove methods without disturbing
// the walk. The OIDs and texts it receives belong to those copies and end with the call.
CvDPStatus CvDPNtfyListMethods(AccessorRef_T accessor, CvDPRef_T ref, int32_t language,
                               CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyListMethods", Cat(RefArg(ref), " language=", Num(language)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = NotificationBroker(accessor, ref, *world, &status);
  if (broker == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  struct Listed {
    MethodTexts texts;
    CvDPNtfyMethodInfo info{};
  };
  std::vector<std::unique_ptr<Listed>> listed;
  for (const vesk::DeliveryMethod& m : broker->notification.methods) {
    if (m.listed) listed.push_back(std::make_unique<Listed>(Listed{MethodTexts(m), {}}));
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& e = *listed[i];
        // The pointers are set now and not when the entry was built, because the texts were moved
        // into the entry and a short string's characters move with it.
        if (e.texts.isOid) {
          e.info.method.kind = kCvDPNameOrOidOid;
          e.info.method.oid = {e.texts.oid.length + 2u, &e.texts.oid};
        } else {
          e.info.method.kind = kCvDPNameOrOidName;
          e.info.method.name = TextOf(e.texts.key);
        }
        e.info.name = TextOf(e.texts.name);
        e.info.secondText = TextOf(e.texts.second);
        return &e.info;
      },
      callback, context);
}

// Offers a method by its display name. A known method that is not listed is listed again with its
// stored key and texts, an unknown name becomes a new method, and one already listed is an error.
// On success the caller receives a payload record that identifies the method.
CvDPStatus CvDPNtfyAddMethod(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                             CvDPNameOrOid** method) {
  CVDP_ENTER(accessor, "CvDPNtfyAddMethod", Cat(RefArg(ref), " ", TextArg(name)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = NotificationBroker(accessor, ref, *world, &status);
  if (broker == nullptr) return status;
  if (name == nullptr || name->text == nullptr || TextView(*name).empty() || method == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::u16string wanted(TextView(*name));
  std::vector<vesk::DeliveryMethod>& methods = broker->notification.methods;
  // Kept for undoing either case, the changed flag or the added entry.
  std::vector<vesk::DeliveryMethod> before = methods;
  vesk::DeliveryMethod* found = nullptr;
  for (vesk::DeliveryMethod& m : methods) {
    if (NamesEqual16(Utf16FromUtf8(m.name), wanted)) found = &m;
  }
  if (found != nullptr && found->listed) return CVDP_FAIL(accessor, kCvDPErrMethodOffered);
  if (found == nullptr) {
    vesk::DeliveryMethod fresh;
    // A new method is identified by name, with the same text as key and display name;
    // OfferedMethod will then match it by name and not by OID.
    fresh.form = 2;
    fresh.key = Utf8FromUtf16(wanted);
    fresh.name = fresh.key;
    methods.push_back(std::move(fresh));
    // Taken after the push, since growing the vector may move its elements.
    found = &methods.back();
  }
  found->listed = true;
  // The identifier below points into these texts, so they have to live until the payload has been
  // copied.
  MethodTexts texts(*found);
  CvDPNameOrOid id{};
  if (texts.isOid) {
    id.kind = kCvDPNameOrOidOid;
    id.oid = {texts.oid.length + 2u, &texts.oid};
  } else {
    id.kind = kCvDPNameOrOidName;
    id.name = TextOf(texts.key);
  }
  // The record is completed before the save. Running out of memory is then found while the change
  // can still be taken back, and nothing after a successful save can fail.
  void* record = NewPayloadRecord(kCvDPTypeNameOrOid);
  uint32_t word = record == nullptr ? kCvDPErrNoMemory
                                    : CopyPayload(SessionOf(accessor), kCvDPTypeNameOrOid, &id,
                                                  record);
  // Skipped when the copy failed, so a half-finished addition does not reach storage.
  if (word == 0) word = SaveWorldChanges();
  if (word != 0) {
    if (record != nullptr) {
      // The contents are cleared before the record that holds them is freed; in the other order
      // the pointers to them would be gone.
      ClearPayload(SessionOf(accessor), kCvDPTypeNameOrOid, record);
      FreePayloadRecord(kCvDPTypeNameOrOid, record);
    }
    // This ends the use of the pointer to the found method, which led into the replaced vector.
    methods = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  *method = static_cast<CvDPNameOrOid*>(record);
  return 0;
}

CvDPStatus CvDPNtfyRemoveMethod(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPNameOrOid* method) {
  CVDP_ENTER(accessor, "CvDPNtfyRemoveMethod", Cat(RefArg(ref), " ", MethodArg(method)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = NotificationBroker(accessor, ref, *world, &status);
  if (broker == nullptr) return status;
  if (!ValidMethodArg(method)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::DeliveryMethod* m = OfferedMethod(*broker, *method);
  if (m == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  // The service keeps what it knows of the method, so that adding it again restores it.
  m->listed = false;
  if (uint32_t word = SaveWorldChanges()) {
    // Only the flag was changed, so setting it again is the whole undo and no copy of the list is
    // needed.
    m->listed = true;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

// The reference keeps the broker's name and the method's key instead of a pointer, so it stays
// harmless to hold while methods come and go; MethodOfInfo searches for both again on use.
CvDPStatus CvDPNtfyCreateMethodInfoRef(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPNameOrOid* method, int32_t language,
                                       CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNtfyCreateMethodInfoRef",
             Cat(RefArg(ref), " ", MethodArg(method), " language=", Num(language)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = NotificationBroker(accessor, ref, *world, &status);
  if (broker == nullptr) return status;
  if (!ValidMethodArg(method) || out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::DeliveryMethod* m = OfferedMethod(*broker, *method);
  if (m == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  CvDPRef proto;
  proto.kind = kCvDPRefMethodInfo;
  proto.objectType = kCvDPNSrvBroker;
  proto.name = broker->name;
  proto.generation = vesk::WorldGeneration();
  // MethodOfInfo casts this data back to a std::string, so the type stored here and the cast there
  // have to change together.
  proto.data = std::make_shared<std::string>(m->key);
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPNtfyReleaseMethodInfoRef(AccessorRef_T accessor, CvDPRef_T* info) {
  return ReleaseServiceRef(accessor, "CvDPNtfyReleaseMethodInfoRef", kCvDPRefMethodInfo, info);
}

namespace {

// The delivery method a method-information reference names, or null with *status holding
// the recorded failure: the broker is gone, or it no longer offers the method.
const vesk::DeliveryMethod* MethodOfInfo(AccessorRef_T accessor, const CvDPRef& live,
                                         const vesk::World& world, CvDPStatus* status) {
  const vesk::Broker* broker = world.FindBroker(live.name);
  if (broker == nullptr) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  // The cast relies on the reference kind, so callers must first have it checked as
  // kCvDPRefMethodInfo through LiveServiceRef.
  const std::string& key = *static_cast<const std::string*>(live.data.get());
  const vesk::DeliveryMethod* m = nullptr;
  for (const vesk::DeliveryMethod& candidate : broker->notification.methods) {
    // The listed flag is tested again because the method may have been removed since the reference
    // was made.
    if (candidate.listed && candidate.key == key) m = &candidate;
  }
  if (m == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  return m;
}

}  // namespace

// Hands the caller a copy that does not depend on the world or the session. The size is worked out
// first, then the texts are placed one after another behind the two records.
CvDPStatus CvDPNtfyGetDeliveryMethodInfo(AccessorRef_T accessor, CvDPRef_T info,
                                         CvDPNtfyMethodInfo** out) {
  CVDP_ENTER(accessor, "CvDPNtfyGetDeliveryMethodInfo", RefArg(info));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefMethodInfo, info, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::DeliveryMethod* m = MethodOfInfo(accessor, *live, *world, &status);
  if (m == nullptr) return status;
  MethodTexts texts(*m);
  // One block: the record, the OID record, then the three texts, so CvDPLibFree frees all.
  size_t keyUnits = texts.isOid ? 0 : texts.key.size() + 1;
  // Each text counts one extra unit for its terminator. A key and a name of 4 units with an empty
  // second text need 5 + 5 + 1 = 11 units, or 22 bytes; for an OID method the key takes none.
  size_t units = keyUnits + texts.name.size() + 1 + texts.second.size() + 1;
  // Space for the OID is reserved for named methods too, so the texts start at the same offset in
  // both cases.
  size_t head = sizeof(CvDPNtfyMethodInfo) + sizeof(CvDPOid);
  // Rounds up to an even offset for the 16-bit characters: 41 would become 42, and 42 stays.
  head += head % 2;
  // The zero fill supplies the terminators, which the copying below does not write.
  auto* block = static_cast<uint8_t*>(std::calloc(1, head + units * sizeof(char16_t)));
  if (block == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoMemory);
  auto* record = reinterpret_cast<CvDPNtfyMethodInfo*>(block);
  auto* oid = reinterpret_cast<CvDPOid*>(block + sizeof(CvDPNtfyMethodInfo));
  auto* chars = reinterpret_cast<char16_t*>(block + head);
  // Writes one text at the current position and moves the position past its terminator. Every text
  // placed has to be counted in the units above, or the copy would run past the block.
  auto place = [&chars](const std::u16string& s) {
    CvDPText t{static_cast<uint32_t>((s.size() + 1) * 2), chars};
    std::copy(s.begin(), s.end(), chars);
    chars += s.size() + 1;
    return t;
  };
  if (texts.isOid) {
    *oid = texts.oid;
    record->method.kind = kCvDPNameOrOidOid;
    // Refers to the copy inside the block and not to the local one, which ends with this function.
    record->method.oid = {oid->length + 2u, oid};
  } else {
    record->method.kind = kCvDPNameOrOidName;
    record->method.name = place(texts.key);
  }
  record->name = place(texts.name);
  record->secondText = place(texts.second);
  *out = record;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Events, prompts and building profiles.

namespace {

// What a reference made by CvDPNtfyCreateProfileRef holds until the profile is added: the
// profile as it will be stored (id 0) and the record's first word. Shared by duplicates
// (values of type 55), so a set's copy reads what the maker built.
struct ProfileDraft {
  vesk::NotificationProfile profile;
  // For CvDPNtfyModifyProfile this is the id of the stored profile to change: a draft with 12 here
  // modifies profile 12.
  uint32_t first = 0;
  std::shared_ptr<ProgramProfileData> program;  // set for a program profile
};

// A new profile reference holding `draft`, for the printer `printer`.
CvDPRef_T NewDraftRef(AccessorRef_T accessor, const std::string& printer,
                      std::shared_ptr<ProfileDraft> draft) {
  // No id is set, because the profile has none until it is added. The draft in the data is what
  // tells this reference from one to a stored profile.
  CvDPRef proto;
  proto.kind = kCvDPRefProfile;
  proto.name = printer;
  proto.generation = vesk::WorldGeneration();
  proto.data = std::move(draft);
  return NewRef(*SessionOf(accessor), std::move(proto));
}

// The cast relies on a rule kept throughout: data on a reference of kind kCvDPRefProfile is a
// ProfileDraft. A stored profile's reference has no data and gives null.
ProfileDraft* DraftOf(const CvDPRef& ref) {
  return ref.kind == kCvDPRefProfile ? static_cast<ProfileDraft*>(ref.data.get()) : nullptr;
}

// The contents of a live profile reference: its draft, or the stored profile it names.
const vesk::NotificationProfile* ContentsOf(const CvDPRef& ref, vesk::World& world) {
  // The draft comes first, so a draft keeps showing its own contents even after it has been added
  // to a printer.
  if (ProfileDraft* draft = DraftOf(ref)) return &draft->profile;
  return ProfileOf(ref, world);
}

// A draft behind `ref`, or null with the failure recorded (a stored profile cannot be
// built on).
ProfileDraft* LiveDraft(AccessorRef_T accessor, CvDPRef_T ref, CvDPStatus* status) {
  // The draft belongs to the reference, so the pointer returned is good only while the reference,
  // or a duplicate sharing its data, exists.
  CvDPRef* live = LiveProfileRef(accessor, ref, status);
  if (live == nullptr) return nullptr;
  ProfileDraft* draft = DraftOf(*live);
  if (draft == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadArgument);
  return draft;
}

// Gives the text form in which a profile stores its method, dotted for an OID. The method must
// have passed ValidMethodArg, since the OID pointer is followed at once.
std::string MethodKey(const CvDPNameOrOid& method) {
  if (method.kind == kCvDPNameOrOidOid) return ToDotted(*method.oid.oid);
  return Utf8FromText(method.name);
}

// Keeps the length within the fixed array, so that turning the OID into text does not read beyond
// its arcs. A zero length is refused as well.
bool ValidOidArg(const CvDPOid* oid) {
  return oid != nullptr && oid->length > 0 && oid->length <= sizeof oid->arcs;
}

// A parameter in the world's form; false for a kind above 17 or missing data.
bool StoreParameter(const CvDPNtfyParameter& in, vesk::DeliveryParameter* out) {
  // The kind decides which member of the input is read. Output may be partly written when false is
  // returned, so the caller drops it.
  out->kind = in.kind;
  auto bytes = [](const uint8_t* p, uint32_t n, std::vector<uint8_t>* to) {
    // A null pointer is fine with a count of 0 and gives empty bytes; with any other count it is
    // refused.
    if (n != 0 && p == nullptr) return false;
    to->assign(p, p + n);
    return true;
  };
  switch (in.kind) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
      // The count is in characters without a terminator, unlike the byte sizes used in CvDPText.
      if (in.text.count != 0 && in.text.chars == nullptr) return false;
      out->word = in.text.word;
      out->text = Utf8FromUtf16(std::u16string_view(in.text.chars, in.text.count));
      return true;
    // These two kinds carry a fixed array of numbers, stored as its raw bytes, so the length never
    // comes from the caller.
    case 13: case 14: {
      const auto* p = reinterpret_cast<const uint8_t*>(in.numbers);
      out->bytes.assign(p, p + sizeof in.numbers);
      return true;
    }
    case 15:
      out->word = in.wordOctets.word;
      return bytes(in.wordOctets.bytes, in.wordOctets.count, &out->bytes);
    // Takes the remaining kinds, 8 to 12 and 16 upwards, as plain octets up to the highest kind
    // allowed.
    default:
      if (in.kind > kCvDPNtfyMaxParameterKind) return false;
      return bytes(in.octets.bytes, in.octets.count, &out->bytes);
  }
}

// A stored parameter handed out for one callback; the buffers live as long as it.
struct ListedParameter {
  std::u16string chars;
  std::vector<uint8_t> bytes;
  CvDPNtfyParameter parameter{};

  // The reverse of StoreParameter, choosing the member by the same kinds. The parameter points
  // into this object's own buffers, so the object must not be moved or copied after construction.
  explicit ListedParameter(const vesk::DeliveryParameter& p) : bytes(p.bytes) {
    parameter.kind = p.kind;
    if (p.kind <= 7) {
      chars = Utf16FromUtf8(p.text);
      parameter.text = {p.word, static_cast<uint32_t>(chars.size()), chars.data()};
    } else if (p.kind == 13 || p.kind == 14) {
      // The smaller size wins: stored bytes that are too short fill just the front of the array,
      // and extra ones are left out.
      std::memcpy(parameter.numbers, bytes.data(),
                  std::min(bytes.size(), sizeof parameter.numbers));
    } else if (p.kind == 15) {
      parameter.wordOctets = {p.word, static_cast<uint32_t>(bytes.size()), bytes.data()};
    } else {
      parameter.octets = {static_cast<uint32_t>(bytes.size()), bytes.data()};
    }
  }
};

// Runs `change` on the printer of a draft, saves the world, and undoes the change when it
// cannot be saved.
template <class Change>
CvDPStatus ChangeDraftPrinter(AccessorRef_T accessor, const CvDPRef& live, Change change) {
  // The change returns 0 or an error word. A word from the change skips the save but goes through
  // the same undo as a failed save, so the change may stop halfway.
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* printer = world->FindPrinter(live.name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  if (!printer->notificationAvailable) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  std::vector<vesk::NotificationProfile> before = printer->profiles;
  // Allocating an id may advance this counter, so it is put back with the profiles; otherwise a
  // failed addition would leave the world altered.
  uint32_t nextIdBefore = world->nextId;
  uint32_t word = change(*world, *printer);
  if (word == 0) word = SaveWorldChanges();
  if (word != 0) {
    printer->profiles = std::move(before);
    world->nextId = nextIdBefore;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

}  // namespace

// Gives one item for each event object and class that has events. An object with events in classes
// 1 and 3 yields two items, with eventClass 1 and 3 and the same object OID.
CvDPStatus CvDPNtfyGetSupportedEvents(AccessorRef_T accessor, CvDPRef_T printer,
                                      CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyGetSupportedEvents", RefArg(printer));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::Printer* p = world->FindPrinter(live->name);
  if (p == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  if (!p->notificationAvailable) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  Session& session = *SessionOf(accessor);
  struct Group {
    CvDPOid classOid{};
    std::unique_ptr<CvDPAttrSet> set;
    CvDPNtfySupportedEvents item{};
  };
  std::vector<Group> groups;
  for (const vesk::EventObject& object : p->events) {
    std::optional<CvDPOid> classOid = ParseDotted(object.classOid);
    // An object whose class is not a dotted OID cannot be expressed in an item and is passed over.
    if (!classOid) continue;
    const std::vector<vesk::Event>* classes[3] = {&object.class1, &object.class2, &object.class3};
    for (uint32_t c = 0; c < 3; ++c) {
      if (classes[c]->empty()) continue;
      Group g;
      g.classOid = *classOid;
      g.set = std::make_unique<CvDPAttrSet>(&session);
      for (const vesk::Event& e : *classes[c]) {
        // Events that do not parse are dropped one by one; the group remains even if its set ends
        // up empty.
        if (std::optional<CvDPOid> oid = ParseDotted(e.oid)) g.set->Add(*oid, kCvDPASOpDefault);
      }
      g.item.eventClass = c + 1;
      groups.push_back(std::move(g));
    }
  }
  // The sets are the session's while the listing runs, so the callback may walk them.
  for (Group& g : groups) {
    // Set in a second pass because the vector moves its groups while it grows, which would leave
    // earlier pointers to classOid dangling.
    g.item.eventObject = &g.classOid;
    g.item.events = session.Sets().Add(std::move(g.set));
  }
  CvDPStatus result = RunListing(
      accessor, static_cast<uint32_t>(groups.size()),
      [&](uint32_t i) -> void* { return &groups[i].item; }, callback, context);
  // Takes the sets out of the session again, so the handles end with the listing, including when
  // the callback stopped it early.
  for (Group& g : groups) session.Sets().Take(g.item.events);
  return result;
}

CvDPStatus CvDPNtfyListPrompts(AccessorRef_T accessor, CvDPRef_T info,
                               CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyListPrompts", RefArg(info));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefMethodInfo, info, &status);
  if (live == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::DeliveryMethod* m = MethodOfInfo(accessor, *live, *world, &status);
  if (m == nullptr) return status;
  struct Listed {
    std::u16string text;
    CvDPNtfyPrompt prompt{};
  };
  // Sized once and never grown afterwards, so pointers to its elements hold throughout the
  // listing.
  std::vector<Listed> listed(m->prompts.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    const vesk::Prompt& p = m->prompts[i];
    listed[i].text = Utf16FromUtf8(p.text);
    // Copies four words at most. A prompt with two words fills words[0] and words[1] and leaves
    // the others at their initial value.
    for (size_t w = 0; w < 4 && w < p.words.size(); ++w) listed[i].prompt.words[w] = p.words[w];
    listed[i].prompt.parameterKind = p.kind;
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        listed[i].prompt.text = TextOf(listed[i].text);
        return &listed[i].prompt;
      },
      callback, context);
}

// Starts a draft and changes nothing in the world. The printer has to be live, but the method is
// not compared with those its broker offers.
CvDPStatus CvDPNtfyCreateProfileRef(AccessorRef_T accessor, CvDPRef_T printer,
                                    const CvDPNtfyProfileRecord* record, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNtfyCreateProfileRef",
             Cat(RefArg(printer), record ? Cat(" first=", Num(record->first), " ",
                                               MethodArg(&record->method))
                                         : std::string(" null")));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (record == nullptr || out == nullptr || !ValidMethodArg(&record->method)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  auto draft = std::make_shared<ProfileDraft>();
  draft->first = record->first;
  draft->profile.method = MethodKey(record->method);
  // With any other owner form the owner stays empty, which Selected treats as a profile without an
  // owner.
  if (record->ownerForm == kCvDPProfileOwnerName) {
    std::string owner = Utf8FromText(record->owner);
    // One leading dot is dropped, so ".ann.sales" is stored as "ann.sales".
    if (owner.starts_with('.')) owner.erase(0, 1);
    draft->profile.owner = std::move(owner);
  }
  *out = NewDraftRef(accessor, live->name, std::move(draft));
  return 0;
}

// Appends a selection that names single events of an object class. Calls add up: a second call for
// the same object and class makes another selection and does not merge with the first.
CvDPStatus CvDPNtfyAddDetailEventObject(AccessorRef_T accessor, CvDPRef_T profile,
                                        uint32_t eventClass, const CvDPOid* eventObject,
                                        CvDPOidSet* events,
                                        const CvDPNtfyObjectSelection* selection) {
  CVDP_ENTER(accessor, "CvDPNtfyAddDetailEventObject",
             Cat(RefArg(profile), " class=", Num(eventClass), " ", OidArg(eventObject),
                 selection ? Cat(" selection=", Num(selection->words[0])) : std::string()));
  CvDPStatus status = 0;
  ProfileDraft* draft = LiveDraft(accessor, profile, &status);
  if (draft == nullptr) return status;
  // The pointer is used as a handle and looked up in the session, so a set the session does not
  // know is refused instead of being read.
  CvDPOidSet* set = SessionOf(accessor)->OidSets().Find(events);
  if (eventClass < 1 || eventClass > 3 || !ValidOidArg(eventObject) || set == nullptr ||
      set->oids.empty()) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  vesk::EventSelection added;
  added.classOid = ToDotted(*eventObject);
  // Form 2 marks a selection with its own list of events; CvDPNtfyAddObjectEventObject uses form
  // 1, which has none.
  added.form = 2;
  added.eventClass = eventClass;
  for (const CvDPOid& oid : set->oids) added.events.push_back(ToDotted(oid));
  draft->profile.selections.push_back(std::move(added));
  return 0;
}

// Replaces the whole address of the draft, so a count of 0 empties it.
CvDPStatus CvDPNtfySetDeliveryAddress(AccessorRef_T accessor, CvDPRef_T profile,
                                      const CvDPNtfyParameter* parameters, uint32_t count) {
  CVDP_ENTER(accessor, "CvDPNtfySetDeliveryAddress",
             Cat(RefArg(profile), " count=", Num(count)));
  CvDPStatus status = 0;
  ProfileDraft* draft = LiveDraft(accessor, profile, &status);
  if (draft == nullptr) return status;
  if (count != 0 && parameters == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Converted on the side first; one bad parameter then leaves the draft's earlier address
  // untouched.
  std::vector<vesk::DeliveryParameter> address(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!StoreParameter(parameters[i], &address[i])) {
      return CVDP_FAIL(accessor, kCvDPErrBadArgument);
    }
  }
  draft->profile.address = std::move(address);
  return 0;
}

// Stores a copy of the draft under a fresh id. The draft is not used up, so adding it again stores
// a second profile with another id.
CvDPStatus CvDPNtfyAddProfile(AccessorRef_T accessor, CvDPRef_T profile, uint32_t* profileId) {
  CVDP_ENTER(accessor, "CvDPNtfyAddProfile", RefArg(profile));
  CvDPStatus status = 0;
  ProfileDraft* draft = LiveDraft(accessor, profile, &status);
  if (draft == nullptr) return status;
  if (profileId == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  uint32_t id = 0;
  // The lookup finds the reference because LiveDraft has just accepted the same handle.
  status = ChangeDraftPrinter(accessor, *SessionOf(accessor)->Refs().Find(profile),
                              [&](vesk::World& world, vesk::Printer& printer) -> uint32_t {
                                vesk::NotificationProfile stored = draft->profile;
                                // The id goes on the copy, which leaves the draft's own profile at
                                // id 0.
                                id = stored.id = world.AllocateId();
                                printer.profiles.push_back(std::move(stored));
                                return 0;
                              });
  // Written only after the save, so the caller never receives an id that was rolled back.
  if (status == 0) *profileId = id;
  return status;
}

// Applies the draft to a stored profile of the same printer. Event selections and address are
// replaced as a whole; the stored profile's method, owner and id stay as they are.
CvDPStatus CvDPNtfyModifyProfile(AccessorRef_T accessor, CvDPRef_T profile) {
  CVDP_ENTER(accessor, "CvDPNtfyModifyProfile", RefArg(profile));
  CvDPStatus status = 0;
  ProfileDraft* draft = LiveDraft(accessor, profile, &status);
  if (draft == nullptr) return status;
  return ChangeDraftPrinter(accessor, *SessionOf(accessor)->Refs().Find(profile),
                            [&](vesk::World&, vesk::Printer& printer) -> uint32_t {
                              for (vesk::NotificationProfile& p : printer.profiles) {
                                if (p.id != draft->first) continue;
                                p.selections = draft->profile.selections;
                                p.address = draft->profile.address;
                                return 0;
                              }
                              // Reached when the printer has no profile with that id. The word
                              // makes ChangeDraftPrinter report the failure without saving.
                              return kCvDPErrNoSuchObject;
                            });
}

// Works on drafts and stored profiles alike through ContentsOf. The record returned is the
// caller's own and stays valid when the profile changes or goes away.
CvDPStatus CvDPNtfyGetProfileMethod(AccessorRef_T accessor, CvDPRef_T profile,
                                    CvDPNameOrOid** method) {
  CVDP_ENTER(accessor, "CvDPNtfyGetProfileMethod", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  if (method == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::NotificationProfile* p = ContentsOf(*live, *world);
  if (p == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  // One block: the record, then the OID record or the name's characters.
  std::optional<CvDPOid> oid = ParseDotted(p->method);
  std::u16string name = Utf16FromUtf8(p->method);
  // Room for whichever form follows the record: the OID, or the characters with their terminator,
  // so a name of 4 units takes (4 + 1) * 2 = 10 bytes.
  size_t tail = oid ? sizeof(CvDPOid) : (name.size() + 1) * sizeof(char16_t);
  // Zero filled, so the name is already terminated once its characters are copied.
  auto* block = static_cast<uint8_t*>(std::calloc(1, sizeof(CvDPNameOrOid) + tail));
  if (block == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoMemory);
  auto* record = reinterpret_cast<CvDPNameOrOid*>(block);
  if (oid) {
    auto* copy = reinterpret_cast<CvDPOid*>(block + sizeof(CvDPNameOrOid));
    *copy = *oid;
    record->kind = kCvDPNameOrOidOid;
    record->oid = {copy->length + 2u, copy};
  } else {
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof(CvDPNameOrOid));
    std::copy(name.begin(), name.end(), chars);
    record->kind = kCvDPNameOrOidName;
    record->name = {static_cast<uint32_t>((name.size() + 1) * 2), chars};
  }
  *method = record;
  return 0;
}

// Lists a draft's selections as well as a stored profile's. They are copied first, so the callback
// may go on changing the profile.
CvDPStatus CvDPNtfyListEventSelections(AccessorRef_T accessor, CvDPRef_T profile,
                                       CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyListEventSelections", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::NotificationProfile* p = ContentsOf(*live, *world);
  if (p == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  struct Listed {
    CvDPOid object{};
    std::vector<CvDPOid> events;
    CvDPNtfyEventSelection item{};
  };
  std::vector<Listed> listed;
  for (const vesk::EventSelection& s : p->selections) {
    std::optional<CvDPOid> object = ParseDotted(s.classOid);
    // A selection without a readable class OID is left out, and the indexes run over the remaining
    // ones without a gap.
    if (!object) continue;
    Listed l;
    l.object = *object;
    for (const std::string& e : s.events) {
      if (std::optional<CvDPOid> oid = ParseDotted(e)) l.events.push_back(*oid);
    }
    l.item.form = s.form;
    l.item.eventClass = s.eventClass;
    listed.push_back(std::move(l));
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& l = listed[i];
        // The pointers are set here because the entries were moved into the vector, and moved
        // again as it grew.
        l.item.eventObject = &l.object;
        l.item.eventCount = static_cast<uint32_t>(l.events.size());
        // A selection without events, as form 1 makes them, gets a null pointer along with its
        // count of 0.
        l.item.events = l.events.empty() ? nullptr : l.events.data();
        return &l.item;
      },
      callback, context);
}

CvDPStatus CvDPNtfyListDeliveryAddress(AccessorRef_T accessor, CvDPRef_T profile,
                                       CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyListDeliveryAddress", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::NotificationProfile* p = ContentsOf(*live, *world);
  if (p == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  // Held by pointer because each parameter refers to buffers inside its own object, which
  // therefore must not move when the vector grows.
  std::vector<std::unique_ptr<ListedParameter>> listed;
  for (const vesk::DeliveryParameter& d : p->address) {
    listed.push_back(std::make_unique<ListedParameter>(d));
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* { return &listed[i]->parameter; }, callback, context);
}

// ---------------------------------------------------------------------------------------
// Profile values (type 55) in the world's form, for attribute sets that are stored.

namespace vesk::printsvc {

// Writes the printer's name as the text, the draft's first word as the number and the profile
// itself as a single entry. ProfileFromWorldValue reads the same three back.
uint32_t ProfileToWorldValue(Session* session, CvDPRef_T ref, vesk::Value* out) {
  CvDPRef* live = session != nullptr ? session->Refs().Find(ref) : nullptr;
  if (live == nullptr || live->kind != kCvDPRefProfile) return kCvDPErrBadReference;
  out->text = live->name;
  // A draft is written from the reference alone, so its printer need not be looked up.
  if (ProfileDraft* draft = DraftOf(*live)) {
    out->number = draft->first;
    out->profile.assign(1, draft->profile);
    return 0;
  }
  // A stored profile is written as a draft that would modify it.
  const vesk::NotificationProfile* stored = ProfileOf(*live, *vesk::CurrentWorld());
  if (stored == nullptr) return kCvDPErrBadReference;
  // The id moves into the number and is cleared in the copy. Stored profile 12 becomes number 12
  // with id 0; read back, it is a draft whose first word is 12, so CvDPNtfyModifyProfile would
  // change profile 12.
  out->number = stored->id;
  out->profile.assign(1, *stored);
  out->profile.front().id = 0;
  return 0;
}

// Builds a new draft reference from a stored value. The value must hold exactly one profile, and
// the result belongs to the given session.
uint32_t ProfileFromWorldValue(Session* session, const vesk::Value& in, CvDPRef_T* out) {
  if (session == nullptr || in.profile.size() != 1) return kCvDPErrUnknownType;
  auto draft = std::make_shared<ProfileDraft>();
  draft->first = static_cast<uint32_t>(in.number);
  draft->profile = in.profile.front();
  // A draft has no id of its own; the profile it came from is known by the first word alone.
  draft->profile.id = 0;
  CvDPRef proto;
  proto.kind = kCvDPRefProfile;
  proto.name = in.text;
  // The reference is stamped with the present generation and not one from the value, so it is live
  // in the current world.
  proto.generation = vesk::WorldGeneration();
  proto.data = std::move(draft);
  *out = NewRef(*session, std::move(proto));
  return 0;
}

}  // namespace vesk::printsvc

// ---------------------------------------------------------------------------------------
// Program profiles.

namespace {

// The one delivery method that the program form of CvDPNtfyCreateProfileRef accepts; the draft
// gets it from here as dotted text.
constexpr CvDPOid kProgramMethod = CvDPServiceOid(1, 10, 7);

}  // namespace

// The program form of the draft maker. The program data it attaches is what the callback form of
// CvDPNtfyAddProfile later asks for. Like the other form, it registers nothing yet.
CvDPStatus CvDPNtfyCreateProfileRef(AccessorRef_T accessor, CvDPRef_T printer,
                                    const CvDPEventHandlingProfile* record, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNtfyCreateProfileRef",
             Cat(RefArg(printer), record ? Cat(" program scope=", Num(record->scope))
                                         : std::string(" null")));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  // The name length is in bytes, so the minimum of 4 means two 16-bit units, such as one character
  // and its terminator. Consumer data may be null only when its length is 0.
  if (record == nullptr || out == nullptr || record->consumerName == nullptr ||
      record->consumerNameLength < 4 || record->deliveryMethodKind != kCvDPNameOrOidOid ||
      record->deliveryMethod == nullptr || !SameOid(*record->deliveryMethod, kProgramMethod) ||
      record->consumerDataLength > kCvDPNtfyConsumerDataMax ||
      (record->consumerDataLength != 0 && record->consumerData == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  auto draft = std::make_shared<ProfileDraft>();
  draft->profile.method = ToDotted(kProgramMethod);
  // Bytes to units: a length of 12 gives 6 characters, and the odd byte of an uneven length is
  // dropped.
  std::u16string owner(record->consumerName, record->consumerNameLength / 2);
  // Cuts at the first terminator, so the owner does not include it or anything behind it.
  if (size_t end = owner.find(u'\0'); end != std::u16string::npos) owner.resize(end);
  draft->profile.owner = Utf8FromUtf16(owner);
  if (draft->profile.owner.starts_with('.')) draft->profile.owner.erase(0, 1);
  draft->program = std::make_shared<ProgramProfileData>();
  draft->program->scope = record->scope;
  // Keeps the caller's own printer handle next to the name that the reference stores.
  draft->program->printerArg = printer;
  const auto* data = static_cast<const uint8_t*>(record->consumerData);
  // Copied into the draft, so the caller may free or reuse its buffer after this call.
  draft->program->consumerData.assign(data, data + record->consumerDataLength);
  *out = NewDraftRef(accessor, live->name, std::move(draft));
  return 0;
}

// Appends a selection of a whole object class with no event list, for drafts of both kinds.
// Program drafts need at least one selection before they can be added.
CvDPStatus CvDPNtfyAddObjectEventObject(AccessorRef_T accessor, CvDPRef_T profile,
                                        uint32_t eventClass, const CvDPOid* eventObject,
                                        const CvDPNtfyObjectSelection* selection) {
  CVDP_ENTER(accessor, "CvDPNtfyAddObjectEventObject",
             Cat(RefArg(profile), " class=", Num(eventClass), " ", OidArg(eventObject),
                 selection ? Cat(" selection=", Num(selection->words[0])) : std::string()));
  CvDPStatus status = 0;
  ProfileDraft* draft = LiveDraft(accessor, profile, &status);
  if (draft == nullptr) return status;
  if (eventClass < 1 || eventClass > 3 || !ValidOidArg(eventObject)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  vesk::EventSelection added;
  added.classOid = ToDotted(*eventObject);
  added.form = 1;
  added.eventClass = eventClass;
  draft->profile.selections.push_back(std::move(added));
  return 0;
}

// Registers a draft with a callback in this process. Nothing is written to the world, so there is
// no save and no undo; the checks only make sure that something can deliver the events.
CvDPStatus CvDPNtfyAddProfile(AccessorRef_T accessor, CvDPRef_T profile,
                              CvDPNtfyCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyAddProfile", Cat(RefArg(profile), " program"));
  CvDPStatus status = 0;
  ProfileDraft* draft = LiveDraft(accessor, profile, &status);
  if (draft == nullptr) return status;
  // A draft made from the plain profile record has no program data and is refused here, as is one
  // without selections.
  if (callback == nullptr || !draft->program || draft->profile.selections.empty()) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // The reference is needed besides the draft, because it holds the printer's name and receives
  // the new id.
  CvDPRef* live = SessionOf(accessor)->Refs().Find(profile);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::Printer* printer = world->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  const vesk::Broker* broker = world->FindBroker(printer->broker);
  // A print server's printer has its events from the server, not from a broker.
  const bool brokerServes = ipp::IsServerPrinter(*printer) ||
                            (broker != nullptr && broker->running && broker->notification.enabled);
  // Both are needed: the printer must have notification available, and its source of events must
  // be able to serve.
  if (!printer->notificationAvailable || !brokerServes) {
    return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  }
  // Kept in the reference, where CvDPNtfyGetProfileId and CvDPNtfyRemoveProfile read it.
  live->id = AddProgramProfile(accessor, live->name, *draft->program, draft->profile.selections,
                               callback, context);
  return 0;
}

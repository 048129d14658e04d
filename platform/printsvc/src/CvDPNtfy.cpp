#include "printsvc/CvDPNtfy.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "ValueOps.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// The profile behind a live profile reference, with its printer; null when it is gone.
vesk::NotificationProfile* ProfileOf(const CvDPRef& ref, vesk::World& world,
                                     vesk::Printer** printerOut = nullptr) {
  vesk::Printer* printer = world.FindPrinter(ref.name);
  if (printer == nullptr) return nullptr;
  if (printerOut != nullptr) *printerOut = printer;
  for (vesk::NotificationProfile& p : printer->profiles) {
    if (p.id == ref.id) return &p;
  }
  return nullptr;
}

CvDPRef* LiveProfileRef(AccessorRef_T accessor, CvDPRef_T ref, CvDPStatus* status) {
  Session* session = SessionOf(accessor);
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
  if (selection->ownerForm != kCvDPProfileOwnerName) return profile.owner.empty();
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

CvDPStatus CvDPNtfyListProfiles(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPProfileSelection* selection,
                                CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNtfyListProfiles",
             Cat(RefArg(ref), " select=", Num(selection ? selection->select : 0),
                 selection ? Cat(" ", TextArg(&selection->owner)) : std::string()));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPRef* given = session->Refs().Find(ref);
  CvDPStatus status = 0;
  std::vector<const vesk::Printer*> printers;
  if (given != nullptr && given->kind == kCvDPRefPrinter) {
    CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
    if (live == nullptr) return status;
    const vesk::Printer* printer = world->FindPrinter(live->name);
    if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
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
      if (std::optional<CvDPOid> oid = ParseDotted(p.method)) {
        entry->methodOid = *oid;
        entry->methodIsOid = true;
      }
      entry->methodName = Utf16FromUtf8(p.method);
      listed.push_back(std::move(entry));
    }
  }
  std::vector<CvDPRef_T> made;
  CvDPStatus result = RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        ListedProfile& e = *listed[i];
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
          e.item.method.oid = {e.methodOid.length + 2u, &e.methodOid};
        } else {
          e.item.method.kind = kCvDPNameOrOidName;
          e.item.method.name = {static_cast<uint32_t>((e.methodName.size() + 1) * 2),
                                e.methodName.data()};
        }
        e.item.owner = e.owner.empty()
                           ? CvDPText{0, nullptr}
                           : CvDPText{static_cast<uint32_t>((e.owner.size() + 1) * 2),
                                      e.owner.data()};
        return &e.item;
      },
      callback, context);
  for (CvDPRef_T r : made) ReleaseRef(*session, r);
  return result;
}

CvDPStatus CvDPNtfyCreateProfileRefBOP(AccessorRef_T accessor, CvDPRef_T printer,
                                       uint32_t profileId, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNtfyCreateProfileRefBOP",
             Cat(RefArg(printer), " id=", Num(profileId)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  CvDPRef proto;
  proto.kind = kCvDPRefProfile;
  proto.name = live->name;
  proto.id = profileId;
  proto.generation = vesk::WorldGeneration();
  if (ProfileOf(proto, *vesk::CurrentWorld()) == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPNtfyReleaseProfileRef(AccessorRef_T accessor, CvDPRef_T* profile) {
  return ReleaseServiceRef(accessor, "CvDPNtfyReleaseProfileRef", kCvDPRefProfile, profile);
}

CvDPStatus CvDPNtfyGetProfileId(AccessorRef_T accessor, CvDPRef_T profile, uint32_t* id) {
  CVDP_ENTER(accessor, "CvDPNtfyGetProfileId", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  if (id == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *id = live->id;
  return 0;
}

CvDPStatus CvDPNtfyRemoveProfile(AccessorRef_T accessor, CvDPRef_T profile) {
  CVDP_ENTER(accessor, "CvDPNtfyRemoveProfile", RefArg(profile));
  CvDPStatus status = 0;
  CvDPRef* live = LiveProfileRef(accessor, profile, &status);
  if (live == nullptr) return status;
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* printer = nullptr;
  if (ProfileOf(*live, *world, &printer) == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  if (!printer->notificationAvailable) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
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
  if (method.kind == kCvDPNameOrOidOid) {
    return m.form == 1 && method.oid.oid != nullptr && ToDotted(*method.oid.oid) == m.key;
  }
  if (method.kind == kCvDPNameOrOidName) {
    return m.form != 1 && NamesEqual16(TextView(method.name), Utf16FromUtf8(m.key));
  }
  return false;
}

vesk::DeliveryMethod* OfferedMethod(vesk::Broker& broker, const CvDPNameOrOid& method) {
  for (vesk::DeliveryMethod& m : broker.notification.methods) {
    if (m.listed && Identifies(method, m)) return &m;
  }
  return nullptr;
}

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
    if (m.form == 1) {
      if (std::optional<CvDPOid> parsed = ParseDotted(m.key)) {
        oid = *parsed;
        isOid = true;
      }
    }
  }
};

CvDPText TextOf(std::u16string& s) {
  return {static_cast<uint32_t>((s.size() + 1) * 2), s.data()};
}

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
  std::vector<vesk::DeliveryMethod> before = methods;
  vesk::DeliveryMethod* found = nullptr;
  for (vesk::DeliveryMethod& m : methods) {
    if (NamesEqual16(Utf16FromUtf8(m.name), wanted)) found = &m;
  }
  if (found != nullptr && found->listed) return CVDP_FAIL(accessor, kCvDPErrMethodOffered);
  if (found == nullptr) {
    vesk::DeliveryMethod fresh;
    fresh.form = 2;
    fresh.key = Utf8FromUtf16(wanted);
    fresh.name = fresh.key;
    methods.push_back(std::move(fresh));
    found = &methods.back();
  }
  found->listed = true;
  MethodTexts texts(*found);
  CvDPNameOrOid id{};
  if (texts.isOid) {
    id.kind = kCvDPNameOrOidOid;
    id.oid = {texts.oid.length + 2u, &texts.oid};
  } else {
    id.kind = kCvDPNameOrOidName;
    id.name = TextOf(texts.key);
  }
  void* record = NewPayloadRecord(kCvDPTypeNameOrOid);
  uint32_t word = record == nullptr ? kCvDPErrNoMemory
                                    : CopyPayload(SessionOf(accessor), kCvDPTypeNameOrOid, &id,
                                                  record);
  if (word == 0) word = SaveWorldChanges();
  if (word != 0) {
    if (record != nullptr) {
      ClearPayload(SessionOf(accessor), kCvDPTypeNameOrOid, record);
      FreePayloadRecord(kCvDPTypeNameOrOid, record);
    }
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
    m->listed = true;
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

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
  proto.data = std::make_shared<std::string>(m->key);
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPNtfyReleaseMethodInfoRef(AccessorRef_T accessor, CvDPRef_T* info) {
  return ReleaseServiceRef(accessor, "CvDPNtfyReleaseMethodInfoRef", kCvDPRefMethodInfo, info);
}

CvDPStatus CvDPNtfyGetDeliveryMethodInfo(AccessorRef_T accessor, CvDPRef_T info,
                                         CvDPNtfyMethodInfo** out) {
  CVDP_ENTER(accessor, "CvDPNtfyGetDeliveryMethodInfo", RefArg(info));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefMethodInfo, info, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Broker* broker = world->FindBroker(live->name);
  if (broker == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  const std::string& key = *static_cast<const std::string*>(live->data.get());
  const vesk::DeliveryMethod* m = nullptr;
  for (const vesk::DeliveryMethod& candidate : broker->notification.methods) {
    if (candidate.listed && candidate.key == key) m = &candidate;
  }
  if (m == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  MethodTexts texts(*m);
  // One block: the record, the OID record, then the three texts, so CvDPLibFree frees all.
  size_t keyUnits = texts.isOid ? 0 : texts.key.size() + 1;
  size_t units = keyUnits + texts.name.size() + 1 + texts.second.size() + 1;
  size_t head = sizeof(CvDPNtfyMethodInfo) + sizeof(CvDPOid);
  head += head % 2;
  auto* block = static_cast<uint8_t*>(std::calloc(1, head + units * sizeof(char16_t)));
  if (block == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoMemory);
  auto* record = reinterpret_cast<CvDPNtfyMethodInfo*>(block);
  auto* oid = reinterpret_cast<CvDPOid*>(block + sizeof(CvDPNtfyMethodInfo));
  auto* chars = reinterpret_cast<char16_t*>(block + head);
  auto place = [&chars](const std::u16string& s) {
    CvDPText t{static_cast<uint32_t>((s.size() + 1) * 2), chars};
    std::copy(s.begin(), s.end(), chars);
    chars += s.size() + 1;
    return t;
  };
  if (texts.isOid) {
    *oid = texts.oid;
    record->method.kind = kCvDPNameOrOidOid;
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

#include "printsvc/CvDPNtfy.h"

#include <algorithm>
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

/*
 * Makes registry references and lists the servers a broker has registered. A reference comes from
 * a given name or from the first broker that is running with its registry enabled. Both listings
 * resolve the reference to a broker in the current world, copy what they need into local records
 * and only then let RunListing pass those records to the callback. The records go away when the
 * call returns, so a callback has to copy whatever it wants to keep.
 */
#include "printsvc/CvDPSrs.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "Listing.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "world/WorldRegistry.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPRef.h"
#include "ObjectRef.h"
#include "Session.h"

using namespace vesk::printsvc;

CvDPStatus CvDPSrsCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateBrokerServiceRef(accessor, "CvDPSrsCreateRefBasedOnFQN", kCvDPRefRegistry, name,
                                out);
}

CvDPStatus CvDPSrsReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPSrsReleaseRef", kCvDPRefRegistry, ref);
}

// Takes the same path as CvDPSrsReleaseRef; only the call name passed along differs.
CvDPStatus CvDPSrsDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPSrsDestroyRef", kCvDPRefRegistry, ref);
}

CvDPStatus CvDPSrsListServers(AccessorRef_T accessor, CvDPRef_T ref, CvDPSrsServerType serverType,
                              CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPSrsListServers", Cat(RefArg(ref), " type=", Num(serverType)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  // The reference is resolved before the callback is checked, so a reference that yields no broker
  // is reported ahead of a null callback.
  vesk::Broker* broker = AnsweringBrokerService(accessor, kCvDPRefRegistry, ref, *world, &status);
  if (broker == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // What the listing hands out; the texts and bytes live as long as the entries.
  struct Listed {
    std::u16string name;
    std::vector<uint8_t> address;
    CvDPSrsServerInfo info{};
  };
  std::vector<Listed> listed;
  for (const vesk::RegistryServer& server : broker->registry.servers) {
    if (server.type != serverType) continue;
    // The pointers in info stay unset here: a later push_back can move the entries, and a short
    // string may keep its characters inside the object, so an address taken now could dangle.
    listed.push_back({Utf16FromUtf8(server.name), server.address, {}});
    listed.back().info.number = server.number;
    listed.back().info.address.type = server.addressKind;
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& e = listed[i];
        // Lengths are in bytes and count the terminator: a name of 3 units gives (3 + 1) * 2 = 8,
        // an empty one 2.
        e.info.name = {static_cast<uint32_t>((e.name.size() + 1) * 2), e.name.data()};
        e.info.address.length = static_cast<uint32_t>(e.address.size());
        e.info.address.bytes = e.address.empty() ? nullptr : e.address.data();
        return &e.info;
      },
      callback, context);
}

CvDPStatus CvDPSrsCreateRefBasedOnSAP(AccessorRef_T accessor, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPSrsCreateRefBasedOnSAP", "");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  // The first broker in the world's order that qualifies is taken; when none does, *out is left as
  // it was.
  for (const vesk::Broker& broker : world->brokers) {
    if (!broker.running || !broker.registry.enabled) continue;
    CvDPRef proto;
    proto.kind = kCvDPRefRegistry;
    proto.objectType = kCvDPNSrvBroker;
    proto.name = broker.name;
    proto.generation = vesk::WorldGeneration();
    *out = NewRef(*session, std::move(proto));
    return 0;
  }
  return CVDP_FAIL(accessor, kCvDPErrNoConnection);
}

CvDPStatus CvDPSrsListServers2(AccessorRef_T accessor, CvDPRef_T ref, uint32_t flags,
                               CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPSrsListServers2", Cat(RefArg(ref), " flags=", Num(flags)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = AnsweringBrokerService(accessor, kCvDPRefRegistry, ref, *world, &status);
  if (broker == nullptr) return status;
  if (callback == nullptr || flags > 1) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Every agent with its addresses (a printer may be registered more than once) and its
  // three attributes, built before the first callback.
  struct Listed {
    std::u16string name;
    // Owns the bytes that the element of `addresses` at the same index points to, so the two grow
    // together.
    std::vector<std::vector<uint8_t>> addressBytes;
    std::vector<CvDPNetAddress> addresses;
    std::u16string texts[3];
    CvDPSrsAttribute attributes[3]{};
    CvDPServerListItem2 item{};
  };
  // Held by pointer so that each Listed stays put while the vector grows; byName keeps raw
  // pointers to them.
  std::vector<std::unique_ptr<Listed>> listed;
  std::unordered_map<std::u16string, Listed*> byName;  // by name key: one entry per agent
  for (const vesk::RegistryServer& server : broker->registry.servers) {
    if (server.type != kCvDPNSrvPrinter) continue;
    // A new key gets a null slot, and l refers to that slot, so setting it below also records the
    // agent in the map. Two registrations with one name key give one entry with two addresses,
    // under the name as the first spelled it.
    Listed*& l = byName[NameKey(Utf16FromUtf8(server.name))];
    if (l == nullptr) {
      listed.push_back(std::make_unique<Listed>());
      l = listed.back().get();
      l->name = Utf16FromUtf8(server.name);
      // A printer or manager the world does not hold leaves its texts empty; each is then handed
      // out as a lone terminator of 2 bytes.
      if (const vesk::Printer* printer = world->FindPrinter(server.name)) {
        l->texts[0] = Utf16FromUtf8(printer->broker);
        if (const vesk::Manager* manager = world->FindManager(printer->manager)) {
          l->texts[1] = Utf16FromUtf8(manager->directoryName.empty() ? manager->name
                                                                      : manager->directoryName);
          l->texts[2] = Utf16FromUtf8(world->tree);
        }
      }
    }
    l->addressBytes.push_back(server.address);
    l->addresses.push_back({server.addressKind, 0, nullptr});
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& l = *listed[i];
        for (size_t a = 0; a < l.addresses.size(); ++a) {
          l.addresses[a].length = static_cast<uint32_t>(l.addressBytes[a].size());
          l.addresses[a].bytes = l.addressBytes[a].empty() ? nullptr : l.addressBytes[a].data();
        }
        for (int a = 0; a < 3; ++a) {
          l.attributes[a] = {5, static_cast<uint32_t>((l.texts[a].size() + 1) * 2),
                             reinterpret_cast<uint8_t*>(l.texts[a].data())};
        }
        l.item.name = {static_cast<uint32_t>((l.name.size() + 1) * 2), l.name.data()};
        l.item.addressCount = static_cast<uint32_t>(l.addresses.size());
        l.item.addresses = l.addresses.data();
        // With flags 0 the callback sees a count of 0 and a null pointer, although the attributes
        // were filled in.
        l.item.attributeCount = flags == 1 ? 3 : 0;
        l.item.attributes = flags == 1 ? l.attributes : nullptr;
        return &l.item;
      },
      callback, context);
}

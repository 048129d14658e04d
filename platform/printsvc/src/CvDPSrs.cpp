#include "printsvc/CvDPSrs.h"

#include <memory>
#include <string>
#include <vector>

#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "Listing.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "world/WorldRegistry.h"
#include "ServiceObjects.h"
#include "printsvc/CvDPRef.h"

using namespace vesk::printsvc;

CvDPStatus CvDPSrsCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateBrokerServiceRef(accessor, "CvDPSrsCreateRefBasedOnFQN", kCvDPRefRegistry, name,
                                out);
}

CvDPStatus CvDPSrsReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPSrsReleaseRef", kCvDPRefRegistry, ref);
}

CvDPStatus CvDPSrsDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPSrsDestroyRef", kCvDPRefRegistry, ref);
}

CvDPStatus CvDPSrsListServers(AccessorRef_T accessor, CvDPRef_T ref, CvDPSrsServerType serverType,
                              CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPSrsListServers", Cat(RefArg(ref), " type=", Num(serverType)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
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
    listed.push_back({Utf16FromUtf8(server.name), server.address, {}});
    listed.back().info.number = server.number;
    listed.back().info.address.type = server.addressKind;
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& e = listed[i];
        e.info.name = {static_cast<uint32_t>((e.name.size() + 1) * 2), e.name.data()};
        e.info.address.length = static_cast<uint32_t>(e.address.size());
        e.info.address.bytes = e.address.empty() ? nullptr : e.address.data();
        return &e.info;
      },
      callback, context);
}

// Reading a broker's lists as the administrator's tool does: the registry's servers of one
// type (name, number and address text per server, into the change-tracking list) and the
// notification service's delivery methods. Brokers of 100 to 1,000 entries.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPBrk.h"
#include "runtime/CallLog.h"
#include "services/BrokerNOTI.h"
#include "services/BrokerSRS.h"
#include "world/WorldRegistry.h"

namespace {

// The constructor fills broker B1 with `entries` registry servers and as many delivery methods,
// installs that world and opens a reference to B1 by name; both benchmarks then read through this
// accessor and reference. The destructor lets go in reverse order: the reference first, as its
// release needs the accessor, then the accessor, then the world.
struct Fixture {
  explicit Fixture(int64_t entries) {
    CvDPCreateAccessor("bench", &accessor);
    auto world = std::make_shared<vesk::World>();
    world->tree = "T";
    vesk::Broker broker;
    broker.name = "B1";
    for (int64_t i = 0; i < entries; ++i) {
      vesk::RegistryServer server;
      server.name = "PSM" + std::to_string(i);
      server.type = 3;
      server.number = static_cast<uint32_t>(i % 7);
      server.addressKind = static_cast<uint32_t>(i % 2);
      // Odd entries get kind 1 with six bytes, even ones kind 0 with twelve equal bytes, so both
      // address forms are turned into text. Entry 3 becomes {0, 0, 10, 0, 1, 3}. The cast keeps
      // the low eight bits: entry 300 ends in 44, so addresses repeat in long lists while names
      // stay unique.
      server.address = i % 2 ? std::vector<uint8_t>{0, 0, 10, 0, 1, static_cast<uint8_t>(i)}
                             : std::vector<uint8_t>(12, static_cast<uint8_t>(i));
      broker.registry.servers.push_back(std::move(server));
      vesk::DeliveryMethod method;
      method.key = "method" + std::to_string(i);
      method.name = "Method " + std::to_string(i);
      method.secondText = "Delivers events";
      broker.notification.methods.push_back(std::move(method));
    }
    world->brokers.push_back(std::move(broker));
    vesk::InstallWorld(world);
    char16_t name[] = u"B1";
    CvDPFullName full{0, name, nullptr};
    CvDPBrkCreateRefBasedOnFQN(accessor, &full, &ref);
  }
  ~Fixture() {
    CvDPBrkReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }

  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
};

void BM_ServersGetList(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  Fixture f(state.range(0));
  // Type 3 must match the type the fixture gives its servers, because the count check expects all
  // of them back.
  BrokerSRS srs(f.accessor, f.ref, 3);
  for (auto _ : state) {
    // One object is read again on each pass, so the count also proves that a new reading replaces
    // the old list instead of adding to it.
    if (srs.GetList() != 0 || srs.GetServiceCount() != state.range(0)) {
      state.SkipWithError("GetList failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_ServersGetList)->Arg(100)->Arg(1000);

void BM_MethodsGetList(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  Fixture f(state.range(0));
  BrokerNOTI noti(f.accessor, f.ref);
  for (auto _ : state) {
    if (noti.GetList() != 0 || noti.GetMethodCount() != state.range(0)) {
      state.SkipWithError("GetList failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_MethodsGetList)->Arg(100)->Arg(1000);

}  // namespace

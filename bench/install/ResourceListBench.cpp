// Listing 2,000 drivers of a resource service into the resource list box (each row with its
// record, the previous rows freed first), beside the bare listing it is built on.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "install/ResourceListBox.h"
#include "owl/Window.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPRes.h"
#include "world/WorldRegistry.h"

namespace {

constexpr int kDrivers = 2000;

struct DriverFixture {
  DriverFixture() : owner(nullptr, "bench") {
    CvDPCreateAccessor("bench", &accessor);
    auto world = std::make_shared<vesk::World>();
    world->tree = "T";
    vesk::Broker broker;
    broker.name = "BRK1";
    for (int i = 0; i < kDrivers; ++i) {
      vesk::Resource r;
      r.name = "Acme Laser " + std::to_string(i);
      r.kind = "driver";
      r.annotation = " (tray " + std::to_string(i % 4) + ")";
      r.file = "FS1/SYS/RESOURCES/laser" + std::to_string(i) + ".inf";
      // Of the 2,000 drivers 667 get 0 and 1,333 get 7, the number both benchmarks also pass to
      // their listing call.
      r.platform = i % 3 == 0 ? 0 : 7;
      broker.resource.resources.push_back(std::move(r));
    }
    world->brokers.push_back(std::move(broker));
    // The world has to be installed before the reference is made, because the broker is looked up
    // by its name, BRK1.
    vesk::InstallWorld(world);
    char16_t name[] = u"BRK1";
    CvDPFullName full{0, name, nullptr};
    CvDPResCreateRefBasedOnFQN(accessor, &full, &ref);
    owner.Attr.Style = WS_POPUP;
    owner.Attr.W = 400;
    owner.Attr.H = 300;
    // Made as a child of owner, which takes care of deleting it, so the destructor leaves it
    // alone. It is attached before owner.Create() so that both windows are created together.
    list = new ResourceListBox(&owner, 16, 0, 0, 380, 280, nullptr);
    owner.Create();
  }
  ~DriverFixture() {
    // Teardown runs backwards: the window first, then the reference while its accessor still
    // exists, then the accessor, and the world last.
    owner.Destroy();
    CvDPResReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }

  TWindow owner;
  ResourceListBox* list = nullptr;
  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
};

void BM_ListResourcesIntoTheList(benchmark::State& state) {
  DriverFixture f;
  for (auto _ : state) {
    listResources(f.list, f.accessor, f.ref, kCvDPResListDrivers, nullptr, 7);
    benchmark::DoNotOptimize(f.list->GetCount());
  }
  state.SetItemsProcessed(state.iterations() * kDrivers);
}
BENCHMARK(BM_ListResourcesIntoTheList)->Unit(benchmark::kMillisecond);

// Counts only calls whose index lies below count; context must point to an int.
int32_t Count(AccessorRef_T, void* context, uint32_t index, uint32_t count, void*) {
  if (index < count) ++*static_cast<int*>(context);
  return 0;
}

void BM_BareResourceListing(benchmark::State& state) {
  DriverFixture f;
  for (auto _ : state) {
    int rows = 0;
    // Kind, filter and last number match those given to listResources, so the gap between the two
    // results is the cost of the list box rows.
    CvDPResListResource(f.accessor, f.ref, kCvDPResListDrivers, nullptr, 7, Count, &rows);
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kDrivers);
}
BENCHMARK(BM_BareResourceListing)->Unit(benchmark::kMillisecond);

}  // namespace

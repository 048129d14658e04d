// Listing one container of the directory client: a unit of `count` users beside nine
// other units of as many, read out through a 4096-byte result buffer round by round.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "directory/CvDS.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

// The tree grows ten times as fast as the unit being listed: 10,000 users per unit make 100,011
// objects with the organisation and the ten units, of which one listing wants 10,000.
std::shared_ptr<vesk::World> TenUnits(int usersPerUnit) {
  auto world = std::make_shared<vesk::World>();
  world->tree = "BENCH_TREE";
  auto add = [&](std::string name, std::string className) {
    world->directory.push_back({std::move(name), std::move(className), world->AllocateId(), {}});
  };
  add("O=Acme", "Organization");
  for (int unit = 0; unit < 10; ++unit) {
    const std::string unitName = "OU=Unit" + std::to_string(unit) + ".O=Acme";
    add(unitName, "Organizational Unit");
    // The user names repeat from unit to unit, so only the unit part tells CN=user0 of Unit3 from
    // CN=user0 of Unit4.
    for (int i = 0; i < usersPerUnit; ++i)
      add("CN=user" + std::to_string(i) + "." + unitName, "User");
  }
  return world;
}

void BM_ListContainer(benchmark::State& state) {
  const std::shared_ptr<vesk::World> previous = vesk::CurrentWorld();
  vesk::InstallWorld(TenUnits(int(state.range(0))));
  vesk::TheCallLog().SetEnabled(false);
  CvDSContext_T context = kCvDSNoContext;
  CvDSCreateContext(&context);
  CvDSBuf_T buffer = nullptr;
  CvDSAllocBuf(4096, &buffer);
  char16_t name[kCvDSMaxDNBuffer];
  CvDSObjectInfo_T info;
  for (auto _ : state) {
    // Reset for each pass so that the listing starts from the beginning. CvDSList moves it on, and
    // the rounds end when it is back at this value.
    CvDSIteration_T iteration = kCvDSNoIteration;
    do {
      if (CvDSList(context, u".Unit3.Acme", nullptr, &iteration, buffer) != kCvDSOk) {
        state.SkipWithError("CvDSList failed");
        break;
      }
      uint32_t count = 0;
      CvDSGetObjectCount(context, buffer, &count);
      // Each call takes the next object from the buffer and overwrites `name` and `info`, so only
      // the last object's info is left after the loop.
      for (uint32_t i = 0; i < count; ++i) CvDSGetObjectName(context, buffer, name, &info);
    } while (iteration != kCvDSNoIteration);
    benchmark::DoNotOptimize(info);
  }
  // Counts the users of the one unit listed, not those of the whole tree.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CvDSFreeBuf(buffer);
  CvDSFreeContext(context);
  vesk::TheCallLog().SetEnabled(true);
  vesk::InstallWorld(previous);
}
BENCHMARK(BM_ListContainer)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

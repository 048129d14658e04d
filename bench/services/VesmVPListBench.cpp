// Listing a manager's printer agents as the administrator's tool does on opening it: the
// manager's listing, one record per agent with its state's display text and two texts, and
// the change-tracking list they go into. Managers of 100 to 1,000 agents.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "services/VesmVPList.h"
#include "world/WorldRegistry.h"

namespace {

// The fixture picks a state with i % 5, so the divisor has to follow the length of this array.
const char* const kStates[] = {"idle", "printing", "paused", "shut down", "disabled"};

// Links manager and agents both ways: each printer names PSM1 as its manager, and PSM1 lists the
// printer's name. The world is installed before the reference to PSM1 is made by name, and the
// destructor undoes the steps in reverse.
struct Fixture {
  explicit Fixture(int64_t agents) {
    CvDPCreateAccessor("bench", &accessor);
    auto world = std::make_shared<vesk::World>();
    world->tree = "T";
    vesk::Manager manager;
    manager.name = "PSM1";
    manager.state = "running";
    for (int64_t i = 0; i < agents; ++i) {
      vesk::Printer printer;
      printer.name = "Agent " + std::to_string(i);
      printer.manager = manager.name;
      printer.state = kStates[i % 5];
      // Two text attributes per agent: a floor that repeats every 12 agents and a constant one.
      // Agent 13 is "shut down" (13 % 5 = 3) on "Floor 1".
      printer.attributes["1.3.6.1.4.1.32473.1.2.50.101"] = {
          vesk::Value{.type = 1, .text = "Floor " + std::to_string(i % 12)}};
      printer.attributes["1.3.6.1.4.1.32473.1.2.50.102"] = {
          vesk::Value{.type = 1, .text = "Helpdesk, extension 4711"}};
      manager.agents.push_back(printer.name);
      world->printers.push_back(std::move(printer));
    }
    // The move comes after the loop, which still reads the manager's name and appends to its agent
    // list.
    world->managers.push_back(std::move(manager));
    vesk::InstallWorld(world);
    char16_t name[] = u"PSM1";
    CvDPFullName full{0, name, nullptr};
    CvDPPsmCreateRefBasedOnFQN(accessor, &full, &ref);
  }
  ~Fixture() {
    CvDPPsmReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }

  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
};

void BM_GetList(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  Fixture f(state.range(0));
  VesmVPList agents(f.accessor, f.ref);
  for (auto _ : state) {
    // The same list object is refilled on each pass, so entries left over from the pass before
    // would show up as a wrong count.
    if (agents.GetList() != 0 || agents.GetVPCount() != state.range(0)) {
      state.SkipWithError("GetList failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}

BENCHMARK(BM_GetList)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

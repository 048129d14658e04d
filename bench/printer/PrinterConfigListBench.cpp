// The configuration list as the profiles dialog uses it: reading the names a printer stores
// and the record of every one of them, and writing back a batch of changed configurations
// (each a removal and a re-addition). A printer with 200 stored configurations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchConfigWorld.h"
#include "BenchPrinterSession.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

constexpr int kStored = 200;

std::shared_ptr<vesk::World> ConfigWorld() { return BenchConfigWorld(kStored); }

// The printer session with the call log off for the benchmark's lifetime.
class Fixture : public BenchPrinterSession {
 public:
  Fixture() : BenchPrinterSession(ConfigWorld()) { vesk::TheCallLog().SetEnabled(false); }
  ~Fixture() { vesk::TheCallLog().SetEnabled(true); }
};

void BM_GetListAndEveryConfig(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    PrinterConfigList list(f.accessor, f.ref, nullptr);
    if (list.GetList() != 0 || list.GetConfigCount() != kStored) {
      state.SkipWithError("GetList failed");
      break;
    }
    for (int32_t i = 0; i < kStored; ++i) {
      PrinterConfig* record = list.GetConfig(i);
      if (record == nullptr || record->priority < 1) {
        state.SkipWithError("GetConfig failed");
        break;
      }
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() * kStored);
}
BENCHMARK(BM_GetListAndEveryConfig)->Unit(benchmark::kMillisecond);

// Apply of `range(0)` configurations read, changed and marked modified beforehand; only
// the Apply is timed.
void BM_ApplyChanged(benchmark::State& state) {
  Fixture f;
  const auto changed = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<PrinterConfigList>(f.accessor, f.ref, nullptr);
    bool ready = list->GetList() == 0;
    for (int32_t i = 0; ready && i < changed; ++i) {
      PrinterConfig* record = list->GetConfig(i);
      ready = record != nullptr;
      if (ready) {
        record->priority = 1 + (record->priority % 99);
        ready = list->Modify(record->name) == 0;
      }
    }
    if (!ready) {
      state.SkipWithError("setting up the changes failed");
      break;
    }
    state.ResumeTiming();
    if (list->Apply() != 0) {
      state.SkipWithError("Apply failed");
      break;
    }
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * changed);
}
BENCHMARK(BM_ApplyChanged)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

// The configuration list as the profiles dialog uses it: reading the names a printer stores
// and the record of every one of them, and writing back a batch of changed configurations
// (each a removal and a re-addition, which the printer keeps in its place). A printer with
// 200 stored configurations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchConfigWorld.h"
#include "BenchPrinterSession.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "runtime/CallLog.h"
#include "support/Scaling.h"
#include "world/WorldRegistry.h"

namespace {

constexpr int kStored = 200;

std::shared_ptr<vesk::World> ConfigWorld(int stored = kStored) { return BenchConfigWorld(stored); }

// The printer session with the call log off for the benchmark's lifetime.
class Fixture : public BenchPrinterSession {
 public:
  explicit Fixture(int stored = kStored) : BenchPrinterSession(ConfigWorld(stored)) {
    vesk::TheCallLog().SetEnabled(false);
  }
  ~Fixture() { vesk::TheCallLog().SetEnabled(true); }
};

// Reads every record by index, changes its priority and marks it changed, as an editor of
// all of them does; false when a step failed.
bool ChangeEvery(PrinterConfigList& list, int64_t stored) {
  for (int32_t i = 0; i < stored; ++i) {
    PrinterConfig* record = list.GetConfig(i);
    if (record == nullptr) return false;
    record->priority = 1 + (record->priority % 99);
    if (list.Modify(record->name) != 0) return false;
  }
  return true;
}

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
    if (list->GetList() != 0 || !ChangeEvery(*list, changed)) {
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

// Reading the names and every record: growth from range(0) to range(1) configurations.
void BM_GetListAndEveryConfigGrowth(benchmark::State& state) {
  vesk::bench::MeasureGrowth(
      state, state.range(0), state.range(1),
      [&](int64_t stored) {
        Fixture f(static_cast<int>(stored));
        PrinterConfigList list(f.accessor, f.ref, nullptr);
        bool ok = true;
        const double seconds = vesk::bench::Seconds([&] {
          ok = list.GetList() == 0 && list.GetConfigCount() == stored;
          for (int32_t i = 0; ok && i < stored; ++i) ok = list.GetConfig(i) != nullptr;
        });
        if (!ok) state.SkipWithError("reading failed");
        return seconds;
      },
      1.1);
}
BENCHMARK(BM_GetListAndEveryConfigGrowth)->Args({800, 1600})->Args({800, 8000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// ChangeEvery after GetList: growth from range(0) to range(1).
void BM_ChangeEveryConfigGrowth(benchmark::State& state) {
  vesk::bench::MeasureGrowth(
      state, state.range(0), state.range(1),
      [&](int64_t stored) {
        Fixture f(static_cast<int>(stored));
        PrinterConfigList list(f.accessor, f.ref, nullptr);
        bool ok = list.GetList() == 0;
        const double seconds = vesk::bench::Seconds([&] { ok = ok && ChangeEvery(list, stored); });
        if (!ok) state.SkipWithError("changing failed");
        return seconds;
      },
      1.1);
}
BENCHMARK(BM_ChangeEveryConfigGrowth)->Args({800, 8000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Apply of the pending changes that `prepare` (list, stored count) made on a freshly listed
// printer: growth from range(0) to range(1) stored configurations.
template <class Prepare>
void MeasureApplyGrowth(benchmark::State& state, Prepare prepare) {
  vesk::bench::MeasureGrowth(
      state, state.range(0), state.range(1),
      [&](int64_t stored) {
        Fixture f(static_cast<int>(stored));
        PrinterConfigList list(f.accessor, f.ref, nullptr);
        const bool ok = list.GetList() == 0 && prepare(list, stored);
        int32_t status = -1;
        const double seconds = vesk::bench::Seconds([&] { status = list.Apply(); });
        if (!ok || status != 0) state.SkipWithError("Apply failed");
        return seconds;
      },
      1.1);
}

// Apply of every stored configuration changed.
void BM_ApplyAllChangedGrowth(benchmark::State& state) { MeasureApplyGrowth(state, ChangeEvery); }
BENCHMARK(BM_ApplyAllChangedGrowth)->Args({800, 1600})->Args({800, 8000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Apply of every stored configuration renamed.
void BM_ApplyAllRenamedGrowth(benchmark::State& state) {
  MeasureApplyGrowth(state, [](PrinterConfigList& list, int64_t stored) {
    for (int64_t i = 0; i < stored; ++i) {
      const std::string name = "C" + std::to_string(i);
      if (list.Rename(name.c_str(), ("R" + std::to_string(i)).c_str()) != 0) return false;
    }
    return true;
  });
}
BENCHMARK(BM_ApplyAllRenamedGrowth)->Args({800, 8000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

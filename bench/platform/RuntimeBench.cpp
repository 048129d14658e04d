// The cost every stand-in call pays for being recorded and for asking about faults.
#include <benchmark/benchmark.h>

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace {

// Times the bookkeeping around a call: adding a log entry, and asking for a fault when none or
// only others are armed. Each benchmark uses its own local log or injector.
void BM_RecordCall(benchmark::State& state) {
  vesk::CallLog log;
  for (auto _ : state) {
    log.Record("CvDPPrtGetAttributeSet", "SalesLaser oids=6");
    // Keeps memory bounded over long runs; the rare clearing is part of the measured time.
    if (log.Size() > 100000) log.Clear();
  }
}
BENCHMARK(BM_RecordCall);

void BM_TakeFaultNoneArmed(benchmark::State& state) {
  vesk::FaultInjector faults;
  for (auto _ : state) benchmark::DoNotOptimize(faults.Take("CvDPPrtGetAttributeSet"));
}
BENCHMARK(BM_TakeFaultNoneArmed);

void BM_TakeFaultOthersArmed(benchmark::State& state) {
  vesk::FaultInjector faults;
  // Arms Call0 to Call19, none of which is the name asked for below.
  for (int i = 0; i < 20; ++i) faults.FailAlways("Call" + std::to_string(i), -1, 1);
  for (auto _ : state) benchmark::DoNotOptimize(faults.Take("CvDPPrtGetAttributeSet"));
}
BENCHMARK(BM_TakeFaultOthersArmed);

}  // namespace

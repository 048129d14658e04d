// Building a printer's notification profile list as the notification dialogs do on opening:
// the delivery methods with their prompts and the printer's events by event object and
// class. 10 methods of two prompts each and 200 events in 10 event objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "NotifyBenchWorld.h"
#include "notify/NotiProfileList.h"
#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"

namespace {

using vesk::bench::NotifyFixture;

void BM_NotiProfileListConstruct(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  const int methods = static_cast<int>(state.range(0));
  const int events = static_cast<int>(state.range(1));
  NotifyFixture f(methods, events);
  for (auto _ : state) {
    NotiProfileList list(f.accessor, f.ref);
    if (!list.IsSupported() || list.GetEventCount() != events ||
        list.GetMethodList().GetItemCount(HeyItemNotiMethod) != methods) {
      state.SkipWithError("construction failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * events);
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_NotiProfileListConstruct)->Args({10, 200})->Unit(benchmark::kMicrosecond);

}  // namespace

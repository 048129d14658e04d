// One start-up and shutdown of the library: resource module, help files, class pictures,
// texts, transport probe and system record.
#include <benchmark/benchmark.h>

#include "module/ModuleStartUp.h"
#include "win/MessageBox.h"

namespace {

void BM_StartUpAndShutDown(benchmark::State& state) {
  MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxCall& call) {
    state.SkipWithError(call.text.c_str());
    return IDOK;
  });
  for (auto _ : state) {
    benchmark::DoNotOptimize(VeskLibMain(nullptr, DLL_PROCESS_ATTACH));
    VeskLibMain(nullptr, DLL_PROCESS_DETACH);
  }
  SetMessageBoxResponder(std::move(previous));
}
BENCHMARK(BM_StartUpAndShutDown);

}  // namespace

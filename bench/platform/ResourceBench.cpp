// Looking things up in the resource module and the settings, and compiling the resource
// script.
#include <benchmark/benchmark.h>

#include "ResourceScript.h"
#include "owl/Module.h"
#include "win/Profile.h"

namespace {

// Times lookups in a resource module, one profile setting read and a full compile of the resource
// script. The module is opened once before the loop, so opening it is not measured, while the
// compile starts afresh in every iteration.
void BM_LoadStringSystemModule(benchmark::State& state) {
  TModule module(VESK_BENCH_SYSTEM_MODULE);
  const uint32_t ids[] = {2000, 2026, 4600, 4632, 4653, 4666, 4685, 4695};
  char buffer[257];
  size_t i = 0;
  for (auto _ : state) {
    // Steps through the eight ids in turn, so the result is an average over them and not one
    // repeated lookup.
    benchmark::DoNotOptimize(module.LoadString(ids[i++ % 8], buffer, sizeof buffer));
  }
}
BENCHMARK(BM_LoadStringSystemModule);

void BM_FindBitmapByName(benchmark::State& state) {
  TModule module(VESK_BENCH_SYSTEM_MODULE);
  for (auto _ : state) benchmark::DoNotOptimize(module.FindBitmap("REAL_VESM"));
}
BENCHMARK(BM_FindBitmapByName);

void BM_GetProfileString(benchmark::State& state) {
  char buffer[4];
  for (auto _ : state) benchmark::DoNotOptimize(GetProfileStringA("intl", "sTime", ":", buffer, 4));
}
BENCHMARK(BM_GetProfileString);

void BM_CompileSystemScript(benchmark::State& state) {
  for (auto _ : state) {
    // A new script each time keeps one parse from adding to the last.
    vesk::rc::Script script;
    std::string error;
    if (!vesk::rc::ParseFile(VESK_BENCH_SYSTEM_SCRIPT, script, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(vesk::rc::EmitModuleSource(script, "DPRWIN32.DLL").size());
  }
}
BENCHMARK(BM_CompileSystemScript);

}  // namespace

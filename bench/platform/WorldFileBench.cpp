// How long the shipped world takes to read, write and save: hosts pay this at start-up
// and on every saved change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "world/WorldFile.h"
#include "world/WorldStateFile.h"

namespace {

const std::filesystem::path kShipped = std::filesystem::path(VESK_BENCH_SHARE_DIR) / "world.json";

void BM_LoadShippedWorld(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vesk::LoadWorld(kShipped));
}
BENCHMARK(BM_LoadShippedWorld);

void BM_WorldToText(benchmark::State& state) {
  vesk::World world = vesk::LoadWorld(kShipped);
  for (auto _ : state) benchmark::DoNotOptimize(vesk::WorldToText(world));
}
BENCHMARK(BM_WorldToText);

void BM_SaveWorldAtomically(benchmark::State& state) {
  vesk::World world = vesk::LoadWorld(kShipped);
  auto path = std::filesystem::temp_directory_path() /
              ("vesk-bench-world-" + std::to_string(::getpid()) + ".json");
  for (auto _ : state) vesk::SaveWorld(world, path);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveWorldAtomically);

// What a host's saved change costs: the exclusive lock, the check that the world reads
// back as written (a second parse), the atomic save and the read-back of the file.
void BM_StateFileLockAndVerifiedSave(benchmark::State& state) {
  vesk::World world = vesk::LoadWorld(kShipped);
  auto path = std::filesystem::temp_directory_path() /
              ("vesk-bench-state-" + std::to_string(::getpid()) + ".json");
  for (auto _ : state) {
    vesk::StateFile file(path, vesk::StateAccess::kWrite);
    file.Save(world);
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + ".lock");
}
BENCHMARK(BM_StateFileLockAndVerifiedSave);

}  // namespace

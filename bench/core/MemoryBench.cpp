// The library's allocator against the C library's beneath it, and the path a block takes
// when it is freed away from the thread that allocated it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/Memory.h"

namespace {

void BM_MyMallocFree(benchmark::State& state) {
  const auto size = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) {
    void* block = MyMalloc(size);
    benchmark::DoNotOptimize(block);
    MyFree(block);
  }
}

void BM_MallocFree(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* block = std::malloc(size + 24);  // the two headers MyMalloc puts in front
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
}

// Blocks allocated on a thread of their own and freed here, per block; another thread is
// alive meanwhile, so every free pays the barrier that keeps the owner out of its table.
void BM_FreedOnAnotherThread(benchmark::State& state) {
  constexpr int kBlocks = 1000;
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) {
    state.PauseTiming();
    std::thread([&] {
      for (void*& block : blocks) block = MyMalloc(64);
    }).join();
    std::atomic<bool> stop{false};
    std::thread busy([&] {
      while (!stop.load(std::memory_order_relaxed)) MyFree(MyMalloc(64));
    });
    state.ResumeTiming();
    for (void* block : blocks) MyFree(block);
    state.PauseTiming();
    stop = true;
    busy.join();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}

BENCHMARK(BM_MyMallocFree)->Arg(16)->Arg(130)->Arg(1024);
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(130)->Arg(1024);
BENCHMARK(BM_FreedOnAnotherThread)->UseRealTime();

}  // namespace

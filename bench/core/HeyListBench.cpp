// Change-tracking list operations on lists of 10 to 10,000 items.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/HeyList.h"

namespace {

constexpr HeyListItemEnum kKind = HeyItemConfig;

std::vector<std::string> MakeNames(int64_t count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) names.push_back("Configuration " + std::to_string(i));
  return names;
}

struct Accessor {
  char moduleName[kCvDPModuleNameSize] = {};
  CvDPAccessor record{};
  Accessor() { record.moduleName = moduleName; }
};

// Filling a list with immediate adds (each refuses duplicates, so each looks the name up).
void BM_Add(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  Accessor accessor;
  for (auto _ : state) {
    HeyList list(&accessor.record);
    for (const std::string& name : names) list.Add(name.c_str(), nullptr, kKind);
    benchmark::DoNotOptimize(list.GetFirst());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Finding every name, in another case than it was added with.
void BM_Find(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  std::vector<std::string> upper = names;
  for (std::string& name : upper) {
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  Accessor accessor;
  HeyList list(&accessor.record);
  for (const std::string& name : names) list.Add(name.c_str(), nullptr, kKind);
  for (auto _ : state) {
    for (const std::string& name : upper) {
      HeyListItem* item = nullptr;
      list.Find(name.c_str(), &item, kKind);
      benchmark::DoNotOptimize(item);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Pending additions to an empty list, then pending removals of every listed member.
void BM_DelayedAdd(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  Accessor accessor;
  for (auto _ : state) {
    HeyList list(&accessor.record);
    for (const std::string& name : names) list.DelayedAdd(name.c_str(), nullptr, kKind);
    benchmark::DoNotOptimize(list.GetFirst());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DelayedRemove(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  Accessor accessor;
  HeyList list(&accessor.record);
  for (const std::string& name : names) list.Add(name.c_str(), nullptr, kKind);
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& name : names) list.SetState(name.c_str(), kHeyStateUnchanged, kKind);
    state.ResumeTiming();
    for (const std::string& name : names) list.DelayedRemove(name.c_str(), kKind);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The walk of every Apply: by index over one kind, reading each item's state, in a list
// where half the items are of another kind.
void BM_WalkByState(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  Accessor accessor;
  HeyList list(&accessor.record);
  for (size_t i = 0; i < names.size(); ++i) {
    list.Add(names[i].c_str(), nullptr, i % 2 == 0 ? kKind : HeyItemQueue);
  }
  for (auto _ : state) {
    int64_t pending = 0;
    for (int32_t i = 0; i < list.GetItemCount(kKind); ++i) {
      if (list.GetItem(i, kKind)->state != kHeyStateUnchanged) ++pending;
    }
    benchmark::DoNotOptimize(pending);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) / 2);
}

// The removal pass of an Apply: every item pending removal, each removed as the walk
// reaches it.
void BM_ApplyRemovals(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  Accessor accessor;
  for (auto _ : state) {
    state.PauseTiming();
    HeyList list(&accessor.record);
    for (const std::string& name : names) {
      HeyListItem* item = nullptr;
      list.Add(name.c_str(), &item, kKind);
      item->state = kHeyStateRemoved;
    }
    state.ResumeTiming();
    int32_t index = 0;
    while (HeyListItem* item = list.GetItem(index, kKind)) {
      if (item->state == kHeyStateRemoved) {
        list.RemoveItem(index, kKind);
      } else {
        ++index;
      }
    }
    benchmark::DoNotOptimize(list.GetFirst());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Add)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Find)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DelayedAdd)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DelayedRemove)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_WalkByState)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ApplyRemovals)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

// Change-tracking list operations on lists of 10 to 10,000 items.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/HeyList.h"
#include "locale/LocalText.h"
#include "support/Scaling.h"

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

// The same names upper-cased by the locale, as the list keys them.
std::vector<std::string> UpperKeys(const std::vector<std::string>& names) {
  std::vector<std::string> keys;
  for (const std::string& name : names) {
    std::string key(name.size() * 3 + 1, '\0');
    const auto result = vesk::locale::ToUpperLocal(name.c_str(), -1, key.data(),
                                                   static_cast<int32_t>(key.size()));
    key.resize(static_cast<size_t>(result.needed));
    keys.push_back(std::move(key));
  }
  return keys;
}

// Finding each of 10,000 names in another case, against an unordered_map lookup of the
// already upper-cased key.
void BM_FindVsMap(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  std::vector<std::string> lower = names;
  for (std::string& name : lower) {
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  const std::vector<std::string> keys = UpperKeys(names);
  Accessor accessor;
  HeyList list(&accessor.record);
  std::unordered_map<std::string, HeyListItem*> map;
  for (size_t i = 0; i < names.size(); ++i) {
    HeyListItem* item = nullptr;
    list.Add(names[i].c_str(), &item, kKind);
    map.emplace(keys[i], item);
  }
  vesk::bench::MeasureRatio(
      state,
      [&] {
        return vesk::bench::Seconds([&] {
          for (const std::string& name : lower) {
            HeyListItem* item = nullptr;
            list.Find(name.c_str(), &item, kKind);
            benchmark::DoNotOptimize(item);
          }
        });
      },
      [&] {
        return vesk::bench::Seconds([&] {
          for (const std::string& key : keys) {
            auto found = map.find(key);
            benchmark::DoNotOptimize(found);
          }
        });
      },
      3.0);
}

// Pending additions of 10,000 names to an empty list, against inserting the upper-cased
// keys into an empty unordered_map.
void BM_DelayedAddVsMap(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(state.range(0));
  const std::vector<std::string> keys = UpperKeys(names);
  Accessor accessor;
  vesk::bench::MeasureRatio(
      state,
      [&] {
        HeyList list(&accessor.record);
        return vesk::bench::Seconds([&] {
          for (const std::string& name : names) list.DelayedAdd(name.c_str(), nullptr, kKind);
        });
      },
      [&] {
        std::unordered_map<std::string, int> map;
        return vesk::bench::Seconds([&] {
          for (const std::string& key : keys) map.emplace(key, 1);
        });
      },
      3.0);
}

BENCHMARK(BM_FindVsMap)->Arg(10000)->Iterations(15)->UseManualTime();
BENCHMARK(BM_DelayedAddVsMap)->Arg(10000)->Iterations(15)->UseManualTime();

BENCHMARK(BM_Add)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Find)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DelayedAdd)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DelayedRemove)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_WalkByState)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ApplyRemovals)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

// The tree control with 10,000 nodes: building it (every parent expanded, so each child
// also gets its row), checking the root (the whole tree is walked) and a refresh.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "controls/NTree.h"
#include "owl/Window.h"

namespace {

constexpr int kBranches = 100;
constexpr int kLeaves = 99;  // 1 + 100 + 100 * 99 = 10,001 nodes

struct Page {
  Page() : owner(nullptr, "bench") {
    owner.Attr.Style = WS_POPUP;
    owner.Attr.W = 400;
    owner.Attr.H = 400;
    tree = new NTree(&owner, 1, 0, 0, 380, 380, 0, nullptr);
    owner.Create();
  }
  ~Page() { owner.Destroy(); }
  void Build() {
    // A null parent makes this item the root. The pointer each AddItem returns is the parent
    // argument for the level below, so a parent has to be added before its children.
    void* root = tree->AddItem(nullptr, "root", nullptr, Cleared, 1, 0, nullptr, 0);
    for (int b = 0; b < kBranches; ++b) {
      void* branch = tree->AddItem(root, ("branch " + std::to_string(b)).c_str(), nullptr, Cleared, 1, 0, nullptr, 0);
      for (int l = 0; l < kLeaves; ++l) {
        // Leaves 0, 3, 6 up to 96 start checked, which is 33 of the 99 under each branch, so every
        // branch begins with a mix of states.
        tree->AddItem(branch, ("leaf " + std::to_string(l)).c_str(), nullptr, l % 3 == 0 ? Checked : Cleared, 1,
                      static_cast<uint32_t>(l), nullptr, 0);
      }
    }
  }
  TWindow owner;
  NTree* tree;
};

void BM_NTreeBuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new page per pass keeps the build starting from an empty tree; its creation and
    // destruction are not timed.
    auto page = std::make_unique<Page>();
    state.ResumeTiming();
    page->Build();
    benchmark::DoNotOptimize(page->tree->GetCount());
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (1 + kBranches + kBranches * kLeaves));
}
BENCHMARK(BM_NTreeBuild)->Unit(benchmark::kMillisecond);

void BM_NTreeCheckRoot(benchmark::State& state) {
  Page page;
  page.Build();
  // Fetched once, as the loop neither adds nor removes nodes.
  void* root = page.tree->GetRoot();
  bool check = true;
  for (auto _ : state) {
    // The state alternates, so no call asks for the one the call before it set. The first call
    // checks a tree of mixed leaves, the second clears it.
    page.tree->SetCheckState(root, check ? Checked : Cleared);
    check = !check;
  }
}
BENCHMARK(BM_NTreeCheckRoot)->Unit(benchmark::kMillisecond);

void BM_NTreeRefresh(benchmark::State& state) {
  Page page;
  page.Build();
  for (auto _ : state) page.tree->Refresh();
}
BENCHMARK(BM_NTreeRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

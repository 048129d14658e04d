// The icon view with 5,000 items: adding them (each caption measured) and finding the row
// under a point.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "controls/NIconView.h"
#include "owl/Icon.h"
#include "owl/Window.h"

namespace {

constexpr int kItems = 5000;

struct Page {
  Page() : owner(nullptr, "bench"), icon(TBitmap(32, 32)) {
    owner.Attr.Style = WS_POPUP;
    owner.Attr.W = 800;
    owner.Attr.H = 600;
    view = new NIconView(&owner, 1, 0, 0, 780, 580, 0, nullptr);
    owner.Create();
  }
  ~Page() { owner.Destroy(); }
  void Fill() {
    // The captions run from "printer 0" to "printer 4999", and all items are given the address of
    // the page's one icon.
    for (int i = 0; i < kItems; ++i) view->AddItem(("printer " + std::to_string(i)).c_str(), &icon, 0, -1);
  }
  TWindow owner;
  TIcon icon;
  NIconView* view;
};

void BM_NIconViewAdd(benchmark::State& state) {
  for (auto _ : state) {
    // Making and destroying the page stay untimed. Each pass needs a fresh page, since filling the
    // same view again would add to the 5,000 items already there.
    state.PauseTiming();
    auto page = std::make_unique<Page>();
    state.ResumeTiming();
    page->Fill();
    benchmark::DoNotOptimize(page->view->GetCount());
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_NIconViewAdd)->Unit(benchmark::kMillisecond);

void BM_NIconViewIndexFromPoint(benchmark::State& state) {
  Page page;
  page.Fill();
  int x = 0;
  for (auto _ : state) {
    // The remainders keep points inside the 780 by 580 view: x = 100 gives (100, 120), as 700 %
    // 580 is 120. The pairs repeat only after 22,620 steps.
    TPoint p(x % 780, (x * 7) % 580);
    benchmark::DoNotOptimize(page.view->GetIndexFromPoint(p));
    ++x;
  }
}
BENCHMARK(BM_NIconViewIndexFromPoint);

}  // namespace

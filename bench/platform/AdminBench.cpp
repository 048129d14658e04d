// The administration library's lists: filling the multi-column list and listing one
// container of a large directory in the object browser.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "admin/NClub.h"
#include "admin/NDlgDSFlatBrowser.h"
#include "world/WorldRegistry.h"

namespace {

// Each pass empties the same table and fills it again, so rows do not pile up from one iteration
// to the next. Clearing the rows of the pass before is therefore part of the measured time.
void BM_ClubFill(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_POPUP;
  auto* table = new NClub(&owner, 47, 0, 0, 600, 400, 6);
  owner.Create();
  for (auto _ : state) {
    table->SuspendDrawing();
    table->DeleteAllRows();
    for (int r = 0; r < rows; ++r) {
      const int row = table->AddRow();
      for (int c = 0; c < 6; ++c) table->SetCellText(row, c, "cell text of a row");
    }
    table->ResumeDrawing();
    benchmark::DoNotOptimize(table->GetRowCount());
  }
  // Items are rows and not cells: with 1,000 rows a pass makes 6,000 SetCellText calls but counts
  // 1,000 items.
  state.SetItemsProcessed(state.iterations() * rows);
  owner.Destroy();
}
BENCHMARK(BM_ClubFill)->Arg(1000)->Arg(10000);

// One unit holding `count` printers, under an organisation.
std::shared_ptr<vesk::World> LargeDirectory(int count) {
  auto world = std::make_shared<vesk::World>();
  world->tree = "BENCH_TREE";
  world->workstation.context = "OU=Sales.O=Acme";
  uint32_t id = 1;
  world->directory.push_back({"O=Acme", "Organization", id++, {}});
  world->directory.push_back({"OU=Sales.O=Acme", "Organizational Unit", id++, {}});
  for (int i = 0; i < count; ++i) {
    world->directory.push_back(
        {"CN=P" + std::to_string(i) + ".OU=Sales.O=Acme", "Vesk Printer", id++, {}});
  }
  // Ids run on from 1 without gaps, and nextId must lie past the last one used. With a count of
  // 100 the organisation has 1, the unit 2, the printers 3 to 102, and nextId becomes 103.
  world->nextId = id;
  return world;
}

void BM_BrowseContainer(benchmark::State& state) {
  const std::shared_ptr<vesk::World> previous = vesk::CurrentWorld();
  vesk::InstallWorld(LargeDirectory(static_cast<int>(state.range(0))));
  NFlatBrowserXfer xfer;
  // Must equal the class name LargeDirectory gives its printers.
  xfer.classFilter = {"Vesk Printer"};
  NDlgDSFlatBrowser browser(nullptr, xfer, FB_SEL_SINGLE);
  browser.Create();
  for (auto _ : state) {
    benchmark::DoNotOptimize(browser.Browse("Sales.Acme"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  browser.Destroy();
  // The world found at the start goes back in only after the browser is destroyed.
  vesk::InstallWorld(previous);
}
BENCHMARK(BM_BrowseContainer)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

// The profiles dialog on a printer with 200 stored configurations, defaults and locks, on one
// configuration and on the defaults: opening it (constructor and set-up, which fill the
// first page) and its OK with one change, each beside the wrapper calls it makes, measured
// in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../printer/BenchConfigWorld.h"
#include "../printer/BenchPrinterSession.h"
#include "config_dialogs/TProfilesDialog.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterConfigSupported.h"
#include "printer/PrinterDefaultConfig.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

constexpr int kStored = 200;
constexpr const char* kEdited = "C100";

// P1 with its 200 configurations gets a directory object, default job and document sets,
// locks with limits, and supported job lists and media.
std::shared_ptr<vesk::World> DialogWorld() {
  const std::string& own = kBenchOwnArcs;
  const std::string& entry = kBenchEntryArcs;
  const std::string named = "CN=P1.O=Acme";
  auto world = BenchConfigWorld(kStored);
  vesk::Printer& printer = world->printers.front();
  printer.directoryName = named;
  printer.attributes[own + "3.2.36"] = {BenchValue(38, 0, "Standard"), BenchValue(38, 0, "Letterhead")};
  printer.attributes[own + "3.0.21"] = {BenchValue(38, 0, "A4"), BenchValue(38, 0, "Letter")};
  printer.defaultObjects.push_back({entry + "70", named, {{entry + "92", {BenchValue(57, 30)}}}});
  printer.defaultObjects.push_back({entry + "71", named, {{entry + "94", {BenchValue(13, 2)}}}});
  printer.defaultObjects.push_back(
      {entry + "72", named, {{entry + "92", {BenchValue(57, 50)}}, {own + "1.0.38", {BenchValue(9, 7200)}}}});
  printer.defaultObjects.push_back({entry + "73", named, {{entry + "94", {BenchValue(13, 10)}}}});
  return world;
}

// The session, the resource module as start-up leaves it, and the call log off.
class Fixture : public BenchPrinterSession {
 public:
  Fixture()
      : BenchPrinterSession(DialogWorld()),
        module_(std::make_unique<TModule>(VESK_BENCH_RESOURCE_MODULE)),
        previous_(TheModuleState().resourceModule) {
    TheModuleState().resourceModule = module_.get();
    vesk::TheCallLog().SetEnabled(false);
  }
  ~Fixture() {
    vesk::TheCallLog().SetEnabled(true);
    TheModuleState().resourceModule = previous_;
  }
  std::unique_ptr<TProfilesDialog> Dialog() {
    return std::make_unique<TProfilesDialog>(nullptr, accessor, ref, 0x2, kEdited, nullptr, 0, 0);
  }
  std::unique_ptr<TProfilesDialog> DefaultsDialog() {
    return std::make_unique<TProfilesDialog>(nullptr, accessor, ref, 0x2, nullptr, 0);
  }

 private:
  std::unique_ptr<TModule> module_;
  TModule* previous_;
};

// Opening: the constructor reads, set-up makes the pages and fills the first one.
void BM_OpenDialog(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    auto dialog = f.Dialog();
    if (!dialog->IsValid() || !dialog->Create()) state.SkipWithError("the dialog did not open");
    benchmark::DoNotOptimize(dialog->GetPageCount());
    dialog->Destroy();
  }
}
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMicrosecond);

// What opening asks of the wrappers: the defaults, the list of names, the edited record,
// and the supported choices and media the first page offers.
void BM_OpenWrapperCalls(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    PrinterDefaultConfig defaults(f.accessor, f.ref);
    defaults.Get();
    PrinterConfigList list(f.accessor, f.ref, &defaults);
    list.GetList();
    PrinterConfig* record = nullptr;
    list.Get(kEdited, &record);
    PrinterConfigSupported supported(f.accessor, f.ref);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_OpenWrapperCalls)->Unit(benchmark::kMicrosecond);

// OK with the copy count changed: every page stores its controls, the list writes the one
// configuration (a removal and a re-addition).
void BM_OkWithOneChange(benchmark::State& state) {
  Fixture f;
  uint32_t copies = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto dialog = f.Dialog();
    dialog->Create();
    dialog->current->copyCount = copies;  // the page keeps what it showed; the record changes
    copies = copies % 9 + 1;
    state.ResumeTiming();
    if (!dialog->CanClose()) state.SkipWithError("OK was refused");
    state.PauseTiming();
    dialog->Destroy();
    dialog.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OkWithOneChange)->Unit(benchmark::kMicrosecond);

// The writes OK makes, through the wrappers alone.
void BM_OkWrapperCalls(benchmark::State& state) {
  Fixture f;
  uint32_t copies = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto defaults = std::make_unique<PrinterDefaultConfig>(f.accessor, f.ref);
    defaults->Get();
    auto list = std::make_unique<PrinterConfigList>(f.accessor, f.ref, defaults.get());
    list->GetList();
    PrinterConfig* record = nullptr;
    list->Get(kEdited, &record);
    record->copyCount = copies;
    copies = copies % 9 + 1;
    state.ResumeTiming();
    list->Modify(kEdited);
    if (list->Apply() != 0) state.SkipWithError("Apply failed");
    state.PauseTiming();
    list.reset();
    defaults.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OkWrapperCalls)->Unit(benchmark::kMicrosecond);

// The defaults dialog: opening it, and its OK with the priority limit lowered, which writes
// the defaults and brings the 200 stored configurations within the new limit.
void BM_OpenDefaultsDialog(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    auto dialog = f.DefaultsDialog();
    if (!dialog->IsValid() || !dialog->Create()) state.SkipWithError("the dialog did not open");
    dialog->Destroy();
  }
}
BENCHMARK(BM_OpenDefaultsDialog)->Unit(benchmark::kMicrosecond);

void BM_OpenDefaultsWrapperCalls(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    PrinterDefaultConfig defaults(f.accessor, f.ref);
    defaults.Get();
    PrinterConfigSupported supported(f.accessor, f.ref);
    benchmark::DoNotOptimize(defaults.defaults);
  }
}
BENCHMARK(BM_OpenDefaultsWrapperCalls)->Unit(benchmark::kMicrosecond);

// Alternates the limit so that every OK brings some configurations down.
int32_t NextLimit(int32_t* limit) { return *limit = *limit == 50 ? 20 : 50; }

void BM_DefaultsOkWithOneChange(benchmark::State& state) {
  Fixture f;
  int32_t limit = 50;
  for (auto _ : state) {
    state.PauseTiming();
    auto dialog = f.DefaultsDialog();
    dialog->Create();
    dialog->defaultConfig->priorityLimit = NextLimit(&limit);
    state.ResumeTiming();
    if (!dialog->CanClose()) state.SkipWithError("OK was refused");
    state.PauseTiming();
    dialog->Destroy();
    dialog.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DefaultsOkWithOneChange)->Unit(benchmark::kMicrosecond);

void BM_DefaultsOkWrapperCalls(benchmark::State& state) {
  Fixture f;
  int32_t limit = 50;
  for (auto _ : state) {
    state.PauseTiming();
    auto defaults = std::make_unique<PrinterDefaultConfig>(f.accessor, f.ref);
    defaults->Get();
    defaults->priorityLimit = NextLimit(&limit);
    state.ResumeTiming();
    if (defaults->Set() != 0) state.SkipWithError("Set failed");
    PrinterConfigList stored(f.accessor, f.ref, nullptr);
    if (stored.GetList() == 0 && stored.SyncWithLocksAndLimits(defaults.get()) == 0) stored.Apply();
    state.PauseTiming();
    defaults.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DefaultsOkWrapperCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

// Filling the printer selection's list of installable printers with 1,000 directory printers
// (each one's directory object read for its transports, its entry made and attached), beside
// the bare directory listing it is built on.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "controls/HeyListBox.h"
#include "install/PrintSelDlg.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "support/AcmeWorld.h"
#include "world/WorldRegistry.h"

namespace {

constexpr int kPrinters = 1000;

// Sets up the global module state and world before the dialog is built on them, and keeps the
// earlier resource module and transport flags so that the destructor can put them back.
struct SelectionFixture {
  SelectionFixture()
      : module(std::make_unique<TModule>(VESK_BENCH_RESOURCE_MODULE)),
        previous(TheModuleState().resourceModule),
        previousTransports(TheModuleState().transportFlags) {
    TheModuleState().resourceModule = module.get();
    TheModuleState().transportFlags = kTransportIp;
    vesk::TheCallLog().SetEnabled(false);
    auto world = vesk::bench::AcmeWorld({"CN=alice.O=Acme"});
    for (int i = 0; i < kPrinters; ++i) {
      vesk::Printer p;
      p.name = "P" + std::to_string(i);
      p.manager = "PSM1";
      // The directory object below takes this same name, which is what ties it to the printer.
      p.directoryName = "CN=" + p.name + ".O=Acme";
      world->printers.push_back(p);
      vesk::DirectoryObject object;
      object.name = p.directoryName;
      object.className = "Vesk Printer";
      object.id = world->AllocateId();
      vesk::DirectoryValue address;
      address.syntax = 12;
      address.number = 1;
      // The index is split over the last two bytes so that each printer has its own address:
      // printer 300 ends in 1, 44 and printer 999 in 3, 231.
      address.bytes = {0, 0, 10, 0, static_cast<uint8_t>(i / 256), static_cast<uint8_t>(i % 256)};
      object.attributes["Network Address"] = {address};
      world->directory.push_back(object);
    }
    vesk::InstallWorld(world);
    CvDPCreateAccessor("bench", &accessor);
    dialog = std::make_unique<PrintSelDlg>(accessor, nullptr, TResId("PRINT_SEL_DIALOG"));
    dialog->Create();
  }
  ~SelectionFixture() {
    // The dialog was given the accessor, so it goes first.
    dialog->Destroy();
    dialog.reset();
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
    // The module member is freed only after this body ends, so the global pointer must be put back
    // here or it would be left pointing at a deleted module.
    TheModuleState().resourceModule = previous;
    TheModuleState().transportFlags = previousTransports;
  }

  std::unique_ptr<TModule> module;
  TModule* previous;
  uint32_t previousTransports;
  AccessorRef_T accessor = nullptr;
  std::unique_ptr<PrintSelDlg> dialog;
};

void BM_FillTheInstallableList(benchmark::State& state) {
  SelectionFixture f;
  for (auto _ : state) {
    f.dialog->FillAvailable(nullptr);
    benchmark::DoNotOptimize(f.dialog->AvailableList()->GetCount());
  }
  // An exact match is asked for after many fills, so rows left over from an earlier fill would
  // fail the run just as missing ones would.
  if (f.dialog->AvailableList()->GetCount() != kPrinters) state.SkipWithError("not every printer was listed");
  state.SetItemsProcessed(state.iterations() * kPrinters);
}
BENCHMARK(BM_FillTheInstallableList)->Unit(benchmark::kMillisecond);

// Listing callback; context must point to an int. A call whose index is not below count adds
// nothing.
int32_t Count(AccessorRef_T, void* context, uint32_t index, uint32_t count, void*) {
  if (index < count) ++*static_cast<int*>(context);
  return 0;
}

// Uses the same fixture as the fill, so the difference between the two is what the dialog adds to
// the listing.
void BM_BareDirectoryListing(benchmark::State& state) {
  SelectionFixture f;
  for (auto _ : state) {
    int rows = 0;
    CvDPPrtListGlobalPrinters(f.accessor, 0, kCvDPNameKindDirectory, Count, &rows);
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kPrinters);
}
BENCHMARK(BM_BareDirectoryListing)->Unit(benchmark::kMillisecond);

}  // namespace

// Reading the queues a printer agent services, as the spooling page does on opening: the
// printer's queue list from its directory object, each name made canonical and typeless
// and put in the change-tracking list. Printers servicing 100 and 1,000 queues.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchPrinterSession.h"
#include "printer/PrinterSpoolingConfig.h"
#include "runtime/CallLog.h"
#include "support/Scaling.h"

namespace {

// A printer P1 whose directory object lists `queues` queues.
std::shared_ptr<vesk::World> QueueWorld(int64_t queues) {
  auto world = std::make_shared<vesk::World>();
  world->tree = "T";
  uint32_t id = 1;
  world->directory.push_back({"O=Acme", "Organization", id++, {}});
  vesk::DirectoryObject printerObject{"CN=P1.O=Acme", "Vesk Printer", id++, {}};
  for (int64_t i = 0; i < queues; ++i) {
    std::string name = "CN=Q" + std::to_string(i) + ".O=Acme";
    world->directory.push_back({name, "Queue", id++, {}});
    vesk::DirectoryValue entry;
    entry.syntax = 25;
    entry.text = name;
    entry.number = 15 + i % 60;
    printerObject.attributes["Vesk Printer Queue List"].push_back(entry);
  }
  world->directory.push_back(std::move(printerObject));
  vesk::Printer printer;
  printer.name = "P1";
  printer.directoryName = "CN=P1.O=Acme";
  vesk::Value manager;
  manager.type = 96;
  manager.form = 2;
  manager.text = "PSM1";
  printer.attributes["1.3.6.1.4.1.32473.1.2.50.4"] = {manager};
  world->printers.push_back(std::move(printer));
  return world;
}

void BM_GetQueues(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  BenchPrinterSession f(QueueWorld(state.range(0)));
  for (auto _ : state) {
    PrinterSpoolingConfig config(f.accessor, f.ref);
    if (config.valid != 1 || config.GetQueues() != 0 ||
        config.GetQueueCount() != state.range(0)) {
      state.SkipWithError("GetQueues failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}
// Growth of the reading from range(0) to range(1) queues.
void BM_GetQueuesGrowth(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  vesk::bench::MeasureGrowth(
      state, state.range(0), state.range(1),
      [&](int64_t queues) {
        BenchPrinterSession f(QueueWorld(queues));
        PrinterSpoolingConfig config(f.accessor, f.ref);
        int32_t status = -1;
        const double seconds = vesk::bench::Seconds([&] { status = config.GetQueues(); });
        if (config.valid != 1 || status != 0 || config.GetQueueCount() != queues) {
          state.SkipWithError("GetQueues failed");
        }
        return seconds;
      },
      1.1);
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_GetQueuesGrowth)->Args({1000, 3000})->Args({1000, 10000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GetQueues)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

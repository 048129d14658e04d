// The default configuration as the profiles dialog uses it on opening: the four default
// objects and the locks read, and a configuration brought within the limits. The printer has
// named job defaults and locks, so each read also goes through the plain fallback once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchPrinterSession.h"
#include "core/StringValue.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterDefaultConfig.h"
#include "runtime/CallLog.h"
#include "world/World.h"

namespace {

std::string Entry(int index) { return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(index); }
std::string Own(int a, int b, int c) {
  return "1.3.6.1.4.1.32473.1.2." + std::to_string(a) + "." + std::to_string(b) + "." +
         std::to_string(c);
}

vesk::Value Number(uint32_t type, int64_t number) {
  vesk::Value v;
  v.type = type;
  v.number = number;
  return v;
}

vesk::Value MediumValue(const std::string& text) {
  vesk::Value v;
  v.type = 74;
  v.form = 2;
  v.text = text;
  return v;
}

// P1 keeps named job defaults and locks; its document defaults are plain only.
std::shared_ptr<vesk::World> DefaultsWorld() {
  auto world = std::make_shared<vesk::World>();
  world->tree = "T";
  world->directory.push_back({"O=Acme", "Organization", 1, {}});
  world->directory.push_back({"CN=P1.O=Acme", "Vesk Printer", 2, {}});
  vesk::Printer printer;
  printer.name = "P1";
  printer.directoryName = "CN=P1.O=Acme";
  const std::string named = printer.directoryName;
  printer.defaultObjects = {
      {Entry(70), named, {{Entry(92), {Number(57, 30)}}, {Own(1, 0, 38), {Number(9, 5400)}}}},
      {Entry(71), "default", {{Entry(94), {Number(13, 2)}}, {Own(2, 0, 63), {MediumValue("A4")}}}},
      {Entry(72),
       named,
       {{Entry(92), {Number(57, 50)}},
        {Own(1, 0, 38), {Number(9, 7200)}},
        {Own(1, 0, 32), {Number(34, 0)}},
        {Own(1, 2, 1), {}}}},
      {Entry(73), named, {{Entry(94), {Number(13, 10)}}, {Own(2, 0, 63), {MediumValue("A4")}}}}};
  world->printers.push_back(std::move(printer));
  return world;
}

void BM_DefaultsGet(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  BenchPrinterSession f(DefaultsWorld());
  PrinterDefaultConfig defaults(f.accessor, f.ref);
  for (auto _ : state) {
    if (defaults.Get() != 0 || defaults.priorityLimit != 50) {
      state.SkipWithError("Get failed");
      break;
    }
  }
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_DefaultsGet)->Unit(benchmark::kMicrosecond);

void BM_SyncWithLimits(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  BenchPrinterSession f(DefaultsWorld());
  PrinterDefaultConfig defaults(f.accessor, f.ref);
  if (defaults.Get() != 0) state.SkipWithError("Get failed");
  PrinterConfig config(f.accessor, f.ref, nullptr);
  for (auto _ : state) {
    // Every limit and lock applies each time round.
    config.priority = 100;
    config.copyCount = 20;
    config.periodAmount = 3;
    config.periodUnit = HeyTimeHours;
    config.userHold = 1;
    HeySetString(&config.medium, "Letter");
    uint32_t changed = 0;
    if (config.SyncWithLimits(&defaults, &changed) != 0 || changed != 1) {
      state.SkipWithError("SyncWithLimits failed");
      break;
    }
  }
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_SyncWithLimits);

}  // namespace

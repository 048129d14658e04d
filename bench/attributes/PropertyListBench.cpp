// Reading a printer's property list as a configuration dialog does on opening: the whole
// attribute set, the exclusions, characteristics and display texts, and each value's
// conversion. A printer of 500 attributes: every attribute the service describes with a
// display form, once each, and the rest attributes the service does not describe (they
// are dropped at the characteristics step, as on a service with attributes of its own).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "attributes/PropertyList.h"
#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

std::string Dotted(const CvDPOid& oid) {
  char text[512] = {};
  CvDPOidFormatDotted(&oid, text, sizeof text);
  return text;
}

// A value of `type` the printer can hold, or nothing for types the list cannot show.
bool ValueOf(uint32_t type, vesk::Value* value) {
  value->type = type;
  switch (type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
      value->text = "a text of average length";
      return true;
    case 9: case 10: case 11: case 13: case 15: case 18: case 19: case 34: case 35: case 42:
    case 57: case 72: case 77: case 78: case 83:
      value->number = 42;
      return true;
    case 36:
      value->oid = "1.3.6.1.4.1.32473.1.2.3.2.15";
      return true;
    default:
      return false;
  }
}

struct Fixture {
  explicit Fixture(int64_t attributes) {
    CvDPCreateAccessor("bench", &accessor);
    auto world = std::make_shared<vesk::World>();
    world->tree = "T";
    vesk::Printer printer;
    printer.name = "P1";
    int64_t added = 0;
    // Every described attribute first: the table entries, then the own identifiers.
    for (uint32_t index = 0; index < kCvDPAttrTableSize && added < attributes; ++index) {
      const CvDPOid* oid = CvDPAttrTableOid(accessor, index);
      uint32_t type = 0;
      vesk::Value value;
      if (oid == nullptr || CvDPOidGetAttrCharacteristics(accessor, oid, &type, nullptr) != 0 ||
          !ValueOf(type, &value)) {
        continue;
      }
      printer.attributes[Dotted(*oid)] = {value};
      ++added;
    }
    for (uint8_t b = 0; b < 4 && added < attributes; ++b) {
      for (uint8_t c = 0; c < 128 && added < attributes; ++c) {
        const CvDPOid oid = CvDPOwnOid(3, b, c);
        uint32_t type = 0;
        vesk::Value value;
        if (CvDPOidGetAttrCharacteristics(accessor, &oid, &type, nullptr) != 0 ||
            !ValueOf(type, &value)) {
          continue;
        }
        printer.attributes[Dotted(oid)] = {value};
        ++added;
      }
    }
    described = added;
    for (uint32_t i = 0; added < attributes; ++i, ++added) {
      printer.attributes["1.3.6.1.4.1.32473.1.2.9." + std::to_string(i)] = {
          vesk::Value{.type = 9, .number = i}};
    }
    world->printers.push_back(std::move(printer));
    vesk::InstallWorld(world);
    char16_t name[] = u"P1";
    CvDPFullName full{0, name, nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref);
  }
  ~Fixture() {
    CvDPPrtReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }

  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
  int64_t described = 0;
};

void GetList(benchmark::State& state, bool logCalls) {
  vesk::TheCallLog().SetEnabled(logCalls);
  Fixture f(state.range(0));
  PropertyList list(f.accessor, f.ref, kHeyRefPrinter);
  for (auto _ : state) {
    if (list.GetList(nullptr) != 0) state.SkipWithError("GetList failed");
    vesk::TheCallLog().Clear();
  }
  state.counters["described"] = static_cast<double>(f.described);
  state.counters["shown"] = list.GetPropertyCount();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}

void BM_PrinterGetList(benchmark::State& state) { GetList(state, false); }
void BM_PrinterGetListWithCallLog(benchmark::State& state) { GetList(state, true); }

BENCHMARK(BM_PrinterGetList)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrinterGetListWithCallLog)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

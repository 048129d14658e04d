// The installable-printer listing through a search filter as the filter dialog builds it
// (either of two descriptions in either attribute, and color), beside the same listing
// without a filter.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPFlt.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

// Measures listing printers from an in-memory world, with and without a search filter. A session
// installs the generated world and opens an accessor; the filtered runs then build one filter
// expression before timing starts. Each timed iteration runs the whole listing, passing either
// that filter or null, and counts the printers reported through a callback. The log, state path
// and installed world are process-wide, so the session sets them up and its destructor puts the
// log and world back.
std::shared_ptr<vesk::World> PrinterWorld(int count) {
  auto world = std::make_shared<vesk::World>();
  world->tree = "BENCH_TREE";
  for (int i = 0; i < count; ++i) {
    vesk::Printer p;
    p.name = "P" + std::to_string(i);
    p.directoryName = "CN=" + p.name + ".OU=Sales.O=Acme";
    vesk::Value description;
    description.type = 3;
    // The last digit of i picks the text, so the two texts the filter seeks belong to i ending in
    // 1 or 7, one printer in five.
    description.text = "Description " + std::to_string(i % 10);
    p.attributes["1.3.6.1.4.1.32473.1.2.50.17"] = {description};
    vesk::Value color;
    color.type = 34;
    // Odd i gets 1. Endings 1 and 7 are both odd, so the color condition drops none of the
    // description matches: 200 of 1000 printers meet both.
    color.number = i % 2;
    p.attributes["1.3.6.1.4.1.32473.1.2.50.6"] = {color};
    world->printers.push_back(std::move(p));
  }
  return world;
}

struct Session {
  explicit Session(int count) {
    vesk::TheCallLog().SetEnabled(false);
    vesk::SetStatePath({});
    vesk::InstallWorld(PrinterWorld(count));
    CvDPCreateAccessor("bench", &accessor);
  }
  ~Session() {
    // Filter is still null when BuildFilter was not called. It goes before the accessor, which the
    // destroy call needs.
    if (filter != nullptr) CvDPFltDestroyRef(accessor, &filter);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
    vesk::TheCallLog().SetEnabled(true);
  }
  void AddTexts(CvDPASRef_T set, uint32_t entry) {
    const CvDPOid* oid = CvDPAttrTableOid(accessor, entry);
    CvDPASAddAttribute(accessor, set, oid, 0);
    for (std::u16string text : {u"Description 1", u"Description 7"}) {
      CvDPAttributeValue v{};
      v.type = 3;
      // The length is in bytes and includes the terminator: 13 characters give (13 + 1) * 2 = 28.
      v.text = {static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
      CvDPASAddAttrValue(accessor, set, oid, &v);
    }
    CvDPFltAppendAttrSetMatch(accessor, filter, set, kCvDPFltMatchAnyOf);
  }
  // Appends the expression in reading order: ((17 any of the texts) or (89 any of the texts)) and
  // (6 equal to 1), then the end mark. Call it once per session, as a second call would overwrite
  // the filter reference that the destructor frees.
  void BuildFilter() {
    CvDPASRef_T set = nullptr;
    CvDPASCreateRef(accessor, 1, &set);
    CvDPFltCreateRef(accessor, &filter);
    auto d = [&](uint32_t delimiter) { CvDPFltAppendDelimiter(accessor, filter, delimiter); };
    d(kCvDPFltOpen);
    d(kCvDPFltOpen);
    AddTexts(set, 17);
    d(kCvDPFltClose);
    d(kCvDPFltOr);
    d(kCvDPFltOpen);
    AddTexts(set, 89);
    d(kCvDPFltClose);
    d(kCvDPFltClose);
    d(kCvDPFltAnd);
    const CvDPOid* color = CvDPAttrTableOid(accessor, 6);
    CvDPASAddAttribute(accessor, set, color, 0);
    CvDPAttributeValue yes{};
    yes.type = 34;
    yes.integer = 1;
    CvDPASAddAttrValue(accessor, set, color, &yes);
    d(kCvDPFltOpen);
    CvDPFltAppendAttrSetMatch(accessor, filter, set, kCvDPFltMatchEqual);
    d(kCvDPFltClose);
    d(kCvDPFltEnd);
    CvDPASReleaseRef(accessor, &set);
  }
  int List() {
    int listed = 0;
    auto count = [](AccessorRef_T, void* context, uint32_t index, uint32_t total, void*) -> int32_t {
      // A call whose index equals the total is not counted as a printer.
      if (index != total) ++*static_cast<int*>(context);
      return 0;
    };
    CvDPPrtListGlobalPrinters(accessor, 0, kCvDPNameKindDirectory, count, &listed, filter);
    return listed;
  }
  AccessorRef_T accessor = nullptr;
  CvDPRef_T filter = nullptr;
};

void BM_InstallableListing(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  if (state.range(1) != 0) session.BuildFilter();
  int listed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(listed = session.List());
  state.counters["listed"] = listed;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstallableListing)->ArgNames({"printers", "filtered"})->ArgsProduct({{1000, 10000}, {0, 1}});

}  // namespace

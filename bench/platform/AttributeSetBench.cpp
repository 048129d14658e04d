// Building attribute sets as the wrappers do before a write: create a set, add attributes
// and values, walk them with the cursor, release. From 100 to 10,000 values, as one
// multi-valued attribute and as one attribute per value, with numbers and with texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"

namespace {

struct Accessor {
  explicit Accessor(bool logCalls) {
    vesk::TheCallLog().SetEnabled(logCalls);
    CvDPCreateAccessor("bench", &accessor);
  }
  ~Accessor() {
    CvDPDestroyAccessor(&accessor);
    vesk::TheCallLog().SetEnabled(true);
    vesk::TheCallLog().Clear();
  }
  AccessorRef_T accessor = nullptr;
};

std::vector<CvDPOid> Attributes(int64_t n) {
  std::vector<CvDPOid> oids;
  for (int64_t i = 0; i < n; ++i) {
    const uint32_t arcs[] = {1, 3, 6, 1, 4, 1, 32473, 1, 2, 9, static_cast<uint32_t>(i)};
    CvDPOid oid{};
    CvDPOidFromArcs(arcs, 11, &oid);
    oids.push_back(oid);
  }
  return oids;
}

enum class Layout { OneAttribute, AttributePerValue };
enum class Payload { Number, Text };

void Build(benchmark::State& state, Layout layout, Payload payload, bool logCalls) {
  const int64_t n = state.range(0);
  Accessor a(logCalls);
  std::vector<CvDPOid> oids = Attributes(layout == Layout::OneAttribute ? 1 : n);
  std::u16string text = u"a text value of average length";
  CvDPAttributeValue value{};
  if (payload == Payload::Number) {
    value.type = 9;
  } else {
    value.type = 1;
    value.text = {static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
  }
  for (auto _ : state) {
    CvDPASRef_T set = nullptr;
    CvDPASCreateRef(a.accessor, -1, &set);
    if (layout == Layout::OneAttribute) CvDPASAddAttribute(a.accessor, set, &oids[0], 1);
    for (int64_t i = 0; i < n; ++i) {
      const CvDPOid& oid = oids[layout == Layout::OneAttribute ? 0 : i];
      if (layout == Layout::AttributePerValue) CvDPASAddAttribute(a.accessor, set, &oid, 1);
      value.number = static_cast<uint32_t>(i);
      if (payload == Payload::Text) value.text.text = text.data();
      CvDPASAddAttrValue(a.accessor, set, &oid, &value);
    }
    // Read back as a caller does: position on each attribute and walk its values.
    uint64_t seen = 0;
    for (const CvDPOid& oid : oids) {
      CvDPASAVPStruct avp{};
      if (CvDPASSetAVPByAttributeId(a.accessor, set, &oid, &avp) != 0) continue;
      do {
        ++seen;
      } while (CvDPASNextAttrValue(a.accessor, set, &avp) == 0);
    }
    benchmark::DoNotOptimize(seen);
    CvDPASReleaseRef(a.accessor, &set);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_OneAttributeNumbers(benchmark::State& s) {
  Build(s, Layout::OneAttribute, Payload::Number, false);
}
void BM_OneAttributeTexts(benchmark::State& s) {
  Build(s, Layout::OneAttribute, Payload::Text, false);
}
void BM_AttributePerValueNumbers(benchmark::State& s) {
  Build(s, Layout::AttributePerValue, Payload::Number, false);
}
void BM_AttributePerValueTexts(benchmark::State& s) {
  Build(s, Layout::AttributePerValue, Payload::Text, false);
}
// The same with the call log recording every call, as it does in tests and hosts.
void BM_OneAttributeNumbersLogged(benchmark::State& s) {
  Build(s, Layout::OneAttribute, Payload::Number, true);
}

BENCHMARK(BM_OneAttributeNumbers)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_OneAttributeTexts)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_AttributePerValueNumbers)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_AttributePerValueTexts)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_OneAttributeNumbersLogged)->RangeMultiplier(10)->Range(100, 10000);

}  // namespace

// Job configurations that carry notification profiles (values of type 55): storing one whose
// job set holds 1, 10 or 100 profiles and reading it back, and writing such a world as text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPNtfy.h"
#include "runtime/CallLog.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace {

const CvDPOid kProfiles = CvDPOwnOid(0, 2, 0);
const CvDPOid kMethod = CvDPOwnOid(100, 1, 1);
const CvDPOid kObject = CvDPOwnOid(101, 1, 0);
const CvDPOid kEvent = CvDPOwnOid(101, 1, 1);

std::string Dotted(const CvDPOid& oid) {
  char text[128];
  CvDPOidFormatDotted(&oid, text, sizeof text);
  return text;
}

// One broker offering one delivery method, one printer that reports one event; no state
// file, so storing writes nothing to disk.
std::shared_ptr<vesk::World> ProfilesWorld() {
  auto world = std::make_shared<vesk::World>();
  world->tree = "BENCH_TREE";
  vesk::Broker broker;
  broker.name = "BRK1";
  vesk::DeliveryMethod method;
  method.form = 1;
  method.key = Dotted(kMethod);
  method.name = "Pop-up";
  broker.notification.methods.push_back(method);
  world->brokers.push_back(broker);
  vesk::Printer printer;
  printer.name = "P1";
  printer.broker = "BRK1";
  printer.events.push_back({Dotted(kObject), "Printer", {{Dotted(kEvent), "a"}}, {}, {}});
  world->printers.push_back(printer);
  return world;
}

struct Fixture {
  Fixture() {
    vesk::TheCallLog().SetEnabled(false);
    vesk::SetStatePath({});
    vesk::InstallWorld(ProfilesWorld());
    CvDPCreateAccessor("bench", &accessor);
    std::u16string name = u"P1";
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &fqn, &printer);
  }
  ~Fixture() {
    CvDPPrtReleaseRef(accessor, &printer);
    CvDPDestroyAccessor(&accessor);
    vesk::TheCallLog().SetEnabled(true);
    vesk::TheCallLog().Clear();
  }

  // A job set whose 0.2.0 holds `n` profiles, each with one event and a text address.
  CvDPASRef_T JobSet(int64_t n) {
    CvDPASRef_T set = nullptr;
    CvDPASCreateRef(accessor, -1, &set);
    CvDPASAddAttribute(accessor, set, &kProfiles, kCvDPASOpSetValues);
    CvDPOid method = kMethod;
    CvDPOSRef_T events = nullptr;
    CvDPOSCreateRef(accessor, -1, &events);
    CvDPOSAddOid(accessor, events, &kEvent);
    std::u16string user = u"alice";
    CvDPNtfyParameter address{};
    address.text = {0, 5, user.data()};
    for (int64_t i = 0; i < n; ++i) {
      CvDPNtfyProfileRecord record{};
      record.language = -1;
      record.method.kind = kCvDPNameOrOidOid;
      record.method.oid = {method.length + 2u, &method};
      CvDPRef_T profile = nullptr;
      CvDPNtfyCreateProfileRef(accessor, printer, &record, &profile);
      CvDPNtfyAddDetailEventObject(accessor, profile, 1, &kObject, events, nullptr);
      CvDPNtfySetDeliveryAddress(accessor, profile, &address, 1);
      CvDPAttributeValue value{};
      value.type = kCvDPTypeProfile;
      value.ref = profile;
      CvDPASAddAttrValue(accessor, set, &kProfiles, &value);
      CvDPNtfyReleaseProfileRef(accessor, &profile);
    }
    CvDPOSReleaseRef(accessor, &events);
    return set;
  }

  AccessorRef_T accessor = nullptr;
  CvDPRef_T printer = nullptr;
};

// Store, read back (every profile value becomes a reference of the reader's session) and
// remove one configuration.
void BM_StoreAndReadProfiles(benchmark::State& state) {
  Fixture f;
  CvDPASRef_T job = f.JobSet(state.range(0));
  std::u16string text = u"Notify";
  CvDPText name{static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
  for (auto _ : state) {
    CvDPPrtAddJobConfig(f.accessor, f.printer, &name, job, nullptr);
    CvDPASRef_T read = nullptr;
    CvDPPrtGetJobConfig(f.accessor, f.printer, &name, &read, nullptr);
    benchmark::DoNotOptimize(read);
    CvDPASReleaseRef(f.accessor, &read);
    CvDPPrtRemoveJobConfig(f.accessor, f.printer, &name);
  }
  CvDPASReleaseRef(f.accessor, &job);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreAndReadProfiles)->Arg(1)->Arg(10)->Arg(100);

// The world as text with one configuration of `n` profiles, as every saving run writes it.
void BM_WorldTextWithProfiles(benchmark::State& state) {
  Fixture f;
  CvDPASRef_T job = f.JobSet(state.range(0));
  std::u16string text = u"Notify";
  CvDPText name{static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
  CvDPPrtAddJobConfig(f.accessor, f.printer, &name, job, nullptr);
  CvDPASReleaseRef(f.accessor, &job);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  for (auto _ : state) benchmark::DoNotOptimize(vesk::WorldToText(*world));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorldTextWithProfiles)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

// The directory client over trees of growing size: name placement and lookup, and reading
// a long value list through a 4096-byte result buffer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "directory/CvDS.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

// An organisation with `users` users spread over ten units, and a printer with `queues`
// queue-list values.
std::shared_ptr<vesk::World> MakeWorld(int users, int queues) {
  auto world = std::make_shared<vesk::World>();
  world->tree = "BENCH_TREE";
  world->workstation.context = "OU=Unit0.O=Acme";
  // The reference returned points into the directory vector, and a later add may reallocate that
  // vector. Only the printer's reference is kept, and it is the last object added.
  auto add = [&](std::string name, std::string className) -> vesk::DirectoryObject& {
    vesk::DirectoryObject object;
    object.name = std::move(name);
    object.className = std::move(className);
    object.id = world->AllocateId();
    world->directory.push_back(std::move(object));
    return world->directory.back();
  };
  add("O=Acme", "Organization");
  for (int unit = 0; unit < 10; ++unit) add("OU=Unit" + std::to_string(unit) + ".O=Acme", "Organizational Unit");
  // Users are dealt out by the remainder of their number, so user 13 lands in Unit3 and each unit
  // gets an equal share when `users` is a multiple of ten.
  for (int i = 0; i < users; ++i)
    add("CN=user" + std::to_string(i) + ".OU=Unit" + std::to_string(i % 10) + ".O=Acme", "User");
  vesk::DirectoryObject& printer = add("CN=P1.OU=Unit0.O=Acme", "Vesk Printer");
  // With `queues` at 0 the loop body never runs and the printer does not get the attribute at all.
  for (int q = 0; q < queues; ++q) {
    vesk::DirectoryValue value;
    value.syntax = kCvDSSyntaxTypedName;
    value.text = "CN=Queue" + std::to_string(q) + ".OU=Unit0.O=Acme";
    value.number = q;
    printer.attributes["Vesk Printer Queue List"].push_back(value);
  }
  return world;
}

// The user found last in a tree of `users` (the worst case of a lookup).
std::u16string LastUser(int64_t users) {
  // Repeats the naming rule of MakeWorld and must change with it. For 1,000 users it gives
  // CN=user999.OU=Unit9.O=Acme. `users` must be at least 1, since 0 would ask for user-1, who is
  // not in the tree.
  const std::string name = "CN=user" + std::to_string(users - 1) + ".OU=Unit" +
                           std::to_string((users - 1) % 10) + ".O=Acme";
  // Widens character by character, which is right only because these names are plain ASCII.
  return std::u16string(name.begin(), name.end());
}

// Holds the setup that the benchmarks below share. The world goes in before the context is
// created, and the destructor frees the context while that world is still installed. It then turns
// the call log on and installs a null world, not the one that was there before.
struct Session {
  explicit Session(int users, int queues) {
    vesk::InstallWorld(MakeWorld(users, queues));
    vesk::TheCallLog().SetEnabled(false);
    CvDSCreateContext(&context);
  }
  ~Session() {
    CvDSFreeContext(context);
    vesk::TheCallLog().SetEnabled(true);
    vesk::InstallWorld(nullptr);
  }
  CvDSContext_T context = kCvDSNoContext;
};

void BM_CanonicalizeName(benchmark::State& state) {
  Session session(int(state.range(0)), 0);
  char16_t out[kCvDSMaxDNBuffer];
  for (auto _ : state) {
    benchmark::DoNotOptimize(CvDSCanonicalizeName(session.context, LastUser(state.range(0)).c_str(), out));
  }
}
BENCHMARK(BM_CanonicalizeName)->Arg(10)->Arg(100)->Arg(1000);

void BM_MapNameToID(benchmark::State& state) {
  Session session(int(state.range(0)), 0);
  uint32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CvDSMapNameToID(session.context, LastUser(state.range(0)).c_str(), &id));
  }
}
BENCHMARK(BM_MapNameToID)->Arg(10)->Arg(100)->Arg(1000);

void BM_ReadQueueList(benchmark::State& state) {
  // The users stay at ten so that only the length of the queue list varies between runs.
  Session session(10, int(state.range(0)));
  CvDSBuf_T request = nullptr;
  CvDSBuf_T result = nullptr;
  CvDSAllocBuf(4096, &request);
  CvDSAllocBuf(4096, &result);
  // The request is initialised for a read before the attribute name is put in. It is filled once
  // here and serves every read below, while the result buffer is refilled each round.
  CvDSInitBuf(session.context, kCvDSOpRead, request);
  CvDSPutAttrName(session.context, request, u"Vesk Printer Queue List");
  alignas(8) unsigned char value[1024];
  for (auto _ : state) {
    // The same value means both "not started" and "finished", so the loop has to test it after the
    // read. A while loop testing it first would never read anything.
    CvDSIteration_T iteration = kCvDSNoIteration;
    do {
      CvDSRead(session.context, u"P1", kCvDSInfoNamesAndValues, 0, request, &iteration, result);
      char16_t name[kCvDSMaxAttrNameChars + 1];
      // Starts at 0 so that no values are fetched in a round where the call leaves it untouched.
      uint32_t count = 0;
      CvDSGetAttrName(session.context, result, name, &count, nullptr);
      for (uint32_t i = 0; i < count; ++i)
        CvDSGetAttrVal(session.context, result, kCvDSSyntaxTypedName, value, sizeof value);
    } while (iteration != kCvDSNoIteration);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CvDSFreeBuf(request);
  CvDSFreeBuf(result);
}
BENCHMARK(BM_ReadQueueList)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

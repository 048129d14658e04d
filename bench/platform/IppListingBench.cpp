// Listing a print server's queue of 1,000 jobs through the job family (the IPP back end:
// Get-Jobs, the mirror into the world, the listing entries), beside the server's own
// `lpstat -o QUEUE` on the same server in the same run. The server is a private one (the
// test fixture's); without a scheduler on the machine the run reports that and skips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "support/BulkPrintServer.h"
#include "support/ServerQueueSession.h"
#include "world/WorldChanges.h"
#include "world/WorldRegistry.h"

namespace {


vesk::test::PrivateCupsServer* Server() { return vesk::bench::BulkPrintServer(); }

void BM_LpstatOneQueue(benchmark::State& state) {
  vesk::test::PrivateCupsServer* server = Server();
  if (!server->Up()) {
    state.SkipWithError(("no private print server: " + server->Why()).c_str());
    return;
  }
  size_t lines = 0;
  for (auto _ : state) {
    std::string out = server->Run({"lpstat", "-o", "bulk"});
    lines = static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
    benchmark::DoNotOptimize(out);
  }
  state.counters["jobs"] = static_cast<double>(lines);
}
BENCHMARK(BM_LpstatOneQueue)->Unit(benchmark::kMillisecond);

void BM_ListJobsThroughTheFamily(benchmark::State& state) {
  vesk::test::PrivateCupsServer* server = Server();
  if (!server->Up()) {
    state.SkipWithError(("no private print server: " + server->Why()).c_str());
    return;
  }
  vesk::bench::ServerQueueSession session(*server, "bulk");
  if (!session.Ok()) {
    state.SkipWithError("the server could not be used");
    return;
  }
  AccessorRef_T accessor = session.Accessor();
  CvDPRef_T printer = session.Printer();
  size_t listed = 0;
  auto count = [](AccessorRef_T, void* context, uint32_t index, uint32_t total, void*) -> int32_t {
    if (index != total) ++*static_cast<size_t*>(context);
    return 0;
  };
  for (auto _ : state) {
    listed = 0;
    if (CvDPPrtListJobs(accessor, printer, 0, nullptr, count, &listed) != 0) {
      state.SkipWithError("the listing failed");
      break;
    }
  }
  state.counters["jobs"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListJobsThroughTheFamily)->Unit(benchmark::kMillisecond);

// From a job submitted with lp (its exit) to the world change the server's event becomes
// (what the notification stand-in turns into the viewer's 1537): the events' part of the
// way from lp to a redrawn row. lp's own time is outside the measurement.
void BM_EventFromLpToChange(benchmark::State& state) {
  vesk::test::PrivateCupsServer* server = Server();
  if (!server->Up()) {
    state.SkipWithError(("no private print server: " + server->Why()).c_str());
    return;
  }
  auto world = std::make_shared<vesk::World>();
  vesk::ReplaceWorldState(world);
  if (CvDPIppUseServer(server->Uri().c_str(), 5000) != 0) {
    state.SkipWithError("the server could not be used");
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  int seen = 0;
  const uint64_t listener = vesk::AddWorldChangeListener([&](const auto& changes) {
    std::lock_guard lock(m);
    for (const vesk::WorldChange& c : changes) {
      if (c.kind == vesk::WorldChangeKind::kQueueReordered && c.printer == "bulk") ++seen;
    }
    cv.notify_all();
  });
  const std::string file = server->WriteFile("event.txt", "x\n");
  for (auto _ : state) {
    state.PauseTiming();
    int before = 0;
    {
      std::lock_guard lock(m);
      before = seen;
    }
    server->Run({"lp", "-d", "bulk", file});
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(2), [&] { return seen > before; });
    const auto took = std::chrono::steady_clock::now() - start;
    lock.unlock();
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    state.ResumeTiming();
  }
  vesk::RemoveWorldChangeListener(listener);
  CvDPIppUseWorld();
}
BENCHMARK(BM_EventFromLpToChange)->UseManualTime()->Iterations(40)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

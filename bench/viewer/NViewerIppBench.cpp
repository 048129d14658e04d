// The job viewer on a private print server: a relist of a queue of 1,000 jobs through the
// viewer (Refresh: the old rows go, RefreshJobs lists the new ones and draws them) against the server's own
// `lpstat -o QUEUE`, interleaved in one run; and a job printed with lp to its row drawn in
// a running viewer (the server's event, the notification thread, the viewer's message). A
// machine where the scheduler cannot run reports that and skips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "module/ModuleState.h"
#include "owl/MessageQueue.h"
#include "owl/Window.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "runtime/NotificationDispatcher.h"
#include "support/AcmeWorld.h"
#include "support/BulkPrintServer.h"
#include "support/Scaling.h"
#include "viewer/NViewer.h"
#include "world/WorldRegistry.h"

namespace {

using vesk::bench::BulkPrintServer;
using vesk::bench::kBulkJobs;

// The server in use, an accessor, a parent window and a job viewer on one of its queues.
struct ServerSession {
  explicit ServerSession(const std::string& queue) {
    vesk::TheCallLog().SetEnabled(false);
    vesk::SetStatePath({});
    vesk::InstallWorld(vesk::bench::AcmeWorld({"CN=alice.O=Acme"}));
    TheModuleState().transportFlags = kTransportIpx | kTransportIp;
    CvDPCreateAccessor("bench", &accessor);
    ok = CvDPIppUseServer(BulkPrintServer()->Uri().c_str(), 5000) == 0;
    std::u16string name(queue.begin(), queue.end());
    CvDPText text{static_cast<uint32_t>((name.size() + 1) * 2), name.data()};
    ok = ok && CvDPPrtCreateRefBasedOnRegName(accessor, &text, &printer) == 0;
    parent = std::make_unique<TWindow>(nullptr, "bench");
    parent->Attr.W = 900;
    parent->Attr.H = 600;
    parent->Create();
    if (!ok) return;
    viewer = new NViewer(accessor, parent.get(), 100, 0, 0, 880, 580, kNViewerSingleSel, NVJobs,
                         printer, nullptr);
    viewer->Create();
  }
  ~ServerSession() {
    delete viewer;
    parent->Destroy();
    parent.reset();
    if (printer != nullptr) CvDPPrtReleaseRef(accessor, &printer);
    CvDPIppUseWorld();
    CvDPDestroyAccessor(&accessor);
    vesk::TheNotificationDispatcher().SetSynchronous(true);
    vesk::TheCallLog().SetEnabled(true);
  }
  AccessorRef_T accessor = nullptr;
  CvDPRef_T printer = nullptr;
  std::unique_ptr<TWindow> parent;
  NViewer* viewer = nullptr;
  bool ok = false;
};

bool ServerUp(benchmark::State& state) {
  if (BulkPrintServer()->Up()) return true;
  state.SkipWithError(("no private print server: " + BulkPrintServer()->Why()).c_str());
  return false;
}

void BM_ViewerRefreshJobsAgainstLpstat(benchmark::State& state) {
  if (!ServerUp(state)) return;
  vesk::test::PrivateCupsServer& server = *BulkPrintServer();
  vesk::TheNotificationDispatcher().SetSynchronous(true);
  ServerSession s("bulk");
  if (!s.ok) {
    state.SkipWithError("the server could not be used");
    return;
  }
  s.viewer->Refresh(1);
  size_t lines = 0;
  // The viewer's whole relist: its rows go, RefreshJobs lists and draws the new ones.
  vesk::bench::MeasureRatio(
      state, [&] { return vesk::bench::Seconds([&] { s.viewer->Refresh(1); }); },
      [&] {
        return vesk::bench::Seconds([&] {
          const std::string out = server.Run({"lpstat", "-o", "bulk"});
          lines = static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
        });
      },
      1.5);
  if (s.viewer->GetCount() != kBulkJobs || lines != static_cast<size_t>(kBulkJobs)) {
    state.SkipWithError("not every job was listed");
  }
  state.SetLabel(std::to_string(s.viewer->GetCount()) + " rows");
}
BENCHMARK(BM_ViewerRefreshJobsAgainstLpstat)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// From lp's exit to the new job's row in a running viewer of the queue: what a person sees.
// Arg: the jobs already in the queue (a small queue "events", and the bulk queue).
void BM_JobFromLpToRedrawnRow(benchmark::State& state) {
  if (!ServerUp(state)) return;
  vesk::test::PrivateCupsServer& server = *BulkPrintServer();
  const std::string queue = state.range(0) == 0 ? "events" : "bulk";
  if (queue == "events" && server.Run({"lpstat", "-p", "events"}).empty()) {
    server.AddQueue("events");
    server.Run({"cupsdisable", "events"});
  }
  vesk::TheNotificationDispatcher().SetSynchronous(false);
  ServerSession s(queue);
  if (!s.ok) {
    state.SkipWithError("the server could not be used");
    return;
  }
  s.viewer->Refresh(1);
  const std::string file = server.WriteFile("event.txt", "x\n");
  std::vector<std::string> cancels;
  for (auto _ : state) {
    state.PauseTiming();
    const int before = s.viewer->GetCount();
    const unsigned id = server.SubmitWithLp(queue, file);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::seconds(2);
    while (s.viewer->GetCount() == before && std::chrono::steady_clock::now() < limit) {
      owl::PumpWaitingMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    if (id != 0) cancels.push_back(queue + "-" + std::to_string(id));
    if (s.viewer->GetCount() == before) {
      state.SkipWithError("no row came within 2 s");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    state.ResumeTiming();
  }
  // The bulk queue keeps its 1,000 jobs for the other runs.
  for (const std::string& job : cancels) server.Run({"cancel", job});
}
BENCHMARK(BM_JobFromLpToRedrawnRow)->Arg(0)->Arg(kBulkJobs)->Iterations(30)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

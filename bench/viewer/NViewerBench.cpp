// The viewer against the client calls it is made of: a job relist of 10,000 jobs against
// the bare listing, a relist of 1,000 installed printers and of 1,000 agents against the
// bare listings with a status read per printer, a job event from the notification thread
// to its redrawn row, cancelling in a long list, and the memory a row costs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "admin/NClub.h"
#include "module/ModuleState.h"
#include "owl/MessageQueue.h"
#include "owl/Window.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPSrs.h"
#include "runtime/CallLog.h"
#include "runtime/NotificationDispatcher.h"
#include "viewer/NViewer.h"
#include "support/AcmeWorld.h"
#include "support/Scaling.h"
#include "world/WorldRegistry.h"

namespace {

// AcmeWorld logs in the first user it is given, so the order in which these two are passed decides
// who is logged in.
const char* kAlice = "CN=alice.O=Acme";
const char* kBob = "CN=bob.O=Acme";

// alice logged in; printer Laser with `jobs` jobs (every other one hers); `installed`
// installed printers I0...; `agents` advertised agents A0... over IP, all on PSM1.
std::shared_ptr<vesk::World> BenchWorld(int jobs, int installed, int agents) {
  std::shared_ptr<vesk::World> world = vesk::bench::AcmeWorld({kAlice, kBob});
  vesk::Broker broker;
  broker.name = "BRK1";
  vesk::Printer laser;
  laser.name = "Laser";
  laser.manager = "PSM1";
  laser.broker = "BRK1";
  laser.state = "paused";  // nothing prints while measuring
  for (int i = 0; i < jobs; ++i) {
    vesk::Job job;
    // Ids start at 1, so the job at index i has id i + 1; the event benchmark picks its job by id.
    job.id = static_cast<uint32_t>(i + 1);
    job.name = "document-" + std::to_string(i) + ".pdf";
    job.owner = i % 2 == 0 ? kAlice : kBob;
    job.state = "pending";
    laser.jobs.push_back(job);
  }
  // Laser goes in before the other printers, because Session reaches it as printers[0] to set the
  // operator rights.
  world->printers.push_back(laser);
  for (int i = 0; i < installed; ++i) {
    vesk::Printer p;
    p.name = "I" + std::to_string(i);
    p.manager = "PSM1";
    p.broker = "BRK1";
    p.state = "idle";
    p.installedOnWorkstation = true;
    world->printers.push_back(p);
  }
  for (int i = 0; i < agents; ++i) {
    vesk::Printer p;
    p.name = "A" + std::to_string(i);
    p.manager = "PSM1";
    p.broker = "BRK1";
    p.state = "idle";
    world->printers.push_back(p);
    vesk::RegistryServer server;
    server.name = p.name;
    server.type = 2;
    server.addressKind = 1;
    // Splitting the index over two bytes keeps the addresses distinct: agent 999 gets 3 and 249.
    // The high byte would wrap at 64,000 agents.
    server.address = {0, 0, 10, static_cast<uint8_t>(i / 250), static_cast<uint8_t>(i % 250), 1};
    broker.registry.servers.push_back(server);
  }
  world->brokers.push_back(broker);
  return world;
}

// A world, an accessor, a parent window and viewers on it, with the call log off.
struct Session {
  // The rights are set on the world before it is installed, and the world is installed before
  // Laser is looked up by name. The parent window exists before Viewer() can be called, as each
  // viewer is created on it.
  Session(int jobs, int installed, int agents, bool operatorRights = false) {
    vesk::TheCallLog().SetEnabled(false);
    vesk::SetStatePath({});
    std::shared_ptr<vesk::World> world = BenchWorld(jobs, installed, agents);
    world->printers[0].agentAttributesWritable = operatorRights;
    vesk::InstallWorld(world);
    vesk::TheNotificationDispatcher().SetSynchronous(true);
    TheModuleState().transportFlags = kTransportIpx | kTransportIp;
    CvDPCreateAccessor("bench", &accessor);
    std::u16string name = u"Laser";
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &fqn, &laser);
    parent = std::make_unique<TWindow>(nullptr, "bench");
    parent->Attr.W = 900;
    parent->Attr.H = 600;
    parent->Create();
  }
  // The viewers go first, since they were made with the parent, the accessor and, for jobs, the
  // Laser reference. Then the parent, the reference and the accessor follow. The call log is
  // switched back on and emptied for the next benchmark.
  ~Session() {
    for (NViewer* v : viewers) delete v;
    parent->Destroy();
    parent.reset();
    CvDPPrtReleaseRef(accessor, &laser);
    CvDPDestroyAccessor(&accessor);
    vesk::TheCallLog().SetEnabled(true);
    vesk::TheCallLog().Clear();
  }
  // The session owns the viewer and deletes it in its destructor, so callers must neither delete
  // it nor use it after the session. The vector stores pointers, so a returned reference stays
  // good when more viewers are added. Child ids count up from 100.
  NViewer& Viewer(NVItemType kind, CvDPRef_T printer = nullptr) {
    auto* v = new NViewer(accessor, parent.get(), 100 + static_cast<int>(viewers.size()), 0, 0, 880, 580,
                          kNViewerSingleSel, kind, printer, nullptr);
    v->Create();
    viewers.push_back(v);
    return *v;
  }
  AccessorRef_T accessor = nullptr;
  CvDPRef_T laser = nullptr;
  std::unique_ptr<TWindow> parent;
  std::vector<NViewer*> viewers;
};

// Does nothing with the items, so a listing that uses it costs only the client call itself: the
// baseline for the job relist.
int32_t Nothing(AccessorRef_T, void*, uint32_t, uint32_t, void*) { return 0; }

// ---- jobs ----

void BM_RawListJobs(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)), 0, 0);
  for (auto _ : state) {
    CvDPPrtListJobs(s.accessor, s.laser, 0, nullptr, &Nothing, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawListJobs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ViewerRefreshJobs(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)), 0, 0);
  NViewer& v = s.Viewer(NVJobs, s.laser);
  // The first fill stays outside the loop, so each timed pass has a full set of old rows to
  // replace.
  v.Refresh(1);
  for (auto _ : state) {
    v.Refresh(1);  // the whole relist: the old rows go, the new ones are listed and drawn
  }
  if (v.GetCount() != state.range(0)) state.SkipWithError("not every job was listed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ViewerRefreshJobs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The relist against the bare listing of the same jobs, interleaved in one run.
void BM_RefreshJobsAgainstRawListing(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)), 0, 0);
  NViewer& v = s.Viewer(NVJobs, s.laser);
  v.Refresh(1);
  // Refresh is the subject and the bare listing the baseline, and both run once per iteration. The
  // ratio comes from their medians: 15 ms against 10 ms gives 1.5, just at the goal. Only the
  // relist's seconds are reported as the iteration time.
  vesk::bench::MeasureRatio(
      state, [&] { return vesk::bench::Seconds([&] { v.Refresh(1); }); },
      [&] { return vesk::bench::Seconds([&] { CvDPPrtListJobs(s.accessor, s.laser, 0, nullptr, &Nothing, nullptr); }); },
      1.5);
  if (v.GetCount() != state.range(0)) state.SkipWithError("not every job was listed");
}
BENCHMARK(BM_RefreshJobsAgainstRawListing)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- printers ----

struct StatusRead {
  // Context handed through the listing call to ReadStatus. It borrows the references and counts
  // the status reads made so far, so a new one is made for each listing.
  AccessorRef_T accessor;
  std::vector<CvDPRef_T>* refs;
  size_t next = 0;
};

// Adds one status read per listed printer to a bare listing. Calls without an item, or with index
// equal to count, carry no printer and are passed over. The reference is chosen by running number,
// not by the item: the fourth printer reported uses refs[3], and the modulo wraps round if more
// are reported than there are references. The vector must not be empty.
int32_t ReadStatus(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  auto* read = static_cast<StatusRead*>(context);
  CvDPASRef_T set = nullptr;
  CvDPPrtGetStatus(read->accessor, (*read->refs)[read->next++ % read->refs->size()], &set);
  // The status set is released at once, so sets do not pile up over the iterations.
  CvDPASReleaseRef(read->accessor, &set);
  return 0;
}

// Opens a reference to each of the printers prefix0 to prefix(n-1) by name; BenchWorld must have
// made them under the same prefix. The caller owns the references and has to release them while
// the accessor still exists, that is, before its Session ends.
std::vector<CvDPRef_T> PrinterRefs(AccessorRef_T accessor, const char* prefix, int n) {
  std::vector<CvDPRef_T> refs;
  for (int i = 0; i < n; ++i) {
    std::string text = prefix + std::to_string(i);
    // Copying char by char into UTF-16 is enough here because the names are plain ASCII.
    std::u16string name(text.begin(), text.end());
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPRef_T ref = nullptr;
    CvDPPrtCreateRefBasedOnFQN(accessor, &fqn, &ref);
    refs.push_back(ref);
  }
  return refs;
}

void BM_RawListInstalledWithStatus(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Session s(0, n, 0);
  std::vector<CvDPRef_T> refs = PrinterRefs(s.accessor, "I", n);
  for (auto _ : state) {
    // Made anew on each pass, so the reads start again from the first reference. The references
    // themselves are opened once, outside the timing.
    StatusRead read{s.accessor, &refs};
    CvDPPrtListInstalledPrinters2(s.accessor, &ReadStatus, &read);
  }
  // Has to happen here, as the session's destructor destroys the accessor these releases need.
  for (CvDPRef_T& ref : refs) CvDPPrtReleaseRef(s.accessor, &ref);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RawListInstalledWithStatus)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ViewerRefreshInstalled(benchmark::State& state) {
  Session s(0, static_cast<int>(state.range(0)), 0);
  NViewer& v = s.Viewer(NVInstalled);
  v.Refresh(1);
  for (auto _ : state) v.Refresh(1);
  // Checked once after the loop: a relist that kept old rows or lost some would leave a different
  // count.
  if (v.GetCount() != state.range(0)) state.SkipWithError("not every printer was listed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ViewerRefreshInstalled)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RawListAgentsWithStatus(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Session s(0, 0, n);
  std::vector<CvDPRef_T> refs = PrinterRefs(s.accessor, "A", n);
  for (auto _ : state) {
    // The registry reference is opened and destroyed inside the loop, so its cost is part of the
    // agents' baseline.
    CvDPRef_T registry = nullptr;
    CvDPSrsCreateRefBasedOnSAP(s.accessor, &registry);
    StatusRead read{s.accessor, &refs};
    CvDPSrsListServers2(s.accessor, registry, 1, &ReadStatus, &read);
    CvDPSrsDestroyRef(s.accessor, &registry);
  }
  for (CvDPRef_T& ref : refs) CvDPPrtReleaseRef(s.accessor, &ref);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RawListAgentsWithStatus)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ViewerRefreshAgents(benchmark::State& state) {
  Session s(0, 0, static_cast<int>(state.range(0)));
  NViewer& v = s.Viewer(NVAgents);
  v.Refresh(1);
  for (auto _ : state) v.Refresh(1);
  if (v.GetCount() != state.range(0)) state.SkipWithError("not every agent was listed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ViewerRefreshAgents)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The printer relists against the bare listings with a status read per printer.
void BM_RefreshPrintersAgainstRawListing(benchmark::State& state) {
  // Argument 1 measures agents and 0 installed printers. The world gets 1,000 of the chosen kind
  // and none of the other, and the references, the viewer and the bare listing all follow the same
  // choice.
  const bool agents = state.range(0) == 1;
  const int n = 1000;
  Session s(0, agents ? 0 : n, agents ? n : 0);
  std::vector<CvDPRef_T> refs = PrinterRefs(s.accessor, agents ? "A" : "I", n);
  NViewer& v = s.Viewer(agents ? NVAgents : NVInstalled);
  v.Refresh(1);
  // One bare listing with its status reads, the same work as in the two raw benchmarks above. It
  // runs in turn with the relist, so both see the same load on the machine.
  auto raw = [&] {
    StatusRead read{s.accessor, &refs};
    if (!agents) {
      CvDPPrtListInstalledPrinters2(s.accessor, &ReadStatus, &read);
      return;
    }
    CvDPRef_T registry = nullptr;
    CvDPSrsCreateRefBasedOnSAP(s.accessor, &registry);
    CvDPSrsListServers2(s.accessor, registry, 1, &ReadStatus, &read);
    CvDPSrsDestroyRef(s.accessor, &registry);
  };
  vesk::bench::MeasureRatio(
      state, [&] { return vesk::bench::Seconds([&] { v.Refresh(1); }); },
      [&] { return vesk::bench::Seconds(raw); }, 2.0);
  for (CvDPRef_T& ref : refs) CvDPPrtReleaseRef(s.accessor, &ref);
  state.SetLabel(agents ? "1,000 agents" : "1,000 installed printers");
}
BENCHMARK(BM_RefreshPrintersAgainstRawListing)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- events ----

// A job-changed event for the middle row, raised on a worker thread by the notification
// callback and handled on this thread: the time from the callback to the redrawn row.
void BM_JobEventToRedrawnRow(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Session s(n, 0, 0);
  NViewer& v = s.Viewer(NVJobs, s.laser);
  v.Refresh(1);
  // The qualified call takes TWindow's own GetHandle, whatever NViewer declares under that name.
  HWND window = v.TWindow::GetHandle();
  CvDPNtfyEvent event{};
  event.kind = kCvDPNtfyObjectEvent;
  event.eventId = CvDPIsoJobOid(123, 2);  // state changed: code 1
  // For 1,000 jobs this is id 500, which belongs to the job at index 499.
  event.jobId = static_cast<uint32_t>(n / 2);
  event.consumerDataLength = sizeof(HWND);
  // The window handle travels as raw bytes in the event's consumer data, with its size given in
  // consumerDataLength. The callback is static, so it has no viewer object of its own to work
  // from.
  std::memcpy(event.consumerData, &window, sizeof(HWND));

  // The mutex guards go, stop and raised, which the two threads share.
  std::mutex mutex;
  std::condition_variable wake;
  bool go = false, stop = false;
  std::chrono::steady_clock::time_point raised;
  // The worker sleeps until go or stop is set, and clears go so that each request raises one
  // event. Its lock is given up only while it waits, so the callback runs with the mutex held. The
  // main thread must therefore not hold the mutex while it waits for the message.
  std::thread notifier([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      // Testing the flags rather than relying on the signal covers both a notify that comes before
      // the wait and a wake-up without cause.
      wake.wait(lock, [&] { return go || stop; });
      if (stop) return;
      go = false;
      // Stamped after the thread has woken, so the time it takes to start the worker is not
      // counted.
      raised = std::chrono::steady_clock::now();
      NViewer::NotifyCallback(s.accessor, s.laser, nullptr, &event);
    }
  });
  std::vector<double> micros;
  std::vector<double> paints;
  owl::TMessageQueue& queue = owl::TMessageQueue::Current();
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      go = true;
    }
    wake.notify_one();
    // Paints and timers may come out of the queue too; the event is what counts.
    MSG msg{};
    bool arrived = false;
    // Dispatches whatever comes until the job event has been handled. The limit of 1000 applies to
    // each wait, not to the whole loop; when a wait yields nothing, arrived stays false and the
    // benchmark ends with an error.
    while (queue.Wait(msg, 1000)) {
      queue.Dispatch(msg);
      if (msg.message == kNVMsgJobEvent) {
        arrived = true;
        break;
      }
    }
    if (!arrived) {
      state.SkipWithError("no event arrived");
      break;
    }
    // Taken right after the job event was dispatched, so the reported time covers the callback,
    // the way through the queue and the handler. The repaint that follows is measured separately
    // as paints.
    auto handled = std::chrono::steady_clock::now();
    queue.PumpWaiting();  // and the repaint of the table it asked for
    auto painted = std::chrono::steady_clock::now();
    // Waits until the worker has left the callback and gone back to sleep, after which raised can
    // be read without a race.
    std::lock_guard<std::mutex> lock(mutex);
    double us = std::chrono::duration<double, std::micro>(handled - raised).count();
    micros.push_back(us);
    paints.push_back(std::chrono::duration<double, std::micro>(painted - handled).count());
    // The library expects seconds: 250 microseconds are passed as 0.00025.
    state.SetIterationTime(us / 1e6);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Set under the lock, so the worker cannot miss it between testing the flags and going to
    // sleep. A missing event also leads here, because the loop is left with break: the thread has
    // to be joined before the mutex and the event it uses go out of scope.
    stop = true;
  }
  wake.notify_one();
  notifier.join();
  // There are no samples when the very first event fails to arrive, and the indexing below needs
  // at least one.
  if (!micros.empty()) {
    // Puts only the middle value in its place, which is cheaper than a full sort. With an even
    // number of samples it is the upper of the two middle ones: of four, the third smallest.
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    std::nth_element(paints.begin(), paints.begin() + static_cast<long>(paints.size() / 2), paints.end());
    state.counters["paint_median_us"] = paints[paints.size() / 2];
  }
}
BENCHMARK(BM_JobEventToRedrawnRow)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Cancelling the first of n rows: every row below is redrawn with its new position.
void BM_CancelFirstRow(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  // The 64 spare jobs leave room for the 32 cancellations, so the list stays at least n long
  // throughout: for 1,000 it goes from 1,064 down to 1,032. Operator rights are needed because
  // every second job belongs to bob, not to the logged-in alice.
  Session s(n + 64, 0, 0, true);  // an operator: every job may be cancelled
  NViewer& v = s.Viewer(NVJobs, s.laser);
  v.Refresh(1);
  for (auto _ : state) {
    if (v.CancelJob(0, 0) != kNVOk) state.SkipWithError("cancel refused");
  }
  state.SetComplexityN(n);
}
// The count is fixed because each pass uses up a job; a number chosen by the library could run
// through the whole list.
BENCHMARK(BM_CancelFirstRow)->Arg(1000)->Arg(10000)->Iterations(32)->Unit(benchmark::kMillisecond);

// ---- memory ----

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_BytesPerRow(benchmark::State& state) {
  for (auto _ : state) {
    {
      // This session ends with the block, so its rows are gone before the printers are measured.
      Session jobs(10000, 0, 0);
      NViewer& v = jobs.Viewer(NVJobs, jobs.laser);
      // Taken once the session and the empty viewer exist, so the difference is what the listing
      // itself added.
      size_t before = HeapInUse();
      v.Refresh(1);
      // The divisor must match the number of jobs in the session: 4,000,000 bytes more on the heap
      // would be reported as 400 per row.
      state.counters["job_row_bytes"] = static_cast<double>(HeapInUse() - before) / 10000.0;
      // A relist keeps the blocks of the rows it destroyed for the next one.
      v.Refresh(1);
      state.counters["job_row_bytes_relisted"] = static_cast<double>(HeapInUse() - before) / 10000.0;
    }
    Session printers(0, 1000, 0);
    NViewer& v = printers.Viewer(NVInstalled);
    size_t before = HeapInUse();
    v.Refresh(1);
    state.counters["printer_row_bytes"] = static_cast<double>(HeapInUse() - before) / 1000.0;
  }
  // The size of the record alone, to set beside the heap bytes per row, which also include
  // whatever else the relist allocated.
  state.counters["item_record_bytes"] = sizeof(ItemInfo);
}
// One pass is enough: the results are counters that a further pass would overwrite, and the time
// is not what is looked for.
BENCHMARK(BM_BytesPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

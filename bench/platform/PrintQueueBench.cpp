// The stand-in's print queues at scale: a status read of the last of N jobs, cancelling one
// job of N, a printer working through N jobs, submitting a file as a new job to a queue of
// N and reading a file of N bytes as a document, the differences between two states of a
// queue of N (a reloaded state file), and a job event from the change to the callback.
// (The bare listings the viewer is compared with are in bench/viewer, in the same run as
// the viewer's own measurements.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "runtime/NotificationDispatcher.h"
#include "world/LiveQueues.h"
#include "world/WorldDiff.h"
#include "world/WorldRegistry.h"

namespace {

const char* kAlice = "CN=alice.O=Acme";

// alice, operator of Laser (its attributes are writable), which holds `jobs` jobs.
std::shared_ptr<vesk::World> QueueWorld(int jobs, const char* state = "paused") {
  auto world = std::make_shared<vesk::World>();
  world->tree = "T";
  world->workstation.user = kAlice;
  vesk::Broker broker;
  broker.name = "BRK1";
  world->brokers.push_back(broker);
  vesk::Printer laser;
  laser.name = "Laser";
  laser.broker = "BRK1";
  laser.state = state;
  laser.agentAttributesWritable = true;
  laser.jobs.reserve(static_cast<size_t>(jobs));
  for (int i = 0; i < jobs; ++i) {
    vesk::Job job;
    job.id = world->AllocateId();
    job.name = "document-" + std::to_string(i) + ".pdf";
    job.owner = kAlice;
    job.state = "pending";
    job.pages = 1;
    laser.jobs.push_back(std::move(job));
  }
  world->printers.push_back(std::move(laser));
  return world;
}

struct Session {
  explicit Session(std::shared_ptr<vesk::World> world) {
    vesk::TheCallLog().SetEnabled(false);
    vesk::SetStatePath({});
    vesk::InstallWorld(std::move(world));
    vesk::TheNotificationDispatcher().SetSynchronous(true);
    CvDPCreateAccessor("bench", &accessor);
    std::u16string name = u"Laser";
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &fqn, &laser);
  }
  ~Session() {
    CvDPPrtReleaseRef(accessor, &laser);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
    vesk::TheCallLog().SetEnabled(true);
  }
  CvDPRef_T Job(size_t index) {
    CvDPRef_T ref = nullptr;
    CvDPJobCreateRefBasedOnJobId(accessor, laser,
                                 vesk::CurrentWorld()->printers[0].jobs[index].id, &ref);
    return ref;
  }
  AccessorRef_T accessor = nullptr;
  CvDPRef_T laser = nullptr;
};

void BM_JobStatusOfTheLast(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Session s(QueueWorld(n));
  CvDPRef_T job = s.Job(static_cast<size_t>(n - 1));
  for (auto _ : state) {
    CvDPASRef_T set = nullptr;
    CvDPJobGetStatus(s.accessor, job, &set);
    CvDPASReleaseRef(s.accessor, &set);
  }
  CvDPJobReleaseRef(s.accessor, &job);
}
BENCHMARK(BM_JobStatusOfTheLast)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Cancels the first job and puts a new one at the end, so every iteration sees N jobs.
void BM_CancelOneOf(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Session s(QueueWorld(n));
  for (auto _ : state) {
    CvDPRef_T job = s.Job(0);
    if (CvDPJobCancel(s.accessor, &job, 1, 0) != 0) state.SkipWithError("cancel refused");
    state.PauseTiming();
    vesk::World& world = *vesk::CurrentWorld();
    vesk::Job added;
    added.id = world.AllocateId();
    added.owner = kAlice;
    added.state = "pending";
    world.printers[0].jobs.push_back(std::move(added));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CancelOneOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A printer at 60 pages a minute working through N one-page jobs in one catching up.
void BM_QueueWorksThrough(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<vesk::World> world = QueueWorld(n, "idle");
    // 3600 pages an hour (unit 8): entry 10 the unit, entry 11 the speed in it.
    vesk::Value unit{11};
    unit.number = 8;
    vesk::Value speed{11};
    speed.number = 3600;
    world->printers[0].attributes["1.3.6.1.4.1.32473.1.2.50.10"] = {unit};
    world->printers[0].attributes["1.3.6.1.4.1.32473.1.2.50.11"] = {speed};
    vesk::LiveQueues::Advance(*world, 1);
    state.ResumeTiming();
    std::vector<vesk::WorldChange> changes =
        vesk::LiveQueues::Advance(*world, 1 + int64_t{n} * 1000);
    benchmark::DoNotOptimize(changes);
    if (!world->printers[0].jobs.empty()) state.SkipWithError("jobs left");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueueWorksThrough)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A reloaded state file where one job went and one changed.
void BM_DiffQueues(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::shared_ptr<vesk::World> before = QueueWorld(n);
  vesk::World after = *before;
  after.printers[0].jobs.erase(after.printers[0].jobs.begin() + n / 2);
  after.printers[0].jobs.back().state = "held";
  for (auto _ : state) {
    std::vector<vesk::WorldChange> changes = vesk::DiffWorlds(*before, after);
    if (changes.size() != 2) state.SkipWithError("unexpected differences");
    benchmark::DoNotOptimize(changes);
  }
}
BENCHMARK(BM_DiffQueues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int32_t Count(AccessorRef_T, CvDPRef_T, void* context, const CvDPNtfyEvent*) {
  ++*static_cast<int*>(context);
  return 0;
}

// Pause and resume of one job of N, each delivered to a job viewer's program profile.
void BM_JobEventToCallback(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Session s(QueueWorld(n));
  CvDPOid program = CvDPServiceOid(1, 10, 7);
  std::u16string user = u"CN=alice.O=Acme";
  uint32_t window = 1;
  CvDPEventHandlingProfile record{};
  record.scope = 1;
  record.consumerNameKind = 2;
  record.consumerNameLength = static_cast<uint32_t>((user.size() + 1) * 2);
  record.consumerName = user.data();
  record.deliveryMethodKind = 1;
  record.deliveryMethodLength = program.length + 2u;
  record.deliveryMethod = &program;
  record.consumerDataLength = sizeof window;
  record.consumerData = &window;
  CvDPRef_T profile = nullptr;
  CvDPNtfyCreateProfileRef(s.accessor, s.laser, &record, &profile);
  const uint8_t arcs[2] = {kCvDPAttributeArc, 1};
  const CvDPOid jobObject = CvDPServiceOidFromArcs(arcs, 2);
  for (uint32_t c = 1; c <= 3; ++c) {
    CvDPNtfyAddObjectEventObject(s.accessor, profile, c, &jobObject, nullptr);
  }
  int delivered = 0;
  CvDPNtfyAddProfile(s.accessor, profile, &Count, &delivered);
  CvDPRef_T job = s.Job(static_cast<size_t>(n / 2));
  for (auto _ : state) {
    CvDPJobPause(s.accessor, job);
    CvDPJobResume(s.accessor, job);
  }
  if (delivered != 2 * static_cast<int>(state.iterations())) state.SkipWithError("events lost");
  CvDPJobReleaseRef(s.accessor, &job);
  CvDPNtfyRemoveProfile(s.accessor, profile);
  CvDPNtfyReleaseProfileRef(s.accessor, &profile);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_JobEventToCallback)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A file of `bytes` bytes in the temporary folder, removed with the object.
struct TempFile {
  explicit TempFile(int64_t bytes)
      : path(std::filesystem::temp_directory_path() / ("vesk-bench-print-" + std::to_string(bytes))) {
    std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(bytes), 'x');
    text = path.u16string();
    record = {static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
  }
  ~TempFile() { std::filesystem::remove(path); }
  std::filesystem::path path;
  std::u16string text;
  CvDPText record{};
};

// Making, transferring and submitting one job of a small file behind N queued jobs.
void BM_SubmitAFileToAQueueOf(benchmark::State& state) {
  Session s(QueueWorld(static_cast<int>(state.range(0))));
  TempFile file(4096);
  for (auto _ : state) {
    CvDPRef_T job = nullptr;
    CvDPRef_T document = nullptr;
    CvDPJobCreateRef(s.accessor, s.laser, nullptr, &job);
    CvDPDocCreateRef(s.accessor, job, -1, nullptr, &document);
    CvDPDocTransferFile(s.accessor, document, &file.record, 0, 0);
    if (CvDPJobSubmit(s.accessor, job, 0) != 0) state.SkipWithError("the submission failed");
    CvDPDocReleaseRef(s.accessor, &document);
    CvDPJobReleaseRef(s.accessor, &job);
    state.PauseTiming();
    vesk::CurrentWorld()->printers[0].jobs.pop_back();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SubmitAFileToAQueueOf)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Reading a file of N bytes as a document's data.
void BM_TransferAFileOf(benchmark::State& state) {
  Session s(QueueWorld(1));
  TempFile file(state.range(0));
  for (auto _ : state) {
    CvDPRef_T job = nullptr;
    CvDPRef_T document = nullptr;
    CvDPJobCreateRef(s.accessor, s.laser, nullptr, &job);
    CvDPDocCreateRef(s.accessor, job, -1, nullptr, &document);
    if (CvDPDocTransferFile(s.accessor, document, &file.record, 0, 0) != 0) state.SkipWithError("the transfer failed");
    CvDPDocReleaseRef(s.accessor, &document);
    CvDPJobReleaseRef(s.accessor, &job);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransferAFileOf)->Arg(64 << 10)->Arg(16 << 20)->Arg(256 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

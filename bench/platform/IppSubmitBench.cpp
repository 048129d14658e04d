// Printing one file to a print server's queue through the job family (job and document
// made, the file transferred and typed, Print-Job with its bytes), beside the server's own
// `lp -d QUEUE FILE` in the same run, for a small and a large file. The queue is stopped so
// the jobs only queue; the server is a private one (the test fixture's), and without a
// scheduler on the machine the run reports that and skips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "support/PrivateCupsServer.h"
#include "support/ServerQueueSession.h"
#include "world/WorldRegistry.h"

namespace {

vesk::test::PrivateCupsServer* Server() {
  static const std::unique_ptr<vesk::test::PrivateCupsServer> server = [] {
    auto s = std::make_unique<vesk::test::PrivateCupsServer>();
    if (s->Up() && s->AddQueue("inbox")) s->Run({"cupsdisable", "inbox"});
    return s;
  }();
  return server.get();
}

// A PDF-looking file of `bytes` bytes.
std::string Document(vesk::test::PrivateCupsServer& server, int64_t bytes) {
  std::string body = "%PDF-1.4\n";
  body.resize(static_cast<size_t>(bytes), 'x');
  return server.WriteFile("doc-" + std::to_string(bytes) + ".pdf", body);
}

// Cancels what a benchmark queued and waits until the server has let it go, so the next
// one starts on an empty queue and an idle server.
void Empty(vesk::test::PrivateCupsServer& server) {
  server.Run({"cancel", "-a", "inbox"});
  for (int i = 0; i < 500 && !server.Run({"lpstat", "-o", "inbox"}).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void BM_LpOneFile(benchmark::State& state) {
  vesk::test::PrivateCupsServer* server = Server();
  if (!server->Up()) {
    state.SkipWithError(("no private print server: " + server->Why()).c_str());
    return;
  }
  const std::string file = Document(*server, state.range(0));
  for (auto _ : state) {
    if (server->SubmitWithLp("inbox", file) == 0) {
      state.SkipWithError("lp failed");
      break;
    }
  }
  Empty(*server);
}
BENCHMARK(BM_LpOneFile)->Arg(4 << 10)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LpOneFile)->Arg(4 << 20)->Iterations(40)->Unit(benchmark::kMillisecond);

// Submits `file` as one job on `printer` once per iteration.
void SubmitEach(benchmark::State& state, AccessorRef_T accessor, CvDPRef_T printer, const std::string& file) {
  std::u16string path(file.begin(), file.end());
  CvDPText pathText{static_cast<uint32_t>((path.size() + 1) * 2), path.data()};
  for (auto _ : state) {
    CvDPRef_T job = nullptr, document = nullptr;
    bool ok = CvDPJobCreateRef(accessor, printer, nullptr, &job) == 0 &&
              CvDPDocCreateRef(accessor, job, -1, nullptr, &document) == 0 &&
              CvDPDocTransferFile(accessor, document, &pathText, 0, 0) == 0 &&
              CvDPJobSubmit(accessor, job, 0) == 0;
    if (document != nullptr) CvDPDocReleaseRef(accessor, &document);
    if (job != nullptr) CvDPJobReleaseRef(accessor, &job);
    if (!ok) {
      state.SkipWithError(("the submission failed: " + std::to_string(accessor->errorWord) + " " +
                           CvDPLibServerMessage(accessor)).c_str());
      break;
    }
  }
}

void BM_PrintFileThroughTheFamily(benchmark::State& state) {
  vesk::test::PrivateCupsServer* server = Server();
  if (!server->Up()) {
    state.SkipWithError(("no private print server: " + server->Why()).c_str());
    return;
  }
  const std::string file = Document(*server, state.range(0));
  {
    vesk::bench::ServerQueueSession session(*server, "inbox");
    if (!session.Ok()) {
      state.SkipWithError("the server could not be used");
      return;
    }
    SubmitEach(state, session.Accessor(), session.Printer(), file);
  }
  Empty(*server);
}
BENCHMARK(BM_PrintFileThroughTheFamily)->Arg(4 << 10)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintFileThroughTheFamily)->Arg(4 << 20)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

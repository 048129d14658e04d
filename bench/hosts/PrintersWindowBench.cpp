// The printer tool's window with 1,000 jobs on its printer: a whole redraw (what an expose
// of the window costs: every visible row painted, text shaped through Pango, into cairo
// pixels) against the headless render of the same window to a PNG file, and the same
// expose on an X display with the copy onto the window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PrintersWindow.h"
#include "module/ModuleState.h"
#include "owl/DC.h"
#include "owl/Render.h"
#include "owl/XPresenter.h"
#include "printsvc/CvDPAccessor.h"
#include "runtime/CallLog.h"
#include "runtime/NotificationDispatcher.h"
#include "support/AcmeWorld.h"
#include "world/WorldRegistry.h"

namespace {

const char* kAlice = "CN=alice.O=Acme";

// alice logged in; the installed printer Laser (paused) holds `jobs` jobs with names in
// Latin, Chinese and Arabic so shaping and fallback are part of what is measured.
std::shared_ptr<vesk::World> BenchWorld(int jobs) {
  std::shared_ptr<vesk::World> world = vesk::bench::AcmeWorld({kAlice});
  vesk::Printer laser;
  laser.name = "Laser";
  laser.manager = "PSM1";
  laser.state = "paused";
  laser.installedOnWorkstation = true;
  const char* names[] = {"report-", "报告-", "تقرير-"};
  for (int i = 0; i < jobs; ++i) {
    vesk::Job job;
    job.id = static_cast<uint32_t>(i + 1);
    job.name = names[i % 3] + std::to_string(i) + ".pdf";
    job.owner = kAlice;
    job.state = "pending";
    laser.jobs.push_back(job);
  }
  world->printers.push_back(laser);
  return world;
}

struct Session {
  explicit Session(int jobs) {
    vesk::TheCallLog().SetEnabled(false);
    vesk::SetStatePath({});
    vesk::InstallWorld(BenchWorld(jobs));
    vesk::TheNotificationDispatcher().SetSynchronous(true);
    TheModuleState().transportFlags = kTransportIpx | kTransportIp;
    CvDPCreateAccessor("bench", &accessor);
    window = std::make_unique<vesk::printers::PrintersWindow>(accessor, vesk::printers::WindowOptions{});
    window->Create();
  }
  ~Session() {
    window->Destroy();
    window.reset();
    CvDPDestroyAccessor(&accessor);
    vesk::TheCallLog().SetEnabled(true);
  }
  AccessorRef_T accessor = nullptr;
  std::unique_ptr<vesk::printers::PrintersWindow> window;
};

void BM_ExposePrintersWindow(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)));
  TRasterDC pixels(s.window->Attr.W, s.window->Attr.H);
  for (auto _ : state) {
    s.window->Invalidate();
    owl::PaintWindowTree(*s.window, pixels);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ExposePrintersWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RenderPrintersWindowToPng(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vesk-bench-printers-" + std::to_string(::getpid()) + ".png")).string();
  for (auto _ : state) benchmark::DoNotOptimize(owl::RenderToPng(*s.window, path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_RenderPrintersWindowToPng)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same expose on the display $DISPLAY names (e.g. an Xvfb started for the run): the
// redraw and its copy onto the X window, until the server has the pixels.
void BM_ExposePrintersWindowOnX(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)));
  std::string why;
  std::unique_ptr<owl::TXPresenter> x = owl::TXPresenter::Connect(nullptr, why);
  if (!x || !x->Show(*s.window)) {
    state.SkipWithError(why.empty() ? "the window could not be shown" : why.c_str());
    return;
  }
  for (auto _ : state) {
    s.window->Invalidate();
    if (!x->Repaint(*s.window)) state.SkipWithError("the display went away");
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ExposePrintersWindowOnX)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// The file-server client's path resolution in folders of growing size: a name spelt as
// on disk, and one spelt in another case, which is found by walking the folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "netclient/CvCC.h"
#include "runtime/CallLog.h"
#include "world/WorldRegistry.h"

namespace {

// One server FS1 with volume SYS whose folder "logs" holds `files` files, in a fresh
// sandbox that lives as long as the session.
struct Session {
  explicit Session(int64_t files)
      : sandbox(std::filesystem::temp_directory_path() /
                ("vesk-netclient-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(sandbox);
    std::filesystem::create_directories(sandbox / "FS1/SYS/logs");
    for (int64_t i = 0; i < files; ++i)
      std::ofstream(sandbox / "FS1/SYS/logs" / ("file" + std::to_string(i) + ".log"));
    auto world = std::make_shared<vesk::World>();
    vesk::FileServer server;
    server.name = "FS1";
    vesk::Volume volume;
    volume.name = "SYS";
    volume.folder = "FS1/SYS";
    server.volumes.push_back(volume);
    world->fileServers.push_back(server);
    vesk::InstallWorld(world);
    vesk::SetSandboxRoot(sandbox);
    vesk::TheCallLog().SetEnabled(false);
  }
  ~Session() {
    vesk::TheCallLog().SetEnabled(true);
    vesk::SetSandboxRoot({});
    vesk::InstallWorld(nullptr);
    std::filesystem::remove_all(sandbox);
  }
  std::filesystem::path sandbox;
};

void Resolve(benchmark::State& state, bool otherCase) {
  Session session(state.range(0));
  const std::string last = "file" + std::to_string(state.range(0) - 1) + ".log";
  std::string path = "\\\\FS1\\SYS\\logs\\" + last;
  if (otherCase) path = "\\\\FS1\\SYS\\LOGS\\FILE" + last.substr(4);
  for (auto _ : state) {
    uint32_t kind = 0;
    if (CvGetPathKind(path.c_str(), &kind) != kCvCCOk || kind != kCvCCPathFile)
      state.SkipWithError("not found");
    benchmark::DoNotOptimize(kind);
  }
  state.SetComplexityN(state.range(0));
}

void BM_PathKindSameCase(benchmark::State& state) { Resolve(state, false); }
void BM_PathKindOtherCase(benchmark::State& state) { Resolve(state, true); }

BENCHMARK(BM_PathKindSameCase)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK(BM_PathKindOtherCase)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

}  // namespace

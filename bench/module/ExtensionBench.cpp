// What finding and loading an extension module costs: the safe search of the program's
// folder and PATH, the first trial of a new module in a child process, and loading one
// whose trial is remembered.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Memory.h"
#include "module/ExtensionModule.h"
#include "module/ExtensionProbe.h"
#include "module/ExtensionSearch.h"

namespace fs = std::filesystem;

namespace {

// `folders` folders on PATH with `files` copies of the sample extension each.
class ExtensionPath {
 public:
  ExtensionPath(int folders, int files) {
    root_ = fs::temp_directory_path() / ("vesk-ext-bench-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    std::string path;
    for (int f = 0; f < folders; ++f) {
      fs::path dir = root_ / std::to_string(f);
      fs::create_directories(dir);
      fs::permissions(dir, fs::perms(0755));
      for (int i = 0; i < files; ++i) {
        fs::path file = dir / ("maker" + std::to_string(i) + ".pc2");
        fs::copy_file(VESK_SAMPLE_EXTENSION, file);
        fs::permissions(file, fs::perms(0755));
      }
      path += (path.empty() ? "" : ":") + dir.string();
    }
    const char* old = std::getenv("PATH");
    saved_ = old ? old : "";
    setenv("PATH", path.c_str(), 1);
  }
  ~ExtensionPath() {
    setenv("PATH", saved_.c_str(), 1);
    fs::remove_all(root_);
  }

 private:
  fs::path root_;
  std::string saved_;
};

void BM_GetAllNPCFiles(benchmark::State& state) {
  ExtensionPath path(static_cast<int>(state.range(0)), 10);
  char* names[50];
  for (auto _ : state) {
    const int n = GetAllNPCFiles(50, names);
    for (int i = 0; i < n; ++i) MyFree(names[i]);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_GetAllNPCFiles)->Arg(1)->Arg(5)->Arg(20);

// A module seen for the first time: the trial in a child process.
void BM_FirstTrialOfAModule(benchmark::State& state) {
  for (auto _ : state) {
    vesk::module::ForgetProbes();
    benchmark::DoNotOptimize(vesk::module::ProbeExtension(VESK_SAMPLE_EXTENSION,
                                                          "VeskUserSnapinProc", 310, "SAMPLE-1"));
  }
}
BENCHMARK(BM_FirstTrialOfAModule)->Unit(benchmark::kMillisecond);

// A module whose trial is remembered: found on PATH, loaded, its entry looked up, unloaded.
void BM_LoadATriedModule(benchmark::State& state) {
  ExtensionPath path(1, 1);
  FARPROC entry = nullptr;
  HMODULE first = vesk::module::LoadExtension("maker0.pc2", "VeskUserSnapinProc", 310, "x", &entry);
  if (first == nullptr) state.SkipWithError("the sample extension did not load");
  FreeLibrary(first);
  for (auto _ : state) {
    HMODULE module =
        vesk::module::LoadExtension("maker0.pc2", "VeskUserSnapinProc", 310, "x", &entry);
    benchmark::DoNotOptimize(entry);
    FreeLibrary(module);
  }
}
BENCHMARK(BM_LoadATriedModule)->Unit(benchmark::kMicrosecond);

}  // namespace

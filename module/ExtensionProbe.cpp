/*
 * Runs a module's first call in a spawned child and turns the way the child ended into a
 * ProbeResult. ProbeExtension identifies the file, looks in the cache and, on a miss, lets
 * RunProbe spawn, poll and reap the child. The cache lock is not held while the child runs, so a
 * slow trial does not hold up other lookups; two threads that meet the same new file at once may
 * each try it, and the later result stays.
 */
#include "module/ExtensionProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "module/ExtensionSearch.h"

extern char** environ;

namespace fs = std::filesystem;

namespace vesk::module {

namespace {

// Long enough for a sanitizer build to start a process; a first call that takes longer is
// treated as hanging.
constexpr auto kProbeTimeout = std::chrono::seconds(5);

using ProbeKey = std::tuple<std::string, std::string, off_t, int64_t, ino_t>;

struct ProbeCache {
  std::mutex lock;
  std::map<ProbeKey, ProbeResult> results;
};

ProbeCache& Cache() {
  static ProbeCache* cache = new ProbeCache;
  return *cache;
}

ProbeResult RunProbe(const fs::path& program, const fs::path& path, const char* symbol,
                     uint32_t message, const std::string& text) {
  // These strings must outlive the spawn, because argv only points into them.
  const std::string messageText = std::to_string(message);
  const std::string pathText = path.string();
  char* argv[] = {const_cast<char*>(kProbeProgramName), const_cast<char*>(pathText.c_str()),
                  const_cast<char*>(symbol), const_cast<char*>(messageText.c_str()),
                  const_cast<char*>(text.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // What a broken module prints while it dies is not the host's output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawn returns the error number itself; when it is not 0 there is no child to wait for.
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return ProbeResult::kUnavailable;

  const auto deadline = std::chrono::steady_clock::now() + kProbeTimeout;
  int status = 0;
  // waitpid has no timeout of its own, so it is polled with WNOHANG until the deadline.
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // Happens, for instance, when the host ignores SIGCHLD: the exit status is lost, so nothing
    // can be said about the module.
    if (done < 0) return ProbeResult::kUnavailable;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // Waits without WNOHANG so that the killed child is reaped and leaves no zombie.
      waitpid(child, &status, 0);
      return ProbeResult::kHung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Not a normal exit means that a signal ended the child.
  if (!WIFEXITED(status)) return ProbeResult::kCrashed;
  switch (WEXITSTATUS(status)) {
    case kProbeExitPassed: return ProbeResult::kPassed;
    case kProbeExitNotLoadable: return ProbeResult::kNotLoadable;
    case kProbeExitNoEntryPoint: return ProbeResult::kNoEntryPoint;
    // A status outside the agreed ones counts as a crash, such as a module that calls exit(1)
    // itself.
    default: return ProbeResult::kCrashed;
  }
}

}  // namespace

const char* ProbeResultText(ProbeResult result) {
  switch (result) {
    case ProbeResult::kPassed: return "passed";
    case ProbeResult::kNotLoadable: return "is not a loadable shared object";
    case ProbeResult::kNoEntryPoint: return "does not export the entry point";
    case ProbeResult::kCrashed: return "crashed in its first call";
    case ProbeResult::kHung: return "did not return from its first call";
    case ProbeResult::kUnavailable: return "could not be tried";
  }
  return "";
}

ProbeResult ProbeExtension(const fs::path& path, const char* symbol, uint32_t message,
                           const std::string& text) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ProbeResult::kNotLoadable;
  // Size, time and inode give a rebuilt file a new key; a time of 2 s and 5 ns becomes 2000000005.
  // Message and text are not in the key, so one result serves later calls with other texts.
  const ProbeKey key{path.string(), symbol ? symbol : "", st.st_size,
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     st.st_ino};
  ProbeCache& cache = Cache();
  {
    std::lock_guard guard(cache.lock);
    auto found = cache.results.find(key);
    if (found != cache.results.end()) return found->second;
  }
  const fs::path program = LibraryDirectory() / kProbeProgramName;
  if (!IsSafeFile(program)) return ProbeResult::kUnavailable;
  ProbeResult result = RunProbe(program, path, symbol, message, text);
  // Not remembered when no trial took place, so the next request tries again.
  if (result != ProbeResult::kUnavailable) {
    std::lock_guard guard(cache.lock);
    cache.results[key] = result;
  }
  return result;
}

void ForgetProbes() {
  ProbeCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  cache.results.clear();
}

}  // namespace vesk::module

/*
 * Turns an extension name into a loaded module in stages: resolve the path, try the file in a
 * child process, load it here, look up the symbol. A stage that fails ends the attempt with null,
 * and each one after the path lookup also leaves a sentence in a process-wide list, which the two
 * global functions copy out and clear under its mutex.
 */
#include "module/ExtensionModule.h"

#include <mutex>

#include "module/ExtensionProbe.h"
#include "module/ExtensionSearch.h"

namespace {

struct Problems {
  std::mutex lock;
  std::vector<std::string> texts;
};

Problems& TheProblems() {
  // Allocated once and not deleted, so the list and its mutex stay usable for code that runs
  // during static destruction.
  static Problems* problems = new Problems;
  return *problems;
}

}  // namespace

namespace vesk::module {

void ReportExtensionProblem(std::string text) {
  Problems& p = TheProblems();
  std::lock_guard guard(p.lock);
  p.texts.push_back(std::move(text));
}

HMODULE LoadExtension(const std::string& name, const char* symbol, uint32_t message,
                      const std::string& text, FARPROC* entry) {
  *entry = nullptr;
  std::optional<std::filesystem::path> path = ResolveExtension(name);
  if (!path) return nullptr;
  const ProbeResult tried = ProbeExtension(*path, symbol, message, text);
  // A trial that could not be run does not block the load; only a definite bad result does.
  if (tried != ProbeResult::kPassed && tried != ProbeResult::kUnavailable) {
    ReportExtensionProblem(path->string() + " " + ProbeResultText(tried) +
                           (tried == ProbeResult::kNoEntryPoint ? std::string(" ") + symbol : ""));
    return nullptr;
  }
  HMODULE module = LoadLibrary(path->c_str());
  if (module == nullptr) {
    ReportExtensionProblem(path->string() + " is not a loadable shared object: " +
                           LoadLibraryError());
    return nullptr;
  }
  *entry = GetProcAddress(module, symbol);
  if (*entry == nullptr) {
    ReportExtensionProblem(path->string() + " does not export the entry point " + symbol);
    // Unloaded here because the caller gets null and so has no handle to free.
    FreeLibrary(module);
    return nullptr;
  }
  return module;
}

}  // namespace vesk::module

std::vector<std::string> VeskExtensionProblems() {
  Problems& p = TheProblems();
  std::lock_guard guard(p.lock);
  return p.texts;
}

void VeskClearExtensionProblems() {
  Problems& p = TheProblems();
  std::lock_guard guard(p.lock);
  p.texts.clear();
}

/*
 * Carries the window system's library calls over to dlopen, dlsym and dlclose. LoadLibrary files
 * the dlopen handle in a locked table and returns a made-up key as the module handle, which the
 * other calls look up and refuse if unknown. Load errors are kept per thread, so LoadLibraryError
 * has to be called on the thread that tried the load.
 */
#include "win/DynamicLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "WinRuntime.h"

namespace {

struct Library {
  void* handle = nullptr;
  std::string path;
};

struct LibraryTable {
  std::mutex lock;
  // Loading one library twice makes two entries, and each needs its own FreeLibrary.
  std::map<uintptr_t, Library> loaded;
  uintptr_t next = 0x6C000000;  // well away from the module handles of the window library
};

LibraryTable& Table() {
  static LibraryTable* table = new LibraryTable;
  return *table;
}

thread_local std::string lastError;

}  // namespace

HMODULE LoadLibrary(const char* path) {
  // Cleared first, so the error text is empty after a successful load.
  lastError.clear();
  if (path == nullptr || *path == '\0') {
    lastError = "no library name";
    return nullptr;
  }
  vesk::win::RecordCall("LoadLibrary", path);
  if (vesk::win::FaultTaken("LoadLibrary")) {
    lastError = std::string(path) + ": refused by the fault injector";
    return nullptr;
  }
  // As the window system does, a bare name is looked for in the program's folder first.
  std::string file = path;
  if (file.find('/') == std::string::npos) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path beside = program.parent_path() / file;
    // If the link could not be read or no such file is there, the bare name goes to dlopen, which
    // searches its own paths.
    if (!ec && std::filesystem::is_regular_file(beside, ec)) file = beside.string();
  }
  // RTLD_LOCAL: two extension modules exporting the same entry points must not shadow
  // each other.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    lastError = why ? why : std::string(path) + ": cannot be loaded";
    return nullptr;
  }
  LibraryTable& table = Table();
  std::lock_guard guard(table.lock);
  // Keys only count up, starting at 0x6C000001, so a freed module's handle does not come to mean a
  // later one.
  uintptr_t key = ++table.next;
  // Keeps the path as the caller gave it, not the resolved file.
  table.loaded[key] = {handle, path};
  return reinterpret_cast<HMODULE>(key);
}

HMODULE LoadLibraryA(const char* path) { return LoadLibrary(path); }

FARPROC GetProcAddress(HMODULE module, const char* symbol) {
  if (symbol == nullptr) return nullptr;
  void* handle = nullptr;
  {
    LibraryTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.loaded.find(reinterpret_cast<uintptr_t>(module));
    if (found == table.loaded.end()) return nullptr;
    handle = found->second.handle;
  }
  // Ordinals are looked up by a composed name: 5 becomes "ordinal5", which the library must
  // export.
  const std::string name = IS_INTRESOURCE(symbol)
                               ? "ordinal" + std::to_string(reinterpret_cast<uintptr_t>(symbol))
                               : std::string(symbol);
  vesk::win::RecordCall("GetProcAddress", name);
  return reinterpret_cast<FARPROC>(dlsym(handle, name.c_str()));
}

BOOL FreeLibrary(HMODULE module) {
  void* handle = nullptr;
  {
    LibraryTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.loaded.find(reinterpret_cast<uintptr_t>(module));
    if (found == table.loaded.end()) return FALSE;
    handle = found->second.handle;
    vesk::win::RecordCall("FreeLibrary", found->second.path);
    table.loaded.erase(found);
  }
  // Runs after the lock is released, since a library's unload code may call back into these
  // functions.
  dlclose(handle);
  return TRUE;
}

const char* GetLibraryPath(HMODULE module) {
  LibraryTable& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.loaded.find(reinterpret_cast<uintptr_t>(module));
  // The pointer leads into the table entry and lasts until this module is freed; loading others
  // does not move it.
  return found == table.loaded.end() ? "" : found->second.path.c_str();
}

const char* LoadLibraryError() { return lastError.c_str(); }

int LoadedLibraryCount() {
  LibraryTable& table = Table();
  std::lock_guard guard(table.lock);
  return static_cast<int>(table.loaded.size());
}

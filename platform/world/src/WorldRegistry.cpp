/*
 * Holds the process-wide current world, the state path, the sandbox root and the flags that defer
 * saving, all in one Registry guarded by one mutex. Each accessor locks for a single read or
 * write, so two calls in a row may see different states. SaveCurrentWorld writes to the state path
 * or, while saves are held, only marks the world as changed. SandboxPath maps a path on a volume
 * to a host path below the sandbox root.
 */
#include "world/WorldRegistry.h"

#include <mutex>
#include <utility>

#include "world/WorldFile.h"

namespace vesk {

namespace {

struct Registry {
  std::mutex mutex;
  std::shared_ptr<World> world = std::make_shared<World>();
  uint64_t generation = 0;
  std::filesystem::path statePath;
  std::filesystem::path sandboxRoot;
  bool holdSaves = false;
  bool changed = false;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// The mutex guards the pointer, not the World behind it. The returned shared_ptr keeps that World
// alive even after another one is installed.
std::shared_ptr<World> CurrentWorld() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.world;
}

void InstallWorld(std::shared_ptr<World> world) {
  if (!world) world = std::make_shared<World>();
  Registry& r = TheRegistry();
  // Declared outside the locked block so that, if this is the last reference, the old World is
  // destroyed after the mutex is released.
  std::shared_ptr<World> old;
  {
    std::lock_guard lock(r.mutex);
    old = std::exchange(r.world, std::move(world));
    ++r.generation;
  }
}

// Unlike InstallWorld, this leaves the generation as it is and ignores null instead of installing
// an empty world.
void ReplaceWorldState(std::shared_ptr<World> world) {
  if (!world) return;
  Registry& r = TheRegistry();
  std::shared_ptr<World> old;
  {
    std::lock_guard lock(r.mutex);
    old = std::exchange(r.world, std::move(world));
  }
}

std::shared_ptr<World> LoadAndInstallWorld(const std::filesystem::path& path) {
  auto world = std::make_shared<World>(LoadWorld(path));  // throws before anything changes
  InstallWorld(world);
  return world;
}

uint64_t WorldGeneration() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.generation;
}

void SetStatePath(std::filesystem::path path) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.statePath = std::move(path);
}

std::filesystem::path StatePath() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.statePath;
}

void HoldSaves(bool hold) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.holdSaves = hold;
  // Cleared on holding and on release alike, so WorldChanged must be asked before
  // HoldSaves(false).
  r.changed = false;
}

bool WorldChanged() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.changed;
}

bool SaveCurrentWorld() {
  {
    // This block ends before StatePath and CurrentWorld are called, since they take the same mutex
    // and std::mutex is not recursive.
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (r.holdSaves) {
      r.changed = true;
      return true;
    }
  }
  std::filesystem::path path = StatePath();
  if (path.empty()) return false;
  SaveWorld(*CurrentWorld(), path);
  return true;
}

void SetSandboxRoot(std::filesystem::path root) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.sandboxRoot = std::move(root);
}

std::filesystem::path SandboxRoot() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.sandboxRoot;
}

std::optional<std::filesystem::path> SandboxPath(const Volume& volume,
                                                 std::string_view pathOnVolume) {
  std::filesystem::path root = SandboxRoot();
  if (root.empty()) return std::nullopt;

  // The volume's folder is world data: it must stay inside the sandbox too.
  std::filesystem::path folder(volume.folder);
  if (folder.empty() || folder.is_absolute()) return std::nullopt;
  for (const auto& part : folder) {
    if (part == "..") return std::nullopt;
  }

  if (pathOnVolume.find('\0') != std::string_view::npos) return std::nullopt;
  // "SYS:PUBLIC/x": the volume prefix, when there is one, must name this volume.
  size_t colon = pathOnVolume.find(':');
  if (colon != std::string_view::npos) {
    std::string_view prefix = pathOnVolume.substr(0, colon);
    bool hasSeparator = false;
    for (char c : prefix) hasSeparator = hasSeparator || IsSeparator(c);
    if (hasSeparator || !NamesEqual(prefix, volume.name)) return std::nullopt;
    pathOnVolume.remove_prefix(colon + 1);
  }

  std::filesystem::path result = root / folder;
  size_t start = 0;
  // Splits at both kinds of slash: "/PUBLIC//x" gives "", "PUBLIC", "" and "x", and the empty
  // parts are dropped. A ".." refuses the whole path, even in "a/../b", which would end up inside
  // the volume.
  while (start <= pathOnVolume.size()) {
    size_t end = start;
    while (end < pathOnVolume.size() && !IsSeparator(pathOnVolume[end])) ++end;
    std::string_view part = pathOnVolume.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") result /= std::string(part);
    start = end + 1;
  }
  return result;
}

}  // namespace vesk

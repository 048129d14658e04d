/*
 * Wraps one piece of work on the world, from loading to a single save. Open picks and loads the
 * world, installs it in the registry and holds saves, so that a save asked for meanwhile only
 * marks the world as changed. Commit then writes it through the StateFile if it was changed or
 * reset. The destructor releases the hold and, when an opened transaction was not committed,
 * removes paths that appeared in a watched sandbox since Open.
 */
#include "world/WorldTransaction.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "world/WorldFile.h"
#include "world/WorldPaths.h"
#include "world/WorldRegistry.h"

namespace vesk {

namespace {
// Whether two paths name the same file, whether or not it exists yet.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // equivalent also recognises two links to one file, but it reports an error for a missing path,
  // so it is used only when both exist. Otherwise the resolved paths are compared.
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Every path under `root`; links are not followed.
std::set<std::filesystem::path> PathsUnder(const std::filesystem::path& root) {
  std::set<std::filesystem::path> paths;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
       it.increment(ec)) {
    paths.insert(it->path());
  }
  return paths;
}

}  // namespace

WorldTransaction::WorldTransaction(bool reset) : reset_(reset) {}

WorldTransaction::~WorldTransaction() {
  // Commit sets committed_ only once its save has returned, so a save that throws also leads to
  // this clean-up.
  if (opened_ && !committed_) RemoveNewFiles();
  HoldSaves(false);
}

void WorldTransaction::RemoveNewFiles() const {
  if (!watchSandbox_) return;
  std::error_code ec;
  if (!std::filesystem::exists(sandbox_, ec)) return;
  std::vector<std::filesystem::path> made;
  for (const std::filesystem::path& path : PathsUnder(sandbox_)) {
    if (!sandboxBefore_.contains(path)) made.push_back(path);
  }
  // Deepest first, so a new folder is empty when its turn comes.
  std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const std::filesystem::path& path : made) std::filesystem::remove(path, ec);
  if (!sandboxExisted_) std::filesystem::remove(sandbox_, ec);  // only when empty
}



std::filesystem::path WorldTransaction::Open(const std::filesystem::path& worldFile,
                                             const std::filesystem::path& stateFile,
                                             StateAccess access) {
  // A command that hands part of its work to another opens the world once.
  if (opened_) return loadedFrom_;
  const std::filesystem::path shipped = DefaultWorldPath();
  const std::filesystem::path statePath = stateFile.empty() ? DefaultStatePath() : stateFile;
  if (!statePath.empty() && SameFile(statePath, shipped)) {
    throw std::runtime_error(statePath.string() + ": the state file must not be the shipped world");
  }
  // A reset is going to replace the saved world, so it needs write access even if the caller asked
  // only to read.
  if (reset_) access = StateAccess::kWrite;

  std::unique_ptr<StateFile> state;
  // For a writer, the constructor takes the exclusive lock, so the existence check and the load
  // below already run under it. If loading throws, the local pointer releases it.
  if (!statePath.empty()) state = std::make_unique<StateFile>(statePath, access);
  const std::filesystem::path seed = worldFile.empty() ? shipped : worldFile;

  std::filesystem::path loadedFrom;
  std::shared_ptr<World> world;
  if (state && state->Exists() && !reset_) {
    loadedFrom = statePath;
    try {
      world = std::make_shared<World>(state->Load());
    } catch (const WorldFileError& e) {
      // A broken state file would stop every command: say how to get past it.
      throw WorldFileError(e.File(), e.Line(), e.Column(), e.JsonPath(),
                           e.Message() + " (the saved world; mend it, or start again with "
                                         "--reset)");
    }
    if (!worldFile.empty()) {
      notes_.push_back("--world " + worldFile.string() + " is not read: " + statePath.string() +
                       " holds the saved world (add --reset to start again from " +
                       worldFile.string() + ")");
    }
  } else {
    loadedFrom = seed;
    world = std::make_shared<World>(LoadWorld(seed));
    if (reset_ && state) {
      if (state->Exists()) {
        notes_.push_back("the changes saved in " + statePath.string() +
                         " are discarded; starting again from " + seed.string());
      }
      // Makes Commit save even if nothing changes afterwards, since the reset itself has to reach
      // the state file.
      resetDone_ = true;
    }
  }
  InstallWorld(world);
  SetStatePath(statePath);
  SetSandboxRoot(statePath.empty() ? std::filesystem::path() : SandboxRootFor(statePath));
  // From here on SaveCurrentWorld only notes a change. The call also clears a mark left from
  // earlier, so WorldChanged speaks for this transaction alone.
  HoldSaves(true);
  if (access == StateAccess::kWrite && !statePath.empty()) {
    watchSandbox_ = true;
    sandbox_ = SandboxRootFor(statePath);
    std::error_code ec;
    sandboxExisted_ = std::filesystem::exists(sandbox_, ec);
    // A path missing from this set counts as new later. With {a} before and {a, d, d/f} at the
    // end, RemoveNewFiles deletes d/f first and then d.
    sandboxBefore_ = PathsUnder(sandbox_);
  }
  state_ = std::move(state);
  statePath_ = statePath;
  opened_ = true;
  loadedFrom_ = loadedFrom;
  return loadedFrom;
}

void WorldTransaction::Commit() {
  // With nothing to write, the transaction still counts as committed, which keeps the destructor
  // from removing files made in the sandbox meanwhile.
  if (!opened_ || !(WorldChanged() || resetDone_)) {
    committed_ = true;
    return;
  }
  if (!state_) {
    throw std::runtime_error(
        "the change cannot be saved: there is no state file (give --state FILE, or set "
        "HOME or XDG_STATE_HOME)");
  }
  state_->Save(*CurrentWorld());
  committed_ = true;
}

}  // namespace vesk

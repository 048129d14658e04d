#include "world/WorldTransaction.h"

#include <stdexcept>

#include "runtime/Clock.h"
#include "world/LiveQueues.h"
#include "world/WorldFile.h"
#include "world/WorldPaths.h"
#include "world/WorldRegistry.h"

namespace vesk {

namespace {
// Whether two paths name the same file, whether or not it exists yet.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}
}  // namespace

WorldTransaction::WorldTransaction(bool reset) : reset_(reset) {}

WorldTransaction::~WorldTransaction() { HoldSaves(false); }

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
  if (reset_) access = StateAccess::kWrite;

  std::unique_ptr<StateFile> state;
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
      resetDone_ = true;
    }
  }
  // The printers went on printing since the world was saved: every command sees, and the
  // next save keeps, the queues as they stand on the clock now.
  LiveQueues::Advance(*world, static_cast<int64_t>(WallMs()));
  InstallWorld(world);
  SetStatePath(statePath);
  SetSandboxRoot(statePath.empty() ? std::filesystem::path() : SandboxRootFor(statePath));
  HoldSaves(true);
  state_ = std::move(state);
  statePath_ = statePath;
  opened_ = true;
  loadedFrom_ = loadedFrom;
  return loadedFrom;
}

void WorldTransaction::Commit() {
  if (!opened_ || !(WorldChanged() || resetDone_)) return;
  if (!state_) {
    throw std::runtime_error(
        "the change cannot be saved: there is no state file (give --state FILE, or set "
        "HOME or XDG_STATE_HOME)");
  }
  state_->Save(*CurrentWorld());
}

}  // namespace vesk

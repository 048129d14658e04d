#include "AdminWorld.h"

#include <stdexcept>

#include "world/WorldFile.h"
#include "world/WorldPaths.h"
#include "world/WorldRegistry.h"

namespace vesk::admin {

namespace {
// Whether two paths name the same file, whether or not it exists yet.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

AdminTransaction*& CurrentSlot() {
  static AdminTransaction* current = nullptr;
  return current;
}
}  // namespace

AdminTransaction::AdminTransaction(bool reset) : reset_(reset), previous_(CurrentSlot()) {
  CurrentSlot() = this;
}

AdminTransaction::~AdminTransaction() {
  HoldSaves(false);
  CurrentSlot() = previous_;
}

AdminTransaction* AdminTransaction::Current() { return CurrentSlot(); }

void AdminTransaction::Commit() {
  if (!opened_ || !(WorldChanged() || resetDone_)) return;
  if (!state_) {
    throw std::runtime_error(
        "the change cannot be saved: there is no state file (give --state FILE, or set "
        "HOME or XDG_STATE_HOME)");
  }
  state_->Save(*CurrentWorld());
}

OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile, StateAccess access) {
  AdminTransaction* transaction = AdminTransaction::Current();
  if (transaction == nullptr) throw std::logic_error("a world opened outside a command run");
  const std::filesystem::path shipped = DefaultWorldPath();
  OpenedWorld opened;
  opened.statePath = stateFile.empty() ? DefaultStatePath() : stateFile;
  if (!opened.statePath.empty() && SameFile(opened.statePath, shipped)) {
    throw std::runtime_error(opened.statePath.string() +
                             ": the state file must not be the shipped world");
  }
  if (transaction->reset_) access = StateAccess::kWrite;

  std::unique_ptr<StateFile> state;
  if (!opened.statePath.empty()) state = std::make_unique<StateFile>(opened.statePath, access);
  const std::filesystem::path seed = worldFile.empty() ? shipped : worldFile;

  std::shared_ptr<World> world;
  if (state && state->Exists() && !transaction->reset_) {
    opened.loadedFrom = opened.statePath;
    world = std::make_shared<World>(state->Load());
    if (!worldFile.empty()) {
      transaction->notes_.push_back("--world " + worldFile.string() + " is not read: " +
                                    opened.statePath.string() +
                                    " holds the saved world (add --reset to start again "
                                    "from " + worldFile.string() + ")");
    }
  } else {
    opened.loadedFrom = seed;
    world = std::make_shared<World>(LoadWorld(seed));
    if (transaction->reset_ && state) {
      if (state->Exists()) {
        transaction->notes_.push_back("the changes saved in " + opened.statePath.string() +
                                      " are discarded; starting again from " + seed.string());
      }
      transaction->resetDone_ = true;
    }
  }
  InstallWorld(world);
  SetStatePath(opened.statePath);
  SetSandboxRoot(opened.statePath.empty() ? std::filesystem::path()
                                          : SandboxRootFor(opened.statePath));
  HoldSaves(true);
  transaction->state_ = std::move(state);
  transaction->statePath_ = opened.statePath;
  transaction->opened_ = true;
  return opened;
}

}  // namespace vesk::admin

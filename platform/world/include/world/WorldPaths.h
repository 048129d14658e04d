// Where hosts find the shipped default world and where a user's changes are kept.
#pragma once

#include <filesystem>

namespace vesk {

// The shipped default world: $VESK_SHARE_DIR/world.json when that variable is set, else
// world.json in the share folder compiled into the library. Read only: never saved to.
std::filesystem::path DefaultWorldPath();

// The user's copy of the world: $XDG_STATE_HOME/vesk/world.json, else
// $HOME/.local/state/vesk/world.json; empty when neither variable is set (or either is
// not an absolute path).
std::filesystem::path DefaultStatePath();

// The sandbox root that goes with a state file: the folder "files" beside it.
std::filesystem::path SandboxRootFor(const std::filesystem::path& statePath);

}  // namespace vesk

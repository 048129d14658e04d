/*
 * Works out default file locations: the world to start from and the state file, both steered by
 * environment variables, and the sandbox folder beside a state file.
 */
#include "world/WorldPaths.h"

#include <cstdlib>

namespace vesk {

namespace {
// Unset, empty and relative values all give an empty path, which makes DefaultStatePath move on to
// its next choice.
std::filesystem::path AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}
}  // namespace

std::filesystem::path DefaultWorldPath() {
  const char* share = std::getenv("VESK_SHARE_DIR");
  std::filesystem::path dir = share != nullptr && *share != '\0' ? share : VESK_WORLD_SHARE_DIR;
  return dir / "world.json";
}

std::filesystem::path DefaultStatePath() {
  if (auto state = AbsoluteEnv("XDG_STATE_HOME"); !state.empty()) {
    return state / "vesk" / "world.json";
  }
  if (auto home = AbsoluteEnv("HOME"); !home.empty()) {
    return home / ".local" / "state" / "vesk" / "world.json";
  }
  return {};
}

// For example, /s/vesk/world.json gives /s/vesk/files.
std::filesystem::path SandboxRootFor(const std::filesystem::path& statePath) {
  return statePath.parent_path() / "files";
}

}  // namespace vesk

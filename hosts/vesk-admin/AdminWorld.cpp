#include "AdminWorld.h"

#include <stdexcept>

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
}  // namespace

OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile) {
  const std::filesystem::path shipped = DefaultWorldPath();
  OpenedWorld opened;
  opened.statePath = stateFile.empty() ? DefaultStatePath() : stateFile;
  if (!opened.statePath.empty() && SameFile(opened.statePath, shipped)) {
    throw std::runtime_error(opened.statePath.string() +
                             ": the state file must not be the shipped world");
  }

  std::error_code ec;
  if (!worldFile.empty()) {
    opened.loadedFrom = worldFile;
  } else if (!opened.statePath.empty() && std::filesystem::exists(opened.statePath, ec)) {
    opened.loadedFrom = opened.statePath;
  } else {
    opened.loadedFrom = shipped;
  }
  LoadAndInstallWorld(opened.loadedFrom);
  SetStatePath(opened.statePath);
  SetSandboxRoot(opened.statePath.empty() ? std::filesystem::path()
                                          : SandboxRootFor(opened.statePath));
  return opened;
}

}  // namespace vesk::admin

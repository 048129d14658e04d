// The world that the stand-in client libraries currently serve, where changes to it are
// saved, and where the files of its file servers live.
//
// Threads: the world is read and changed on the UI thread only. A stand-in that delivers
// notifications on the worker thread copies what the callback needs before posting it;
// callbacks never touch the world. The functions below are nevertheless safe to call from
// any thread (the pointers are guarded), which keeps test tear-down simple.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "world/World.h"

namespace vesk {

// The current world; never null (an empty world until one is installed). Callers may keep
// the pointer for the length of one call; a later InstallWorld replaces it.
std::shared_ptr<World> CurrentWorld();

// Makes `world` current (null installs an empty world) and bumps the generation.
void InstallWorld(std::shared_ptr<World> world);

// Makes `world` current like InstallWorld, but as a newer state of the same world: the
// generation stays, so references handed out for the old state keep naming their objects
// by name and id (a reloaded state file).
void ReplaceWorldState(std::shared_ptr<World> world);

// Loads the world in `path` and makes it current. A file that cannot be loaded throws
// WorldFileError and leaves the current world as it was. Returns the installed world.
std::shared_ptr<World> LoadAndInstallWorld(const std::filesystem::path& path);

// Counts InstallWorld calls, so a stand-in can tell that references it handed out belong
// to a world that is gone.
uint64_t WorldGeneration();

// Where SaveCurrentWorld writes. Empty (the default) means changes are not saved.
void SetStatePath(std::filesystem::path path);
std::filesystem::path StatePath();

// Saves the current world to the state path (atomically, see SaveWorld). Returns false
// without writing when no state path is set; throws WorldFileError when writing fails.
// While saves are held (HoldSaves), only marks the world changed and returns true.
bool SaveCurrentWorld();

// A host that saves once per command (WorldStateFile.h) holds the stand-ins' saves while
// the command runs: each change then only marks the world changed. Holding starts a new
// count; WorldChanged tells whether a held save was asked for since.
void HoldSaves(bool hold);
bool WorldChanged();

// The folder under which each volume's `folder` lives. Empty (the default) until a host
// or test sets it; volumes then have no files.
void SetSandboxRoot(std::filesystem::path root);
std::filesystem::path SandboxRoot();

// The host path of `pathOnVolume` on `volume`, under the sandbox root. Separators may be
// "/" or "\"; a leading "NAME:" is allowed when NAME is this volume's name. Refuses
// (nullopt) paths that would leave the volume's folder (".." parts), a volume folder that
// is absolute or climbs out, and an unset sandbox root.
std::optional<std::filesystem::path> SandboxPath(const Volume& volume,
                                                 std::string_view pathOnVolume);

}  // namespace vesk

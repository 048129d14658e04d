// Which world the administrator host serves and where its changes go.
#pragma once

#include <filesystem>

namespace vesk::admin {

struct OpenedWorld {
  std::filesystem::path loadedFrom;  // the file the world was read from
  std::filesystem::path statePath;   // where changes are saved; empty when nowhere
};

// Loads and installs the world: `worldFile` when given; else the user's state copy when
// it exists; else the shipped world. Changes go to `stateFile` when given, else to the
// default state path, and never to the shipped world: a state path that names the
// shipped file is refused. The sandbox root is the "files" folder beside the state file.
// Throws WorldFileError for a file that cannot be loaded (nothing is installed then) and
// std::runtime_error for a refused state path.
OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile);

}  // namespace vesk::admin

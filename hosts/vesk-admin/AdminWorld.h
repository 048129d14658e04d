// Which world the administrator host serves and where its changes go, and the
// transaction each command runs in.
//
// The state file (--state S, else $XDG_STATE_HOME/vesk/world.json) is the world once it
// exists: --world FILE (else the shipped world) only seeds it. --reset starts again from
// FILE (or the shipped world) and says that the saved changes are discarded. A command
// runs under the state file's lock (WorldStateFile.h); the stand-ins' saves are held while
// it runs, and the world is saved once, when the command succeeded and changed something.
// A command that fails leaves the state file as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "world/WorldStateFile.h"

namespace vesk::admin {

struct OpenedWorld {
  std::filesystem::path loadedFrom;  // the file the world was read from
  std::filesystem::path statePath;   // where changes are saved; empty when nowhere
};

// One command's hold on the world: made by RunAdmin around every command line.
class AdminTransaction {
 public:
  explicit AdminTransaction(bool reset);
  ~AdminTransaction();
  AdminTransaction(const AdminTransaction&) = delete;
  AdminTransaction& operator=(const AdminTransaction&) = delete;

  // Saves the world when the command changed it (throws StateFileError, or
  // std::runtime_error when there is no state file to save to). Without a change, or when
  // no world was opened, does nothing.
  void Commit();
  // What the run should tell the user on the error stream, e.g. that --world was not read.
  const std::vector<std::string>& Notes() const { return notes_; }

  // The transaction of the command line being run; null outside RunAdmin.
  static AdminTransaction* Current();

 private:
  friend OpenedWorld OpenAdminWorld(const std::filesystem::path&, const std::filesystem::path&,
                                    StateAccess);
  bool reset_;
  bool resetDone_ = false;
  std::unique_ptr<StateFile> state_;
  bool opened_ = false;
  std::filesystem::path statePath_;
  std::vector<std::string> notes_;
  AdminTransaction* previous_;
};

// Loads and installs the world, as the rules above say, in the current transaction
// (std::logic_error without one). A state path that names the shipped
// file is refused. The sandbox root is the "files" folder beside the state file. `access`
// says whether the command may change the world (an exclusive lock) or only reads it.
// Throws WorldFileError for a file that cannot be loaded (nothing is installed then),
// StateFileError for a state file that cannot be locked or written, and
// std::runtime_error for a refused state path.
OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile,
                           StateAccess access = StateAccess::kWrite);

}  // namespace vesk::admin

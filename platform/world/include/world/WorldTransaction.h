// One command of a host as a transaction on its saved world (WorldStateFile.h): open the
// world under the state file's lock, let the command change it through the stand-ins
// (whose saves are held meanwhile), and save it once at the end, or not at all.
//
// Which world a command works on: the state file once it exists; before that, the world
// file it was given (else the shipped world), which only seeds the state file. A reset
// starts again from the world file and discards what the state file held. Both cases
// leave a note for the user: a world file that is not read, changes that are discarded.
//
// Files are world data too: what a changing command makes in the sandbox (the "files"
// folder beside the state file: a log file, an uploaded driver, the folders they need) is
// removed again, under the lock, when the command is not committed.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "world/WorldStateFile.h"

namespace vesk {

class WorldTransaction {
 public:
  // `reset`: start again from the world file.
  explicit WorldTransaction(bool reset);
  // Releases the lock and stops holding saves; a transaction not committed saves nothing
  // and takes back the files and folders it made in the sandbox.
  ~WorldTransaction();
  WorldTransaction(const WorldTransaction&) = delete;
  WorldTransaction& operator=(const WorldTransaction&) = delete;

  // Loads and installs the world as above, takes the lock for `access` and holds the
  // stand-ins' saves. `stateFile` empty means the default state path; `worldFile` empty
  // the shipped world. The sandbox root is the "files" folder beside the state file. A
  // state path that names the shipped world is refused (std::runtime_error); a file that
  // cannot be loaded throws WorldFileError with nothing installed; a state file that
  // cannot be locked throws StateFileError. Returns the file the world was read from. A
  // second Open in the same transaction keeps the world opened first.
  std::filesystem::path Open(const std::filesystem::path& worldFile,
                             const std::filesystem::path& stateFile, StateAccess access);

  // Saves the world when the command changed it (or a reset happened): StateFileError, or
  // std::runtime_error when there is no state file to save to. Without a change, or when
  // nothing was opened, does nothing.
  void Commit();

  bool Opened() const { return opened_; }
  const std::filesystem::path& StatePath() const { return statePath_; }
  // What the run should tell the user, e.g. that the world file was not read.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  // Removes what was made in the sandbox since Open.
  void RemoveNewFiles() const;

  bool reset_;
  bool committed_ = false;
  bool watchSandbox_ = false;     // a changing command with a sandbox
  bool sandboxExisted_ = false;
  std::filesystem::path sandbox_;
  std::set<std::filesystem::path> sandboxBefore_;
  bool resetDone_ = false;
  bool opened_ = false;
  std::unique_ptr<StateFile> state_;
  std::filesystem::path statePath_;
  std::filesystem::path loadedFrom_;
  std::vector<std::string> notes_;
};

}  // namespace vesk

// The saved world of a host (its state file), and the rules every host follows with it:
//
// - A command that may change the world holds an exclusive lock for the whole of
//   load-change-save; a command that only reads holds a shared one. The lock is a file
//   beside the state file's target ("world.json.lock"), so two hosts, or two names of the
//   same file, never interleave.
// - Temporary files of a save that died (kill -9, power loss) are removed by the next
//   writer, under the lock, when the process that made them is gone.
// - A save replaces the file atomically, through a symbolic link to its target, with the
//   old file's permissions; what was written is read back and compared before the save
//   counts. A state file without write permission is refused before anything is done.
// - Failures name the file and the reason: "cannot write state file S: Permission denied".
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "world/World.h"

namespace vesk {

// A state file that cannot be locked, read or written; what() says which file and why.
class StateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class StateAccess {
  kRead,   // shared lock; Save upgrades it and refuses when another run saved meanwhile
  kWrite,  // exclusive lock from the start; a read-only file is refused at once
};

class StateFile {
 public:
  // Locks `path` for `access` (waiting for other holders) and, for kWrite, removes stale
  // temporary files. Throws StateFileError. A reader of a state file that does not exist
  // takes no lock (and makes no lock file): there is nothing to read.
  StateFile(std::filesystem::path path, StateAccess access);
  ~StateFile();
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  bool Exists() const;

  // Reads the saved world (throws WorldFileError, as LoadWorld does) and remembers its
  // text, so a later Save can tell whether another run saved in between.
  World Load();

  // Saves `world`: refuses, before writing, a world whose text would not read back as
  // the same world (it breaks the world's rules, see CheckWorldIntegrity), then writes it
  // atomically and reads it back. Throws StateFileError; the file is then as it was.
  void Save(const World& world);

  // Removes the temporary files beside `target` whose process is gone; returns how many.
  static size_t RemoveStaleTemporaries(const std::filesystem::path& target);

 private:
  void Lock(bool exclusive);
  [[noreturn]] void Fail(const std::string& reason) const;

  std::filesystem::path path_;
  std::filesystem::path target_;
  int lockFd_ = -1;
  bool exclusive_ = false;
  bool loaded_ = false;
  std::string loadedText_;  // what Load read; empty with loaded_ when there was no file
};

}  // namespace vesk

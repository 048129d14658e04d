// Watches the state file for changes saved by another process and brings them into this
// one: the file is read again, made the current world (references stay valid), and the
// differences from the world it replaces are published as world changes (WorldChanges.h),
// which the notification stand-in delivers as the service's events.
//
// Threads: a thread of the watcher's own waits on inotify and reads and parses the changed
// file; only ApplyPending, on the UI thread, touches the current world. `wake` tells the
// host (from the watcher's thread) that ApplyPending has something to do.
//
// A state file that is a symbolic link is watched where saves replace it: its target.
// A file that cannot be read or parsed is skipped (LastError says why) and the world stays
// as it was. A file equal to the current world (this process's own save) publishes nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "world/World.h"

namespace vesk {

// Makes `next`, a newer state of the current world (a state file another process saved),
// current as ApplyPending does: references stay valid and the differences are published.
// Returns the number of changes published.
int ApplyNewerWorld(std::shared_ptr<World> next);

class StateFileWatcher {
 public:
  explicit StateFileWatcher(std::filesystem::path path);
  ~StateFileWatcher();  // stops the thread
  StateFileWatcher(const StateFileWatcher&) = delete;
  StateFileWatcher& operator=(const StateFileWatcher&) = delete;

  // Starts watching the file's folder. False (with LastError) when it cannot be watched.
  bool Start(std::function<void()> wake = {});
  void Stop();
  bool Watching() const;

  // UI thread: applies the newest file read since the last call. Returns the number of
  // changes published, or -1 when no file was waiting.
  int ApplyPending();

  // Waits until a read file is waiting (or `timeout` passed); true when one is.
  bool WaitForPending(std::chrono::milliseconds timeout);

  std::string LastError() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Run();
  void ReadFile();

  std::filesystem::path path_;
  std::filesystem::path target_;  // the file a save replaces (a link's target)
  std::function<void()> wake_;
  int inotify_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable pendingChanged_;
  std::shared_ptr<World> pending_;
  std::string lastText_;  // the text last read (the watcher thread's own)
  std::string lastError_;
  bool watching_ = false;
};

}  // namespace vesk

/*
 * Notices when another save replaces the world file and hands the newly parsed world to the owner.
 * A background thread waits on inotify, and ReadFile parses changed text into pending_ and calls
 * the wake callback; the world takes effect only when ApplyPending is called. The mutex guards the
 * last text, the pending world, the last error and the watching flag, while the descriptors are
 * set before the thread starts and closed after it ends.
 */
#include "world/StateFileWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/Clock.h"
#include "world/LiveQueues.h"
#include "world/WorldChanges.h"
#include "world/WorldDiff.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk {

StateFileWatcher::StateFileWatcher(std::filesystem::path path) : path_(std::move(path)) {}

StateFileWatcher::~StateFileWatcher() { Stop(); }

bool StateFileWatcher::Start(std::function<void()> wake) {
  Stop();
  // Links are followed first, since a save renames its new file in the folder of the link's
  // target, where the link's own folder would show no event.
  target_ = SaveTarget(path_);
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  // Non-blocking, so that the inner read loop in Run ends once the queued events are drained
  // instead of waiting for more.
  int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) {
    std::lock_guard lock(mutex_);
    lastError_ = std::string("inotify: ") + std::strerror(errno);
    return false;
  }
  // A save writes a new file and renames it over the old one: watch the folder for the
  // name arriving (rename) and for writes in place.
  if (inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE) < 0) {
    std::lock_guard lock(mutex_);
    lastError_ = folder.string() + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
    close(fd);
    return false;
  }
  inotify_ = fd;
  wake_ = std::move(wake);
  {
    // What the file holds now is the starting point: only later saves count.
    std::ifstream in(path_, std::ios::binary);
    // Read after the watch is in place: a save that lands in between still raises an event, and
    // ReadFile compares it with this text.
    std::stringstream text;
    text << in.rdbuf();
    std::lock_guard lock(mutex_);
    lastText_ = text.str();
    watching_ = true;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void StateFileWatcher::Stop() {
  // The byte in the pipe wakes the thread from its endless poll, and the join comes before the
  // descriptors close so that Run cannot use a closed one. The wake callback runs on that thread,
  // so it must not call Stop.
  if (thread_.joinable()) {
    char c = 0;
    ssize_t ignored = write(stopPipe_[1], &c, 1);
    (void)ignored;
    thread_.join();
  }
  if (inotify_ >= 0) close(inotify_);
  for (int& fd : stopPipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  inotify_ = -1;
  std::lock_guard lock(mutex_);
  watching_ = false;
}

bool StateFileWatcher::Watching() const {
  std::lock_guard lock(mutex_);
  return watching_;
}

void StateFileWatcher::Run() {
  const std::string name = target_.filename().string();
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    bool ours = false;
    for (;;) {
      ssize_t n = read(inotify_, buffer, sizeof buffer);
      if (n <= 0) break;
      // Records vary in length: a header followed by len bytes of name, padded with zeros. The
      // events of one burst are folded into a single ReadFile.
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) ours = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (ours) ReadFile();
  }
}

void StateFileWatcher::ReadFile() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // between a removal and the rename: the next event reads it
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  {
    std::lock_guard lock(mutex_);
    // Several events can follow one save; text already taken in is not parsed again.
    if (text == lastText_) return;
  }
  std::shared_ptr<World> world;
  try {
    world = std::make_shared<World>(ParseWorld(text, path_.string()));
  } catch (const WorldFileError& e) {
    // A file that does not parse leaves lastText_ and any pending world as they were.
    std::lock_guard lock(mutex_);
    lastError_ = e.what();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    lastText_ = std::move(text);
    // A world not yet applied is replaced, so only the newest one is kept.
    pending_ = std::move(world);
  }
  pendingChanged_.notify_all();
  if (wake_) wake_();
}

// Returns -1 when nothing is pending, otherwise the number of changes, which may be 0. Taking the
// pointer empties pending_, so a world is applied once.
int StateFileWatcher::ApplyPending() {
  std::shared_ptr<World> next;
  {
    std::lock_guard lock(mutex_);
    next = std::move(pending_);
  }
  if (!next) return -1;
  return ApplyNewerWorld(std::move(next));
}

int ApplyNewerWorld(std::shared_ptr<World> next) {
  // The file's queues as they stand now, so this process's own progress since the file was
  // saved is not announced as undone.
  if (LiveQueues::Running()) LiveQueues::Advance(*next, static_cast<int64_t>(WallMs()));
  std::shared_ptr<World> current = CurrentWorld();
  // Compared before the replacement, which gives next away.
  std::vector<WorldChange> changes = DiffWorlds(*current, *next);
  ReplaceWorldState(std::move(next));
  PublishWorldChanges(changes);
  return static_cast<int>(changes.size());
}

bool StateFileWatcher::WaitForPending(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so a world that arrived earlier returns true at once.
  // It stays pending for ApplyPending.
  return pendingChanged_.wait_for(lock, timeout, [this] { return pending_ != nullptr; });
}

std::string StateFileWatcher::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

}  // namespace vesk

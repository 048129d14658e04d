/*
 * Runs posted callbacks in order on one worker thread, or directly on the posting thread in
 * synchronous mode. Post fills the queue and wakes Run, and Drain waits until the queue is empty
 * and no callback is running. The mutex is released around each callback, so a callback may itself
 * post.
 */
#include "runtime/NotificationDispatcher.h"

namespace vesk {

NotificationDispatcher::NotificationDispatcher() : worker_([this] { Run(); }) {}

NotificationDispatcher::~NotificationDispatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void NotificationDispatcher::Post(std::function<void()> callback) {
  if (!callback) return;
  std::unique_lock lock(mutex_);
  if (synchronous_) {
    lock.unlock();
    callback();
    return;
  }
  queue_.push_back(std::move(callback));
  lock.unlock();
  wake_.notify_one();
}

void NotificationDispatcher::Drain() {
  // A callback that drained would wait for its own end, as running_ stays true until it returns.
  if (std::this_thread::get_id() == worker_.get_id()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void NotificationDispatcher::SetSynchronous(bool synchronous) {
  // Called before locking, because Drain takes mutex_ itself.
  if (synchronous) Drain();
  std::lock_guard lock(mutex_);
  synchronous_ = synchronous;
}

bool NotificationDispatcher::Synchronous() const {
  std::lock_guard lock(mutex_);
  return synchronous_;
}

void NotificationDispatcher::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Deliver everything still queued before stopping, so no posted callback is lost.
    if (queue_.empty()) break;
    std::function<void()> callback = std::move(queue_.front());
    queue_.pop_front();
    // Set before unlocking, so Drain does not take the emptied queue for idle while the last
    // callback still runs.
    running_ = true;
    lock.unlock();
    callback();
    callback = nullptr;  // release what it captured before signalling idle
    lock.lock();
    running_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

NotificationDispatcher& TheNotificationDispatcher() {
  static NotificationDispatcher dispatcher;
  return dispatcher;
}

}  // namespace vesk

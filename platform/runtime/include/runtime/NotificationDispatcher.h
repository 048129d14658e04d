// Delivers notification callbacks on a worker thread, in the order they were posted, as
// the real client library may do. Tests can switch to synchronous delivery, in which Post
// runs the callback at once on the caller's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vesk {

class NotificationDispatcher {
 public:
  NotificationDispatcher();
  // Delivers what is still queued, then joins the worker.
  ~NotificationDispatcher();
  NotificationDispatcher(const NotificationDispatcher&) = delete;
  NotificationDispatcher& operator=(const NotificationDispatcher&) = delete;

  // Queues `callback` (or, when synchronous, runs it now). Callbacks must not throw.
  void Post(std::function<void()> callback);
  // Waits until everything posted so far has been delivered. Called from inside a
  // callback it returns at once (the worker cannot wait for itself).
  void Drain();
  // Synchronous delivery on or off. Switching on first drains what is queued.
  void SetSynchronous(bool synchronous);
  bool Synchronous() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;  // a callback is being delivered
  bool stopping_ = false;
  bool synchronous_ = false;
  std::thread worker_;  // last: started after the members it uses
};

// The one dispatcher of the process (started on first use, joined at exit).
NotificationDispatcher& TheNotificationDispatcher();

}  // namespace vesk

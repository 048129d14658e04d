/*
 * Gives each thread a message queue that merges posted messages, timers that are due, windows
 * waiting to be painted and a quit flag, in that order. Peek picks the next message, WaitForWork
 * sleeps until something may have changed, and Wait and RunModal loop over the two. A return from
 * WaitForWork does not promise a message, so callers peek again. The mutex covers the posted
 * messages, the quit state and the clock flag. Timers, paints, idle hooks and the modal stack are
 * used without it and so belong to the owning thread.
 */
#include "owl/MessageQueue.h"

#include <algorithm>
#include <chrono>

#include <sys/eventfd.h>
#include <unistd.h>

#include "DialogKeys.h"
#include "WindowRegistry.h"
#include "owl/Window.h"
#include "runtime/Clock.h"

namespace owl {

namespace {
// Holds the thread's own reference to its queue; CurrentShared fills it on first use.
thread_local std::shared_ptr<TMessageQueue> tlsQueue;

// Tells WaitForWork whether timers come due by the mere passing of time.
bool IsWallClockReal() { return dynamic_cast<vesk::RealClock*>(&vesk::PlatformClock()) != nullptr; }
}  // namespace

// Non-blocking, so that DrainWake returns at once when no wake is pending.
TMessageQueue::TMessageQueue() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TMessageQueue::~TMessageQueue() {
  // clock_ is still null if WatchClock never ran.
  if (clock_) clock_->RemoveObserver(clockObserver_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

TMessageQueue& TMessageQueue::Current() { return *CurrentShared(); }

std::shared_ptr<TMessageQueue> TMessageQueue::CurrentShared() {
  // Shared ownership is required: WatchClock calls weak_from_this, which yields an empty pointer
  // for a queue not held by a shared_ptr, and clock moves would then never wake it.
  if (!tlsQueue) tlsQueue = std::make_shared<TMessageQueue>();
  return tlsQueue;
}

std::shared_ptr<TMessageQueue> TMessageQueue::OfWindow(HWND window) {
  return detail::WindowRegistry::Instance().QueueOf(window);
}

// Signals both ways the owner can sleep: the condition variable, and the descriptor for an outside
// waiter. Writes to the eventfd add up, so several wakes merge into one. A failed write can be
// ignored, because a counter too full to add to is already readable.
void TMessageQueue::Wake() {
  wake_.notify_one();
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

// One read resets the counter to zero, however many wakes were added to it.
void TMessageQueue::DrainWake() {
  if (wakeFd_ < 0) return;
  uint64_t count;
  [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
}

bool TMessageQueue::Post(const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sequence number is taken under the same lock as the insertion, so queue order and number
    // order agree; PumpWaiting relies on that.
    posted_.push_back(Posted{msg, nextSeq_++, std::this_thread::get_id() == owner_});
  }
  Wake();
  return true;
}

void TMessageQueue::PostQuit(int exitCode) {
  {
    // Quit is a flag and not a queued message, so messages posted before or after it are still
    // delivered first.
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    quitCode_ = exitCode;
  }
  Wake();
}

bool TMessageQueue::QuitPosted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return quit_;
}

int TMessageQueue::QuitCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return quitCode_;
}

void TMessageQueue::ClearQuit() {
  std::lock_guard<std::mutex> lock(mutex_);
  quit_ = false;
  quitCode_ = 0;
}

size_t TMessageQueue::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posted_.size();
}

// Moves the observer to the present platform clock if that was replaced since the last call. Code
// that depends on the time calls this first, or moves of the new clock would go unnoticed.
void TMessageQueue::WatchClock() {
  std::shared_ptr<vesk::Clock> current = vesk::PlatformClockShared();
  if (current == clock_) return;
  if (clock_) clock_->RemoveObserver(clockObserver_);
  clock_ = current;
  // The callback holds only a weak pointer, so the clock does not keep the queue alive and a late
  // call finds nothing.
  std::weak_ptr<TMessageQueue> weak = weak_from_this();
  clockObserver_ = clock_->AddObserver([weak](uint64_t) {
    if (auto q = weak.lock()) {
      {
        // The flag is set under the mutex before the wake, so a thread just about to sleep sees it
        // in its wait condition and cannot miss the notification.
        std::lock_guard<std::mutex> lock(q->mutex_);
        q->clockMoved_ = true;
      }
      q->Wake();
    }
  });
}

bool TMessageQueue::Peek(MSG& msg, bool remove) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!posted_.empty()) {
      msg = posted_.front().msg;
      if (remove) posted_.pop_front();
      return true;
    }
    // Cleared before the timers are looked at: a clock move that comes later sets it again, and
    // the next WaitForWork returns at once.
    clockMoved_ = false;
  }
  WatchClock();
  if (TakeTimer(msg, vesk::NowMs())) return true;
  if (TakePaint(msg)) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  // The flag is not cleared here, so WM_QUIT is reported again by each Peek that finds nothing
  // else, until ClearQuit.
  if (quit_) {
    msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, 0, {0, 0}};
    return true;
  }
  return false;
}

// Returns false both for WM_QUIT and for a timeout; a negative timeout waits without end. Time
// spent is measured on the steady clock, so a virtual platform clock that stands still does not
// stretch the timeout.
bool TMessageQueue::Wait(MSG& msg, int64_t timeoutMs) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (Peek(msg)) return msg.message != WM_QUIT;
    int64_t left = -1;
    if (timeoutMs >= 0) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start).count();
      left = timeoutMs - spent;
      if (left <= 0) return false;
    }
    if (!WaitForWork(left < 0 ? INT64_MAX / 2 : left) && timeoutMs >= 0) return false;
  }
}

// Returns true when the caller should peek again and false when the time ran out. Example: with
// limitMs 5000 and a timer due in 200 ms on the real clock, the sleep is cut to 200 ms and the
// result is true, since 200 <= 5000. On a virtual clock the same call sleeps the full 5000 ms
// unless a post, a quit or a clock move ends it.
bool TMessageQueue::WaitForWork(int64_t limitMs) {
  WatchClock();
  // Waits longer than an hour are taken an hour at a time (the clock's arithmetic has limits).
  int64_t limit = std::min<int64_t>(limitMs, 3600 * 1000);
  // Timers on the real clock come due by themselves; on a virtual one only when it moves.
  int64_t untilTimer = MsUntilNextTimer();
  bool timerWakes = untilTimer >= 0 && IsWallClockReal();
  if (timerWakes && untilTimer <= limit) limit = untilTimer;
  // An installed waiter replaces the condition variable. It is called without the mutex, so other
  // threads can post while it waits.
  if (waiter_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!posted_.empty() || quit_ || clockMoved_) {
        clockMoved_ = false;
        return true;
      }
    }
    // A post after the check above still wakes the waiter: the wake descriptor is set.
    bool found = waiter_(std::max<int64_t>(limit, 0));
    std::lock_guard<std::mutex> lock(mutex_);
    bool woke = found || !posted_.empty() || quit_ || clockMoved_;
    clockMoved_ = false;
    return woke || (timerWakes && untilTimer <= limitMs);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping and after each wake, so earlier work returns at once
  // and a spurious wake does not count.
  bool woke = wake_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(limit, 0)),
                             [this] { return !posted_.empty() || quit_ || clockMoved_; });
  clockMoved_ = false;
  return woke || (timerWakes && untilTimer <= limitMs);
}

// Returns whether the message reached a window, which is what PumpWaiting counts.
bool TMessageQueue::Dispatch(const MSG& msg) {
  TWindow* w = detail::WindowRegistry::Instance().Find(msg.hwnd);
  if (w == nullptr) return false;  // the window is gone: the message is dropped
  if (msg.message == WM_PAINT && !w->IsInvalid()) return false;
  ++dispatched_;
  // A key that the dialog handling takes is not sent on to the window.
  if (!detail::HandleDialogKey(*w, msg)) w->SendMessage(msg.message, msg.wParam, msg.lParam);
  return true;
}

// Empties the queue without waiting and returns the number of messages dispatched. A posted quit
// is left alone for an outer loop to find.
int TMessageQueue::PumpWaiting() {
  int n = 0;
  WatchClock();
  uint64_t startMs = vesk::NowMs();
  uint64_t limitSeq;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    limitSeq = nextSeq_;
  }
  for (;;) {
    MSG msg;
    bool got = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Messages from other threads count only if posted before the pump began, while the owner's
      // own later posts are followed up. With limitSeq 10, number 12 from another thread is left
      // and number 12 posted by a handler here is taken. Only the front is examined, so nothing
      // overtakes an earlier message.
      if (!posted_.empty() && (posted_.front().seq < limitSeq || posted_.front().fromOwner)) {
        msg = posted_.front().msg;
        posted_.pop_front();
        got = true;
      }
    }
    // Only timers due when the pump began, so a short timer cannot keep it going forever.
    if (!got) got = TakeTimer(msg, startMs) || TakePaint(msg);
    if (!got) break;
    if (Dispatch(msg)) ++n;
  }
  return n;
}

// ---- modal loops ----

int TMessageQueue::AddIdleHook(TIdleHook hook) {
  int id = nextHookId_++;
  idleHooks_.emplace_back(id, std::move(hook));
  return id;
}

void TMessageQueue::RemoveIdleHook(int id) {
  idleHooks_.erase(std::remove_if(idleHooks_.begin(), idleHooks_.end(),
                                  [id](const auto& h) { return h.first == id; }),
                   idleHooks_.end());
}

// Asks the hooks in the order they were added and stops at the first that returns true, which
// makes RunModal test its end condition again before it sleeps.
bool TMessageQueue::RunIdleHooks(TWindow* modalWindow) {
  // Copy: a hook may add or remove hooks.
  auto hooks = idleHooks_;
  for (auto& [id, hook] : hooks) {
    if (hook(modalWindow)) return true;
  }
  return false;
}

// Tests done() before each message, so the loop ends right after the dispatch that fulfils it.
// Idle hooks run only when Peek finds nothing, and the thread sleeps only when no hook did
// anything.
void TMessageQueue::RunModal(const std::function<bool()>& done, TWindow* modalWindow,
                             const std::string& what) {
  modalStack_.push_back(modalWindow);
  // Takes the window off the stack on every way out, including the quit return and exceptions from
  // a handler or the watchdog.
  struct Pop {
    std::vector<TWindow*>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{modalStack_};
  while (!done()) {
    MSG msg;
    if (Peek(msg)) {
      if (msg.message == WM_QUIT) return;  // the quit stays posted for the outer loop
      Dispatch(msg);
      continue;
    }
    if (RunIdleHooks(modalWindow)) continue;
    // Each return to this wait starts the watchdog time afresh, so it measures silence and not the
    // length of the dialog.
    if (!WaitForWork(watchdogMs_)) {
      throw TModalHang(what + " is waiting for input that nothing gives (no scripted answer, "
                       "no message within " + std::to_string(watchdogMs_) + " ms)");
    }
  }
}

// ---- timers ----

void TMessageQueue::SetTimer(HWND window, UINT_PTR id, UINT elapseMs) {
  WatchClock();
  // A period of zero would leave a timer due again at the moment it fired.
  UINT elapse = std::max<UINT>(elapseMs, 1);
  uint64_t due = vesk::NowMs() + elapse;
  // Window and id together identify a timer; setting it again restarts it with the new period
  // instead of adding a second one.
  for (Timer& t : timers_) {
    if (t.window == window && t.id == id) {
      t.elapseMs = elapse;
      t.dueMs = due;
      return;
    }
  }
  timers_.push_back(Timer{window, id, elapse, due});
}

bool TMessageQueue::KillTimer(HWND window, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TMessageQueue::KillTimers(HWND window) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.window == window; }),
                timers_.end());
}

size_t TMessageQueue::TimerCount() const { return timers_.size(); }

// Takes the timer that has been due longest; on a tie the one set first wins. Example: a 100 ms
// timer due at 1000 and taken at 1350 is next due at 1450. Rearming from the later of nowMs and
// the present also puts it past the start time that PumpWaiting passes, so one pump takes it only
// once.
bool TMessageQueue::TakeTimer(MSG& msg, uint64_t nowMs) {
  Timer* best = nullptr;
  for (Timer& t : timers_) {
    if (t.dueMs <= nowMs && (best == nullptr || t.dueMs < best->dueMs)) best = &t;
  }
  if (best == nullptr) return false;
  // Missed periods are not made up: one WM_TIMER however late, as on the window system.
  best->dueMs = std::max(nowMs, vesk::NowMs()) + best->elapseMs;
  msg = MSG{best->window, WM_TIMER, best->id, 0, 0, {0, 0}};
  return true;
}

// Gives -1 without timers and 0 if one is overdue. The unsigned subtraction is made only when the
// due time lies ahead, as it would wrap otherwise.
int64_t TMessageQueue::MsUntilNextTimer() const {
  if (timers_.empty()) return -1;
  uint64_t now = vesk::NowMs();
  uint64_t next = UINT64_MAX;
  for (const Timer& t : timers_) next = std::min(next, t.dueMs);
  return next <= now ? 0 : static_cast<int64_t>(next - now);
}

// ---- painting ----

void TMessageQueue::AddPaint(HWND window) {
  // A window is listed once, however often it is invalidated, and keeps its first place.
  if (std::find(paints_.begin(), paints_.end(), window) == paints_.end()) paints_.push_back(window);
}

void TMessageQueue::RemovePaint(HWND window) {
  paints_.erase(std::remove(paints_.begin(), paints_.end(), window), paints_.end());
}

// Drops entries whose window is gone or no longer invalid until one needs painting. The entry is
// removed before the message is handed out, so a window invalidated while it paints can be listed
// again.
bool TMessageQueue::TakePaint(MSG& msg) {
  while (!paints_.empty()) {
    HWND h = paints_.front();
    paints_.erase(paints_.begin());
    TWindow* w = detail::WindowRegistry::Instance().Find(h);
    if (w != nullptr && w->IsInvalid()) {
      msg = MSG{h, WM_PAINT, 0, 0, 0, {0, 0}};
      return true;
    }
  }
  return false;
}

int PumpWaitingMessages() { return TMessageQueue::Current().PumpWaiting(); }

int RunMessageLoop() {
  TMessageQueue& q = TMessageQueue::Current();
  MSG msg;
  while (q.Wait(msg, -1)) q.Dispatch(msg);
  // The code is read before ClearQuit, which resets it to 0; clearing lets a later loop on this
  // thread start without the old quit.
  int code = q.QuitCode();
  q.ClearQuit();
  return code;
}

}  // namespace owl

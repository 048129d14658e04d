// The message queue of one thread. Every thread that makes windows has one; PostMessage
// from any thread queues to the thread that owns the window (mutex and condition
// variable), and that thread's loops take the messages out in order. A message whose
// window is gone by the time it comes out is dropped. Timers and pending paints are
// produced when the queue has nothing else, as on the window system.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "owl/Forward.h"
#include "win/WinTypes.h"

namespace vesk {
class Clock;
}

namespace owl {

// Thrown by a modal loop that waits for input nothing will give (no script answers it,
// no message arrives before the watchdog expires).
class TModalHang : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMessageQueue : public std::enable_shared_from_this<TMessageQueue> {
 public:
  // The queue of the calling thread (made on first use).
  static TMessageQueue& Current();
  static std::shared_ptr<TMessageQueue> CurrentShared();
  // The queue of the thread that owns `window` (shared, so a poster keeps it alive);
  // null for a window that is gone.
  static std::shared_ptr<TMessageQueue> OfWindow(HWND window);

  // Queues a message; safe from any thread. False when the queue has been shut down.
  bool Post(const MSG& msg);
  // Asks the loops of this thread to end with `exitCode` (WM_QUIT).
  void PostQuit(int exitCode);

  // Takes the next message without waiting: posted messages first, then due timers, then
  // paints. False when there is none.
  bool Peek(MSG& msg, bool remove = true);
  // Waits for the next message up to `timeoutMs` of wall time (-1: no limit). False on
  // timeout or WM_QUIT (then `msg` holds WM_QUIT).
  bool Wait(MSG& msg, int64_t timeoutMs);
  // Delivers a message taken from the queue: keyboard messages go through the dialog
  // keys first (tab, enter, escape), the rest to the window's dispatch. Returns false when
  // the message was dropped (its window is gone).
  bool Dispatch(const MSG& msg);
  // Dispatches every message waiting now and those that the dispatching posts on this
  // thread; what other threads post meanwhile waits for the next pump, so a busy poster
  // cannot keep it from returning. Returns how many reached a window.
  int PumpWaiting();
  size_t PendingCount() const;
  bool QuitPosted() const;
  int QuitCode() const;
  void ClearQuit();

  // ---- modal loops ----
  // Runs a nested loop until `done()` holds. When the queue runs dry the idle hooks are
  // asked (scripts answering dialogs); when none acts and nothing arrives within the
  // watchdog, throws TModalHang naming `what`.
  void RunModal(const std::function<bool()>& done, TWindow* modalWindow, const std::string& what);
  // Idle hook: called when a modal loop of `modalWindow` has nothing to do; returns true
  // when it did something (the loop then goes on pumping).
  using TIdleHook = std::function<bool(TWindow* modalWindow)>;
  int AddIdleHook(TIdleHook hook);
  void RemoveIdleHook(int id);
  // Wall-clock limit for a modal loop to wait with nothing to do (default 5000 ms).
  void SetWatchdogMs(int64_t ms) { watchdogMs_ = ms; }
  int64_t GetWatchdogMs() const { return watchdogMs_; }
  // Modal windows now running on this thread, innermost last.
  const std::vector<TWindow*>& ModalStack() const { return modalStack_; }

  // ---- timers (used by TWindow::SetTimer/KillTimer) ----
  void SetTimer(HWND window, UINT_PTR id, UINT elapseMs);
  bool KillTimer(HWND window, UINT_PTR id);
  void KillTimers(HWND window);
  size_t TimerCount() const;

  // ---- painting (used by TWindow::Invalidate) ----
  void AddPaint(HWND window);
  void RemovePaint(HWND window);

  // ---- waiting on more than the queue (a presenter on a display) ----
  // Replaces the queue's own wait: `waiter(limitMs)` blocks until its own sources, the
  // queue's wake descriptor or the limit (ms of wall time), and returns true when it did
  // or found something. Null puts the queue's own wait back.
  using TWaiter = std::function<bool(int64_t limitMs)>;
  void SetWaiter(TWaiter waiter) { waiter_ = std::move(waiter); }
  // Readable whenever the queue is woken (a post from any thread, a quit, the clock
  // moving); the waiter drains it with DrainWake.
  int WakeFd() const { return wakeFd_; }
  void DrainWake();
  // Messages delivered to windows so far, so a presenter knows when to redraw.
  uint64_t DispatchCount() const { return dispatched_; }

  // ---- focus and capture of this thread ----
  HWND focus = nullptr;
  HWND capture = nullptr;

  TMessageQueue();
  ~TMessageQueue();

 private:
  struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapseMs;
    uint64_t dueMs;
  };
  bool TakeTimer(MSG& msg, uint64_t nowMs);
  bool TakePaint(MSG& msg);
  int64_t MsUntilNextTimer() const;  // -1 when none
  bool RunIdleHooks(TWindow* modalWindow);
  // Waits until a message is posted, the clock moves or a timer falls due, at most
  // `limitMs` of wall time. False when the limit passed with nothing.
  bool WaitForWork(int64_t limitMs);
  void WatchClock();

  struct Posted {
    MSG msg;
    uint64_t seq;
    bool fromOwner;  // posted by the queue's own thread
  };
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Posted> posted_;
  uint64_t nextSeq_ = 0;
  std::thread::id owner_ = std::this_thread::get_id();
  bool quit_ = false;
  int quitCode_ = 0;
  std::vector<Timer> timers_;       // owning thread only
  std::vector<HWND> paints_;        // owning thread only
  std::vector<std::pair<int, TIdleHook>> idleHooks_;
  int nextHookId_ = 1;
  int64_t watchdogMs_ = 5000;
  std::vector<TWindow*> modalStack_;
  bool clockMoved_ = false;
  TWaiter waiter_;
  int wakeFd_ = -1;
  uint64_t dispatched_ = 0;
  void Wake();
  uint64_t clockObserver_ = 0;
  std::shared_ptr<vesk::Clock> clock_;
  friend class ::TWindow;
};

// Shorthands on the calling thread's queue.
int PumpWaitingMessages();
// A host's main loop: dispatches messages until PostQuitMessage, and returns its exit code
// (the quit is then cleared, so a later loop runs again).
int RunMessageLoop();

}  // namespace owl

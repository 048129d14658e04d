/*
 * Implements the real and virtual clocks, their observer list and the slot that holds the
 * platform's clock. The free functions take a shared copy from the slot and then ask that clock
 * for the time. A virtual clock changes its time under its own lock, releases it and only then
 * announces the move, so observers can read the new time or change the list without deadlock.
 */
#include "runtime/Clock.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vesk {

Clock::ObserverId Clock::AddObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  ObserverId id = nextId_++;
  observers_.push_back({id, std::make_shared<Observer>(std::move(observer))});
  return id;
}

void Clock::RemoveObserver(ObserverId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(observers_, [id](const Entry& e) { return e.id == id; });
}

size_t Clock::ObserverCount() const {
  std::lock_guard lock(mutex_);
  return observers_.size();
}

void Clock::NotifyObservers(uint64_t nowMs) {
  // Take a snapshot so observers may add or remove observers; check each one is still
  // registered right before calling it, so a removed observer is not called late.
  std::vector<Entry> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = observers_;
  }
  for (const Entry& entry : snapshot) {
    bool stillThere;
    {
      std::lock_guard lock(mutex_);
      stillThere = std::any_of(observers_.begin(), observers_.end(),
                               [&](const Entry& e) { return e.id == entry.id; });
    }
    // Called without the lock, because AddObserver and RemoveObserver take the same non-recursive
    // mutex. The snapshot shares ownership of the callable, so an observer may remove itself while
    // it runs.
    if (stillThere) (*entry.observer)(nowMs);
  }
}

namespace {
int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : startNs_(SteadyNs()) {}

uint64_t RealClock::NowMs() const {
  // Rounded down to whole milliseconds: 1,999,999 ns after the start reads as 1.
  return static_cast<uint64_t>((SteadyNs() - startNs_) / 1000000);
}

uint32_t RealClock::NowSeconds() const {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  // A system clock set before 1970 gives 0 instead of wrapping to a huge number.
  return seconds < 0 ? 0 : static_cast<uint32_t>(seconds);
}

uint64_t RealClock::WallMs() const {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

VirtualClock::VirtualClock(uint64_t startMs, uint32_t wallBaseSeconds)
    : nowMs_(startMs), wallBase_(wallBaseSeconds) {}

uint64_t VirtualClock::NowMs() const {
  std::lock_guard lock(timeMutex_);
  return nowMs_;
}

uint32_t VirtualClock::NowSeconds() const {
  std::lock_guard lock(timeMutex_);
  // Part seconds are dropped: 1999 ms adds 1 to the base.
  return static_cast<uint32_t>(wallBase_ + nowMs_ / 1000);
}

uint64_t VirtualClock::WallMs() const {
  std::lock_guard lock(timeMutex_);
  // Widened before multiplying, since the default base times 1000 does not fit in 32 bits.
  return static_cast<uint64_t>(wallBase_) * 1000 + nowMs_;
}

void VirtualClock::Advance(uint64_t ms) {
  uint64_t now;
  {
    std::lock_guard lock(timeMutex_);
    nowMs_ += ms;
    // Copied under the lock, so observers hear the time this move produced even if another thread
    // moves the clock meanwhile.
    now = nowMs_;
  }
  NotifyObservers(now);
}

void VirtualClock::Set(uint64_t ms) {
  {
    std::lock_guard lock(timeMutex_);
    nowMs_ = ms;
  }
  NotifyObservers(ms);
}

void VirtualClock::SetWallBaseSeconds(uint32_t seconds) {
  std::lock_guard lock(timeMutex_);
  wallBase_ = seconds;
}

namespace {
std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<Clock>& ClockSlot() {
  // A function's static is made on first use, so the slot also works while other globals are still
  // being initialised.
  static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
  return clock;
}
}  // namespace

Clock& PlatformClock() {
  // The slot keeps the clock alive until it is replaced; callers hold the reference only
  // for the length of a call.
  std::lock_guard lock(ClockMutex());
  return *ClockSlot();
}

std::shared_ptr<Clock> PlatformClockShared() {
  std::lock_guard lock(ClockMutex());
  return ClockSlot();
}

void SetPlatformClock(std::shared_ptr<Clock> clock) {
  // A new real clock counts from its own making, so NowMs starts near 0 again after this.
  if (!clock) clock = std::make_shared<RealClock>();
  std::shared_ptr<Clock> old;
  {
    std::lock_guard lock(ClockMutex());
    old = std::exchange(ClockSlot(), std::move(clock));
  }
  // `old` is released here, outside the lock.
}

// The shared copy lasts until the call ends, so the clock outlives the read even if it is replaced
// meanwhile.
uint64_t NowMs() { return PlatformClockShared()->NowMs(); }
uint32_t NowSeconds() { return PlatformClockShared()->NowSeconds(); }
uint64_t WallMs() { return PlatformClockShared()->WallMs(); }

}  // namespace vesk

// One clock for the whole platform. Hosts run on the real clock; tests install a virtual
// clock and move it by hand, and whatever waits on time (window timers, wait dialogs)
// learns of each move through the clock's observers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vesk {

class Clock {
 public:
  using ObserverId = uint64_t;
  using Observer = std::function<void(uint64_t nowMs)>;

  virtual ~Clock() = default;

  // Milliseconds on a monotonic scale (never goes back on the real clock).
  virtual uint64_t NowMs() const = 0;
  // Wall-clock seconds since 1970-01-01 UTC, for the services' time stamps.
  virtual uint32_t NowSeconds() const = 0;
  // Wall-clock milliseconds since 1970-01-01 UTC: the time processes that share a world
  // agree on (a printer's progress is kept in it).
  virtual uint64_t WallMs() const = 0;

  // Registers `observer`, called with the new time after the clock was moved by hand
  // (virtual clocks only; the real clock moves by itself and never calls observers).
  // Returns an id for RemoveObserver; ids are never reused. Observers run on the thread
  // that moved the clock, without any lock held, so they may add or remove observers.
  ObserverId AddObserver(Observer observer);
  // Removes an observer; an unknown id is ignored. An observer removed while a move is
  // being announced is not called afterwards.
  void RemoveObserver(ObserverId id);
  size_t ObserverCount() const;

 protected:
  // Calls every observer registered at the time of the call, in registration order.
  void NotifyObservers(uint64_t nowMs);

 private:
  struct Entry {
    ObserverId id;
    std::shared_ptr<Observer> observer;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> observers_;
  ObserverId nextId_ = 1;
};

// Steady milliseconds since the clock was made, and the system's wall clock.
class RealClock final : public Clock {
 public:
  RealClock();
  uint64_t NowMs() const override;
  uint32_t NowSeconds() const override;
  uint64_t WallMs() const override;

 private:
  int64_t startNs_;
};

// A clock that moves only when told. Starts at 0 ms; its wall clock starts at
// kDefaultWallSeconds and moves with it (wall = base + ms / 1000).
class VirtualClock final : public Clock {
 public:
  static constexpr uint32_t kDefaultWallSeconds = 1767225600;  // 2026-01-01 00:00:00 UTC

  explicit VirtualClock(uint64_t startMs = 0, uint32_t wallBaseSeconds = kDefaultWallSeconds);

  uint64_t NowMs() const override;
  uint32_t NowSeconds() const override;
  uint64_t WallMs() const override;  // base * 1000 + ms

  // Moves the clock forward by `ms` and then tells the observers.
  void Advance(uint64_t ms);
  // Puts the clock at `ms` (forward or back) and then tells the observers.
  void Set(uint64_t ms);
  // Changes what wall time corresponds to 0 ms; does not notify.
  void SetWallBaseSeconds(uint32_t seconds);

 private:
  mutable std::mutex timeMutex_;
  uint64_t nowMs_;
  uint32_t wallBase_;
};

// The platform's clock. The real clock until SetPlatformClock installs another.
Clock& PlatformClock();
// Shares ownership of the current clock (so a timer can keep it alive while it waits).
std::shared_ptr<Clock> PlatformClockShared();
// Installs `clock` as the platform's clock; null puts back a real clock. Call it on the
// UI thread while nothing is reading the clock (test set-up and tear-down).
void SetPlatformClock(std::shared_ptr<Clock> clock);

// Shorthands for PlatformClock().NowMs(), .NowSeconds() and .WallMs().
uint64_t NowMs();
uint32_t NowSeconds();
uint64_t WallMs();

}  // namespace vesk

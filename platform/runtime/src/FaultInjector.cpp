/*
 * Hands out faults armed under a name: Take returns the fault when one is due and nothing
 * otherwise. Arming, counting and taking share two maps under one mutex. Changes to the number of
 * map entries are followed by Recount, so Empty can answer from an atomic without taking the lock.
 */
#include "runtime/FaultInjector.h"

namespace vesk {

void FaultInjector::FailNext(std::string_view name, int32_t status, uint32_t errorWord,
                             int times) {
  FailLater(name, 0, status, errorWord, times);
}

void FaultInjector::FailLater(std::string_view name, int skip, int32_t status,
                              uint32_t errorWord, int times) {
  std::lock_guard lock(mutex_);
  if (times <= 0) {
    armed_.erase(std::string(name));
    Recount();
    return;
  }
  armed_[std::string(name)] = Armed{{status, errorWord}, skip < 0 ? 0 : skip, times};
  Recount();
}

void FaultInjector::FailAlways(std::string_view name, int32_t status, uint32_t errorWord) {
  std::lock_guard lock(mutex_);
  // The -1 never enters the countdown in Take, so the fault stays until it is disarmed, cleared or
  // armed anew.
  armed_[std::string(name)] = Armed{{status, errorWord}, 0, -1};
  Recount();
}

void FaultInjector::Disarm(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = armed_.find(name); it != armed_.end()) armed_.erase(it);
  Recount();
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  armed_.clear();
  counted_.clear();
  Recount();
}

void FaultInjector::StartCounting(std::string_view name) {
  std::lock_guard lock(mutex_);
  counted_[std::string(name)] = 0;
  Recount();
}

size_t FaultInjector::Counted(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = counted_.find(name);
  return it == counted_.end() ? 0 : it->second;
}

std::optional<Fault> FaultInjector::Take(std::string_view name) {
  std::lock_guard lock(mutex_);
  // Counted before the armed lookup, so calls that get no fault count too.
  if (auto counted = counted_.find(name); counted != counted_.end()) ++counted->second;
  auto it = armed_.find(name);
  if (it == armed_.end()) return std::nullopt;
  Armed& armed = it->second;
  // With skip 2 and times 1, two calls return nothing, the third gets the fault and the entry is
  // erased.
  if (armed.skip > 0) {
    --armed.skip;
    return std::nullopt;
  }
  Fault fault = armed.fault;
  if (armed.remaining > 0 && --armed.remaining == 0) {
    armed_.erase(it);
    Recount();
  }
  return fault;
}

// The caller holds mutex_, since both map sizes are read here.
void FaultInjector::Recount() {
  entries_.store(armed_.size() + counted_.size(), std::memory_order_release);
}

bool FaultInjector::Empty() const { return entries_.load(std::memory_order_acquire) == 0; }

FaultInjector& TheFaults() {
  static FaultInjector faults;
  return faults;
}

}  // namespace vesk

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
    Counted();
    return;
  }
  armed_[std::string(name)] = Armed{{status, errorWord}, skip < 0 ? 0 : skip, times};
  Counted();
}

void FaultInjector::FailAlways(std::string_view name, int32_t status, uint32_t errorWord) {
  std::lock_guard lock(mutex_);
  armed_[std::string(name)] = Armed{{status, errorWord}, 0, -1};
  Counted();
}

void FaultInjector::Disarm(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = armed_.find(name); it != armed_.end()) armed_.erase(it);
  Counted();
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  armed_.clear();
  Counted();
}

std::optional<Fault> FaultInjector::Take(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto it = armed_.find(name);
  if (it == armed_.end()) return std::nullopt;
  Armed& armed = it->second;
  if (armed.skip > 0) {
    --armed.skip;
    return std::nullopt;
  }
  Fault fault = armed.fault;
  if (armed.remaining > 0 && --armed.remaining == 0) {
    armed_.erase(it);
    Counted();
  }
  return fault;
}

void FaultInjector::Counted() { armedCount_.store(armed_.size(), std::memory_order_release); }

bool FaultInjector::Empty() const { return armedCount_.load(std::memory_order_acquire) == 0; }

FaultInjector& TheFaults() {
  static FaultInjector faults;
  return faults;
}

}  // namespace vesk

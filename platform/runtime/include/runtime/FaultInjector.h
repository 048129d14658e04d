// Lets a test make any named client call fail, once, N times, after some successes, or
// always, with a given status and error word, so every failure path can be reached. The
// stand-in libraries ask Take(name) at the top of each call and, when it yields a fault,
// set the accessor's error word and return the status. Thread-safe.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

struct Fault {
  int32_t status = 0;
  uint32_t errorWord = 0;

  bool operator==(const Fault&) const = default;
};

class FaultInjector {
 public:
  // The next `times` calls named `name` fail (times <= 0 arms nothing). Replaces any
  // fault already armed for that name.
  void FailNext(std::string_view name, int32_t status, uint32_t errorWord, int times = 1);
  // Lets `skip` calls named `name` succeed, then fails the following `times` calls.
  void FailLater(std::string_view name, int skip, int32_t status, uint32_t errorWord,
                 int times = 1);
  // Every call named `name` fails until Clear or Disarm.
  void FailAlways(std::string_view name, int32_t status, uint32_t errorWord);
  // Removes the fault armed for `name`, if any.
  void Disarm(std::string_view name);
  // Removes every fault and every count.
  void Clear();

  // Counts the calls named `name` that ask from now on, failing none of them (an armed
  // fault for the name still fails as armed). A fault matrix learns this way how many
  // calls a clean run makes that never reach the call log, such as allocations.
  void StartCounting(std::string_view name);
  // How many calls named `name` asked since StartCounting; 0 when not counting.
  size_t Counted(std::string_view name) const;

  // Asked by a call named `name`: the fault to report, consuming one use, or nothing.
  std::optional<Fault> Take(std::string_view name);
  // Whether no fault is armed and nothing is counted (a cheap test for the common case).
  bool Empty() const;

 private:
  struct Armed {
    Fault fault;
    int skip = 0;
    int remaining = 0;  // -1: always
  };
  // Keeps `entries_` equal to the armed faults and counted names; called with the mutex held.
  void Recount();

  mutable std::mutex mutex_;
  std::map<std::string, Armed, std::less<>> armed_;
  std::map<std::string, size_t, std::less<>> counted_;
  std::atomic<size_t> entries_{0};  // read without the mutex by Empty
};

// The one fault injector of the process.
FaultInjector& TheFaults();

}  // namespace vesk

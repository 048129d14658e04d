// Every client call of the stand-in libraries is recorded here (its name and its key
// arguments as text), so tests can assert which calls the system made and in what order.
// Thread-safe: notification callbacks record from a worker thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct CallEntry {
  std::string name;  // the call's name, e.g. "CvDPPrtGetAttrs"
  std::string args;  // key arguments as text, e.g. "P1 oids=3"; may be empty

  bool operator==(const CallEntry&) const = default;
};

class CallLog {
 public:
  // Appends one call. Copies both texts.
  void Record(std::string_view name, std::string args = {});

  // Copies of what was recorded, oldest first.
  std::vector<CallEntry> Entries() const;
  std::vector<std::string> Names() const;
  // Only the names that start with `prefix` (e.g. "CvDS"), oldest first.
  std::vector<std::string> NamesStartingWith(std::string_view prefix) const;
  // How many calls named exactly `name` were recorded.
  size_t Count(std::string_view name) const;
  size_t Size() const;
  void Clear();

  // Turns recording off and on (benchmarks); on by default.
  void SetEnabled(bool enabled);
  // Whether calls are recorded: callers skip formatting their arguments when not.
  bool Enabled() const { return enabled_.load(std::memory_order_relaxed); }

 private:
  mutable std::mutex mutex_;
  std::vector<CallEntry> entries_;
  std::atomic<bool> enabled_{true};
};

// The one call log of the process.
CallLog& TheCallLog();

}  // namespace vesk

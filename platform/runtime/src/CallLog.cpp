/*
 * Keeps the recorded calls in one vector behind a mutex, in the order in which the calling threads
 * took the lock. Readers get copies, which later calls cannot change.
 */
#include "runtime/CallLog.h"

#include <algorithm>

namespace vesk {

void CallLog::Record(std::string_view name, std::string args) {
  std::lock_guard lock(mutex_);
  // Tested under the lock, so once SetEnabled(false) has returned, nothing more is added until
  // recording is switched on again.
  if (!enabled_) return;
  entries_.push_back({std::string(name), std::move(args)});
}

std::vector<CallEntry> CallLog::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

// Every name starts with the empty prefix, so nothing is filtered out.
std::vector<std::string> CallLog::Names() const { return NamesStartingWith({}); }

std::vector<std::string> CallLog::NamesStartingWith(std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const CallEntry& e : entries_) {
    if (std::string_view(e.name).starts_with(prefix)) names.push_back(e.name);
  }
  return names;
}

size_t CallLog::Count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [&](const CallEntry& e) { return e.name == name; }));
}

size_t CallLog::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void CallLog::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void CallLog::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

CallLog& TheCallLog() {
  // Made on first use, which C++ keeps to one thread.
  static CallLog log;
  return log;
}

}  // namespace vesk

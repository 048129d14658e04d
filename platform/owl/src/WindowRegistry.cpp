/*
 * Keeps the table that turns a handle into its window object and its message queue. Add issues the
 * handle, the lookups answer null once Remove has taken it out, and one mutex guards the table and
 * both counters.
 */
#include "WindowRegistry.h"

#include <algorithm>

#include "Dispatch.h"
#include "owl/Window.h"

namespace owl::detail {

WindowRegistry& WindowRegistry::Instance() {
  // Never destroyed: windows of static objects may outlive ordinary statics.
  static WindowRegistry* registry = new WindowRegistry;
  return *registry;
}

HWND WindowRegistry::Add(TWindow* window, std::shared_ptr<TMessageQueue> queue) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Steps of 4 from the start value make the first handle 0x10004.
  next_ += 4;
  entries_.emplace(next_, Entry{window, std::move(queue), ++order_});
  return reinterpret_cast<HWND>(next_);
}

void WindowRegistry::Remove(HWND handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(reinterpret_cast<uintptr_t>(handle));
}

TWindow* WindowRegistry::Find(HWND handle) const {
  if (handle == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(reinterpret_cast<uintptr_t>(handle));
  return it == entries_.end() ? nullptr : it->second.window;
}

std::shared_ptr<TMessageQueue> WindowRegistry::QueueOf(HWND handle) const {
  if (handle == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(reinterpret_cast<uintptr_t>(handle));
  return it == entries_.end() ? nullptr : it->second.queue;
}

std::vector<HWND> WindowRegistry::TopLevel() const {
  std::vector<std::pair<uint64_t, HWND>> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, entry] : entries_) {
      // The object is read here under the lock, so a window must be removed before its object is
      // freed.
      if (!IsChild(*entry.window)) {
        found.emplace_back(entry.order, reinterpret_cast<HWND>(key));
      }
    }
  }
  // The hash map has no useful order. Pairs compare by creation number first, and as those are
  // unique the handle never decides.
  std::sort(found.begin(), found.end());
  std::vector<HWND> out;
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

}  // namespace owl::detail

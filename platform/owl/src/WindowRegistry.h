// The registry of live windows: handle to object and owning queue. Handles are never
// reused, so a stale handle finds nothing instead of another window.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "owl/Forward.h"
#include "win/WinTypes.h"

namespace owl::detail {

class WindowRegistry {
 public:
  static WindowRegistry& Instance();

  HWND Add(TWindow* window, std::shared_ptr<TMessageQueue> queue);
  void Remove(HWND handle);
  // The object of a live handle; only meaningful on the window's own thread.
  TWindow* Find(HWND handle) const;
  std::shared_ptr<TMessageQueue> QueueOf(HWND handle) const;
  // Live top-level and popup windows (not children), in creation order.
  std::vector<HWND> TopLevel() const;

 private:
  struct Entry {
    TWindow* window;
    std::shared_ptr<TMessageQueue> queue;
    uint64_t order;
  };
  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, Entry> entries_;
  uintptr_t next_ = 0x10000;
  uint64_t order_ = 0;
};

}  // namespace owl::detail

// Handles for GDI objects: each live object gets a number that finds it again; numbers
// are never reused, so a handle of a deleted object finds nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <unordered_map>

namespace owl::detail {

template <typename T>
class HandleTable {
 public:
  uintptr_t Add(T* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ += 4;
    objects_[next_] = object;
    return next_;
  }
  void Remove(uintptr_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.erase(handle);
  }
  T* Find(uintptr_t handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, T*> objects_;
  uintptr_t next_;

 public:
  explicit HandleTable(uintptr_t base) : next_(base) {}
};

// Objects made for callers that hold only handles, freed by handle (DeleteObject and
// friends): only what was made here is freed, so a stray handle is refused.
template <typename T>
class OwnedHandles {
 public:
  void Adopt(const T* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    owned_.insert(object);
  }
  // Deletes `object` when it was adopted; false otherwise.
  bool Free(const T* object) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (object == nullptr || owned_.erase(object) == 0) return false;
    }
    delete object;
    return true;
  }

 private:
  std::mutex mutex_;
  std::set<const T*> owned_;
};

}  // namespace owl::detail

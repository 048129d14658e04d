/*
 * Hands out handles for unfinished iterations and finds them again for the next round. Find and
 * Close check the owning context, so a handle used with another context is treated as not open.
 * Settle ends each round by closing, opening or keeping the iteration.
 */
#include "IterationTable.h"

#include <limits>

namespace vesk::directory {

IterationTable& IterationTable::Instance() {
  static IterationTable table;
  return table;
}

CvDSIteration_T IterationTable::Open(std::shared_ptr<Iteration> iteration) {
  std::lock_guard lock(mutex_);
  // Positive handles only, so none is ever kCvDSNoIteration.
  auto step = [](CvDSIteration_T h) {
    // After the largest value the count restarts at 1; Open's loop then skips handles still in
    // use.
    return h == std::numeric_limits<CvDSIteration_T>::max() ? 1 : h + 1;
  };
  while (open_.count(next_) != 0) next_ = step(next_);
  const CvDSIteration_T handle = next_;
  next_ = step(next_);
  open_.emplace(handle, std::move(iteration));
  return handle;
}

std::shared_ptr<Iteration> IterationTable::Find(CvDSIteration_T handle, CvDSContext_T context,
                                                uint32_t operation) const {
  std::lock_guard lock(mutex_);
  auto it = open_.find(handle);
  if (it == open_.end() || it->second->context != context || it->second->operation != operation)
    return nullptr;
  // The shared pointer keeps the iteration alive after the lock is released, even if it is closed
  // meanwhile.
  return it->second;
}

bool IterationTable::Close(CvDSIteration_T handle, CvDSContext_T context) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(handle);
  if (it == open_.end() || it->second->context != context) return false;
  open_.erase(it);
  return true;
}

void IterationTable::CloseAll(CvDSContext_T context) {
  std::lock_guard lock(mutex_);
  std::erase_if(open_, [&](const auto& entry) { return entry.second->context == context; });
}

void IterationTable::Settle(std::shared_ptr<Iteration> state, bool fresh,
                            CvDSIteration_T* handle) {
  // No lock is taken here because Close and Open lock the mutex themselves, and it is not
  // recursive.
  if (state->Done()) {
    if (!fresh) Close(*handle, state->context);
    *handle = kCvDSNoIteration;
  } else if (fresh) {
    *handle = Open(std::move(state));
  }
}

}  // namespace vesk::directory

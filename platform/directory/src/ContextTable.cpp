/*
 * Maps context handles to shared, unchanging snapshots under one mutex, so a call keeps the
 * settings it found even when another thread replaces or frees the handle meanwhile.
 */
#include "ContextTable.h"

namespace vesk::directory {

ContextTable& ContextTable::Instance() {
  static ContextTable table;
  return table;
}

CvDSContext_T ContextTable::Create(Context context) {
  std::lock_guard lock(mutex_);
  // Handles are not reused soon, so a stale handle is refused rather than aliased.
  while (next_ == kCvDSNoContext || contexts_.count(next_) != 0) ++next_;
  // A freed number comes round again only after the 32-bit counter wraps, when the loop above
  // skips 0 and handles still live.
  const CvDSContext_T handle = next_++;
  contexts_.emplace(handle, std::make_shared<const Context>(std::move(context)));
  return handle;
}

bool ContextTable::Free(CvDSContext_T handle) {
  std::lock_guard lock(mutex_);
  return contexts_.erase(handle) != 0;
}

ContextRef ContextTable::Find(CvDSContext_T handle) const {
  std::lock_guard lock(mutex_);
  auto it = contexts_.find(handle);
  if (it == contexts_.end()) return nullptr;
  return it->second;
}

bool ContextTable::Replace(CvDSContext_T handle, Context context) {
  std::lock_guard lock(mutex_);
  auto it = contexts_.find(handle);
  if (it == contexts_.end()) return false;
  it->second = std::make_shared<const Context>(std::move(context));
  return true;
}

}  // namespace vesk::directory

#include "win/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>
#include <new>
#include <vector>

#include "WinRuntime.h"

namespace {

// What the stand-in keeps of a block, in front of the memory it hands out.
struct Block {
  uint32_t flags = 0;
  int locks = 0;
  size_t bytes = 0;
};
constexpr size_t kHeader = 16;  // keeps the handed-out address 16-byte aligned
static_assert(sizeof(Block) <= kHeader);

Block* HeaderOf(HGLOBAL handle) {
  return reinterpret_cast<Block*>(static_cast<unsigned char*>(handle) - kHeader);
}

// The live handles, so that calls refuse handles never given out (or freed already) without
// touching the memory around them. Open addressing on the handle's address, with no
// allocation per block and one probe in the common case. Blocks of one heap page go to
// neighbouring slots, so a listing that allocates and later frees thousands of blocks in
// order walks the table as it walks the heap instead of missing the cache at every call.
// Removal closes the gap behind it (no tombstones), so a steady churn of blocks never
// makes the table rehash.
class LiveHandles {
 public:
  bool Contains(const void* handle) const { return slots_[Find(handle)] == handle; }
  size_t Size() const { return live_; }

  bool Insert(void* handle) {
    if ((live_ + 1) * 2 > slots_.size()) {
      if (!Grow()) return false;
    }
    const size_t at = Find(handle);
    if (slots_[at] != handle) {
      slots_[at] = handle;
      ++live_;
    }
    return true;
  }

  void Erase(const void* handle) {
    size_t gap = Find(handle);
    if (slots_[gap] != handle) return;
    slots_[gap] = nullptr;
    --live_;
    // Moves back every later handle of the run that could not sit before the gap.
    const size_t mask = slots_.size() - 1;
    for (size_t at = (gap + 1) & mask; slots_[at] != nullptr; at = (at + 1) & mask) {
      const size_t home = Slot(slots_[at]);
      const bool homeAfterGap = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
      if (homeAfterGap) continue;
      slots_[gap] = slots_[at];
      slots_[at] = nullptr;
      gap = at;
    }
  }

 private:
  size_t Slot(const void* handle) const {
    const auto address = reinterpret_cast<uintptr_t>(handle);
    // A scattered start for the page, then the block's place within it.
    const uint64_t page = (address >> 12) * 0x9E3779B97F4A7C15ULL;
    return (static_cast<size_t>(page >> 24) + ((address >> 4) & 0xFF)) & (slots_.size() - 1);
  }

  // The slot that holds `handle`, or the empty one where it would go.
  size_t Find(const void* handle) const {
    size_t at = Slot(handle);
    while (slots_[at] != nullptr && slots_[at] != handle) at = (at + 1) & (slots_.size() - 1);
    return at;
  }

  bool Grow() {
    std::vector<void*> old;
    try {
      old.assign(slots_.size() * 2, nullptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
    old.swap(slots_);
    for (void* handle : old) {
      if (handle != nullptr) slots_[Find(handle)] = handle;
    }
    return true;
  }

  std::vector<void*> slots_ = std::vector<void*>(1024, nullptr);
  size_t live_ = 0;
};

// The table is held for a few dozen instructions at a time, by every allocation of the
// library: a lock that takes one atomic exchange and releases with a plain store costs half
// of what a mutex does there. A waiter yields rather than spins.
class TableLock {
 public:
  void lock() {
    while (held_.test_and_set(std::memory_order_acquire)) {
      while (held_.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_;
};

struct BlockTable {
  TableLock lock;
  LiveHandles live;
};

BlockTable& Blocks() {
  static BlockTable* table = new BlockTable;  // outlives static destructors of callers
  return *table;
}

}  // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes) {
  if (vesk::win::FaultTaken("GlobalAlloc")) return nullptr;
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  // malloc and clearing rather than calloc, which the C library serves without its
  // per-thread cache of small blocks. The empty statement between them keeps the compiler
  // from folding the two back into calloc.
  const size_t size = kHeader + (bytes == 0 ? 1 : bytes);
  auto* memory = static_cast<unsigned char*>(std::malloc(size));
  if (memory == nullptr) return nullptr;
  asm volatile("" : : "r"(memory) : "memory");
  std::memset(memory, 0, size);
  HGLOBAL handle = memory + kHeader;
  *HeaderOf(handle) = Block{flags, 0, bytes};
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  if (!table.live.Insert(handle)) {
    std::free(memory);
    return nullptr;
  }
  return handle;
}

void* GlobalLock(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  if (!table.live.Contains(block)) return nullptr;
  ++HeaderOf(block)->locks;
  return block;
}

int GlobalUnlock(HGLOBAL block) {
  if (block == nullptr) return 0;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  if (!table.live.Contains(block)) return 0;
  Block* header = HeaderOf(block);
  if (header->locks > 0) --header->locks;
  return header->locks;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  BlockTable& table = Blocks();
  {
    std::lock_guard guard(table.lock);
    if (!table.live.Contains(block)) return block;
    table.live.Erase(block);
  }
  std::free(HeaderOf(block));
  return nullptr;
}

size_t GlobalSize(HGLOBAL block) {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  return table.live.Contains(block) ? HeaderOf(block)->bytes : 0;
}

size_t GlobalBlockCount() {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  return table.live.Size();
}

#include "win/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
// touching the memory around them. Open addressing on the handle's address: no allocation
// per block and one probe in the common case.
class LiveHandles {
 public:
  bool Contains(const void* handle) const { return slots_[Find(handle)] == handle; }
  size_t Size() const { return live_; }

  bool Insert(void* handle) {
    if ((used_ + 1) * 2 > slots_.size()) {
      if (!Grow()) return false;
    }
    const size_t at = Find(handle);
    if (slots_[at] != handle) {
      if (slots_[at] == nullptr) ++used_;
      slots_[at] = handle;
      ++live_;
    }
    return true;
  }

  void Erase(const void* handle) {
    const size_t at = Find(handle);
    if (slots_[at] != handle) return;
    slots_[at] = Tombstone();
    --live_;
  }

 private:
  static void* Tombstone() { return reinterpret_cast<void*>(uintptr_t{1}); }

  size_t Slot(const void* handle) const {
    auto key = reinterpret_cast<uintptr_t>(handle) >> 4;
    key *= 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(key >> 20) & (slots_.size() - 1);
  }

  // The slot that holds `handle`, or the one where it would go (the first tombstone on the
  // way, else the empty slot that ends the probe).
  size_t Find(const void* handle) const {
    size_t at = Slot(handle);
    size_t reusable = SIZE_MAX;
    while (slots_[at] != nullptr) {
      if (slots_[at] == handle) return at;
      if (slots_[at] == Tombstone() && reusable == SIZE_MAX) reusable = at;
      at = (at + 1) & (slots_.size() - 1);
    }
    return reusable != SIZE_MAX ? reusable : at;
  }

  bool Grow() {
    std::vector<void*> old;
    try {
      old.assign(slots_.size() * (live_ * 4 > slots_.size() ? 2 : 1), nullptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
    old.swap(slots_);
    used_ = 0;
    live_ = 0;
    for (void* handle : old) {
      if (handle != nullptr && handle != Tombstone()) {
        slots_[Find(handle)] = handle;
        ++used_;
        ++live_;
      }
    }
    return true;
  }

  std::vector<void*> slots_ = std::vector<void*>(1024, nullptr);
  size_t used_ = 0;  // slots that are not empty: live handles and tombstones
  size_t live_ = 0;
};

struct BlockTable {
  std::mutex lock;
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
  // per-thread cache of small blocks.
  const size_t size = kHeader + (bytes == 0 ? 1 : bytes);
  auto* memory = static_cast<unsigned char*>(std::malloc(size));
  if (memory == nullptr) return nullptr;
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

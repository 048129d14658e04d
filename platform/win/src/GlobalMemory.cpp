#include "win/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>
#include <new>
#include <vector>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Every thread keeps the blocks it allocates in a table of its own and enters it without an
// atomic exchange: on this machine one uncontended exchange costs as much as a malloc and a
// free together, and the library allocates and frees a block for nearly every string it
// hands out. The owner announces itself with a plain store; another thread that needs the
// table (a block freed or locked away from its thread, a foreign or freed handle, the block
// count) takes the table's mutex, raises its own flag and forces the ordering of both
// stores from its side with one process-wide barrier (membarrier), which is rare enough to
// afford a system call. Where that barrier is not available the owner's store is a full
// fence instead.
struct Registry {
  std::atomic<bool> ownerBusy{false};     // the owner is in its table without the mutex
  std::atomic<bool> othersActive{false};  // another thread holds the mutex and uses the table
  bool asymmetric = false;                // the owner may skip the fence (set once, at creation)
  bool owned = false;                     // a live thread owns it; under mutex
  bool common = false;                    // never owned: blocks of threads past their end
  std::mutex mutex;
  LiveHandles live;
};

struct Registries {
  std::mutex mutex;  // the list, and one thread at a time in other threads' tables
  std::vector<Registry*> all;  // registries outlive their threads and are taken over by new ones
  int asymmetric = -1;         // whether the process barrier works; -1 until first asked
};

Registries& TheRegistries() {
  static Registries* registries = [] {
    auto* made = new Registries;  // outlives static destructors of callers
    auto* common = new Registry;
    common->common = true;
    made->all.push_back(common);
    return made;
  }();
  return *registries;
}

long Membarrier(int command) { return syscall(__NR_membarrier, command, 0, 0); }

bool ProcessBarrierWorks() {
  return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0 &&
         Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
}

// A full memory barrier on every running thread of the process.
void ProcessBarrier() {
  if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return;
  // A forked child may have to register again; the global barrier is the slow last resort.
  if (ProcessBarrierWorks()) return;
  Membarrier(MEMBARRIER_CMD_GLOBAL);
}

thread_local Registry* t_own __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local bool t_ended __attribute__((tls_model("initial-exec"))) = false;

// Gives the thread's registry up when the thread ends, so the next new thread takes it over
// with the blocks still in it.
struct ThreadEnd {
  Registry* registry = nullptr;
  ~ThreadEnd() {
    if (registry == nullptr) return;
    Registries& registries = TheRegistries();
    std::lock_guard listGuard(registries.mutex);
    std::lock_guard guard(registry->mutex);
    registry->owned = false;
    t_own = nullptr;
    t_ended = true;
  }
};

// This thread's registry, made or taken over on first use; null once the thread is ending.
Registry* OwnRegistry() {
  if (t_own != nullptr) [[likely]] return t_own;
  if (t_ended) return nullptr;
  Registries& registries = TheRegistries();
  Registry* own = nullptr;
  {
    std::lock_guard listGuard(registries.mutex);
    if (registries.asymmetric < 0) registries.asymmetric = ProcessBarrierWorks() ? 1 : 0;
    for (Registry* registry : registries.all) {
      if (registry->common) continue;
      std::lock_guard guard(registry->mutex);
      if (!registry->owned) {
        registry->owned = true;
        own = registry;
        break;
      }
    }
    if (own == nullptr) {
      own = new Registry;
      own->asymmetric = registries.asymmetric == 1;
      own->owned = true;
      registries.all.push_back(own);
    }
  }
  static thread_local ThreadEnd end;
  end.registry = own;
  t_own = own;
  return own;
}

// Runs `op(table)` in this thread's own table and returns what it returns.
template <typename Op>
auto InOwnTable(Registry& own, Op op) {
  if (own.asymmetric) {
    own.ownerBusy.store(true, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    own.ownerBusy.store(true, std::memory_order_seq_cst);
  }
  if (!own.othersActive.load(std::memory_order_seq_cst)) [[likely]] {
    auto result = op(own.live);
    own.ownerBusy.store(false, std::memory_order_release);
    return result;
  }
  // Another thread is in the table: wait for it behind the mutex it holds.
  own.ownerBusy.store(false, std::memory_order_release);
  std::lock_guard guard(own.mutex);
  return op(own.live);
}

// Every table for this thread alone, for as long as the object lives: the list's lock, each
// table's mutex, and every live owner out of its table.
class AllTables {
 public:
  AllTables() : registries_(TheRegistries()), guard_(registries_.mutex) {
    bool anyOwned = false;
    for (Registry* registry : registries_.all) {
      registry->mutex.lock();
      if (registry->owned) {
        registry->othersActive.store(true, std::memory_order_seq_cst);
        anyOwned = true;
      }
    }
    if (anyOwned && registries_.asymmetric == 1) ProcessBarrier();
    for (Registry* registry : registries_.all) {
      if (!registry->owned) continue;
      while (registry->ownerBusy.load(std::memory_order_seq_cst)) std::this_thread::yield();
    }
  }
  ~AllTables() {
    for (Registry* registry : registries_.all) {
      registry->othersActive.store(false, std::memory_order_release);
      registry->mutex.unlock();
    }
  }
  AllTables(const AllTables&) = delete;
  AllTables& operator=(const AllTables&) = delete;

  const std::vector<Registry*>& All() const { return registries_.all; }
  Registry& Common() const { return *registries_.all.front(); }

 private:
  Registries& registries_;
  std::lock_guard<std::mutex> guard_;
};

// Runs `op()` with the table that holds `block` held, and says whether one did: this
// thread's own table first, then all the others.
template <typename Op>
bool WithBlock(HGLOBAL block, Op op) {
  if (Registry* own = t_own) {
    const bool done = InOwnTable(*own, [&](LiveHandles& live) {
      if (!live.Contains(block)) return false;
      op(live);
      return true;
    });
    if (done) return true;
  }
  AllTables tables;
  for (Registry* registry : tables.All()) {
    if (registry->live.Contains(block)) {
      op(registry->live);
      return true;
    }
  }
  return false;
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
  const auto insert = [&](LiveHandles& live) { return live.Insert(handle); };
  bool stored = false;
  if (Registry* own = OwnRegistry()) {
    stored = InOwnTable(*own, insert);
  } else {
    AllTables tables;
    stored = insert(tables.Common().live);
  }
  if (!stored) {
    std::free(memory);
    return nullptr;
  }
  return handle;
}

void* GlobalLock(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  return WithBlock(block, [&](LiveHandles&) { ++HeaderOf(block)->locks; }) ? block : nullptr;
}

int GlobalUnlock(HGLOBAL block) {
  if (block == nullptr) return 0;
  int locks = 0;
  WithBlock(block, [&](LiveHandles&) {
    Block* header = HeaderOf(block);
    if (header->locks > 0) --header->locks;
    locks = header->locks;
  });
  return locks;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  if (!WithBlock(block, [&](LiveHandles& live) { live.Erase(block); })) return block;
  std::free(HeaderOf(block));
  return nullptr;
}

size_t GlobalSize(HGLOBAL block) {
  if (block == nullptr) return 0;
  size_t bytes = 0;
  WithBlock(block, [&](LiveHandles&) { bytes = HeaderOf(block)->bytes; });
  return bytes;
}

size_t GlobalBlockCount() {
  AllTables tables;
  size_t count = 0;
  for (const Registry* registry : tables.All()) count += registry->live.Size();
  return count;
}

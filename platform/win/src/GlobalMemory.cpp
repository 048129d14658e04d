#include "win/GlobalMemory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

#include "WinRuntime.h"

namespace {

struct Block {
  uint32_t flags = 0;
  size_t bytes = 0;
  int locks = 0;
};

// Handles are the block addresses themselves (fixed memory), so a handle and the locked
// pointer are the same, as callers of fixed blocks expect. The table lets GlobalFree refuse
// handles it never gave out.
struct BlockTable {
  std::mutex lock;
  std::unordered_map<void*, Block> blocks;
};

BlockTable& Blocks() {
  static BlockTable* table = new BlockTable;  // outlives static destructors of callers
  return *table;
}

}  // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes) {
  if (vesk::win::FaultTaken("GlobalAlloc")) return nullptr;
  void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (memory == nullptr) return nullptr;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  try {
    table.blocks.emplace(memory, Block{flags, bytes, 0});
  } catch (const std::bad_alloc&) {
    std::free(memory);
    return nullptr;
  }
  return memory;
}

void* GlobalLock(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  auto found = table.blocks.find(block);
  if (found == table.blocks.end()) return nullptr;
  ++found->second.locks;
  return block;
}

int GlobalUnlock(HGLOBAL block) {
  if (block == nullptr) return 0;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  auto found = table.blocks.find(block);
  if (found == table.blocks.end()) return 0;
  if (found->second.locks > 0) --found->second.locks;
  return found->second.locks;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  auto found = table.blocks.find(block);
  if (found == table.blocks.end()) return block;
  table.blocks.erase(found);
  std::free(block);
  return nullptr;
}

size_t GlobalSize(HGLOBAL block) {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  auto found = table.blocks.find(block);
  return found == table.blocks.end() ? 0 : found->second.bytes;
}

size_t GlobalBlockCount() {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  return table.blocks.size();
}

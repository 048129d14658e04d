// Global memory blocks: the allocation the system's own allocator builds on.
#pragma once

#include <cstddef>
#include <cstdint>

using HGLOBAL = void*;

inline constexpr uint32_t GMEM_FIXED = 0;
inline constexpr uint32_t GMEM_SHARE = 0x2000;

// Allocates `bytes` bytes (at least one), zero-filled. `flags` is kept with the block.
// Returns the handle, or null when memory is short or the fault injector says
// "GlobalAlloc" fails. The caller frees the handle with GlobalFree.
HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);

// Returns the block's address and counts one more lock; null for a null or unknown handle.
void* GlobalLock(HGLOBAL block);

// Drops one lock. Returns the locks still held (0 once the block is unlocked);
// 0 as well for a null or unknown handle.
int GlobalUnlock(HGLOBAL block);

// Frees the block. Returns null on success, or `block` itself when it is not a handle
// from GlobalAlloc (so a double free is refused instead of corrupting the heap).
HGLOBAL GlobalFree(HGLOBAL block);

// The size the block was allocated with; 0 for an unknown handle.
size_t GlobalSize(HGLOBAL block);

// How many blocks are allocated and not freed yet. The block table keeps every block
// reachable, so a leak checker cannot see a lost block; tests compare this count instead.
size_t GlobalBlockCount();

// The library's own allocator: blocks of fixed, shareable global memory. Every owned string,
// text record and OID record that the library hands out comes from here and goes back with
// MyFree.
#pragma once

#include <cstddef>
#include <cstdint>

// Allocates `size` bytes (a 16-bit count). 0 gives null. The block is 8-byte aligned; its
// memory handle is kept in the 8 bytes in front of it. Null when the memory could not be
// allocated or locked (whatever was got is freed again).
void* MyMalloc(uint16_t size);

// Frees a block from MyMalloc. Null is ignored.
void MyFree(void* p);

// MyMalloc for a size computed at run time: null for 0 or for more than a 16-bit count can
// say, instead of silently allocating a truncated size.
void* HeyMallocChecked(size_t size);

/*
 * Each block carries its own global memory handle just in front of the address handed out, so
 * MyFree can unlock and free it from the pointer alone.
 */
#include "core/Memory.h"

#include <cstring>

#include "win/GlobalMemory.h"

namespace {

// The handle in front of the block is pointer-sized; 8 bytes also keep the returned address
// 8-byte aligned.
constexpr size_t kHeader = 8;
static_assert(sizeof(HGLOBAL) <= kHeader);

}  // namespace

void* MyMalloc(uint16_t size) {
  if (size == 0) return nullptr;
  HGLOBAL handle = GlobalAlloc(GMEM_FIXED | GMEM_SHARE, size_t{size} + kHeader);
  if (handle == nullptr) return nullptr;
  auto* base = static_cast<unsigned char*>(GlobalLock(handle));
  if (base == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  std::memcpy(base, &handle, sizeof handle);
  return base + kHeader;
}

void MyFree(void* p) {
  if (p == nullptr) return;
  HGLOBAL handle = nullptr;
  // Works only on the exact address MyMalloc returned; a pointer into the middle of a block would
  // yield a false handle.
  std::memcpy(&handle, static_cast<unsigned char*>(p) - kHeader, sizeof handle);
  GlobalUnlock(handle);
  GlobalFree(handle);
}

void* HeyMallocChecked(size_t size) {
  // Without the upper limit, 65537 would be cut to 1 by the cast.
  if (size == 0 || size > UINT16_MAX) return nullptr;
  return MyMalloc(static_cast<uint16_t>(size));
}

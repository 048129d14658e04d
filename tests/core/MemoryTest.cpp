#include "core/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "TestAccessor.h"
#include "win/GlobalMemory.h"

namespace {

HGLOBAL HandleOf(void* p) {
  HGLOBAL handle = nullptr;
  std::memcpy(&handle, static_cast<unsigned char*>(p) - 8, sizeof handle);
  return handle;
}

TEST(MemoryTest, BlocksCarryTheirHandleInFrontAndStayAligned) {
  for (uint16_t size : {uint16_t{1}, uint16_t{7}, uint16_t{129}, uint16_t{UINT16_MAX}}) {
    void* p = MyMalloc(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    EXPECT_EQ(GlobalSize(HandleOf(p)), size_t{size} + 8);
    std::memset(p, 0x5A, size);  // the whole block is usable (the sanitizer watches the end)
    MyFree(p);
  }
}

TEST(MemoryTest, ZeroSizeNullAndFailures) {
  EXPECT_EQ(MyMalloc(0), nullptr);
  MyFree(nullptr);
  EXPECT_EQ(HeyMallocChecked(0), nullptr);
  // A run-time size beyond the 16-bit count is refused instead of being cut short.
  EXPECT_EQ(HeyMallocChecked(size_t{UINT16_MAX} + 1), nullptr);
  void* largest = HeyMallocChecked(UINT16_MAX);
  EXPECT_NE(largest, nullptr);
  MyFree(largest);

  vesk::test::FailAllocations();
  EXPECT_EQ(MyMalloc(16), nullptr);
  void* after = MyMalloc(16);  // one failure only
  EXPECT_NE(after, nullptr);
  MyFree(after);
  vesk::TheFaults().Clear();
}

}  // namespace

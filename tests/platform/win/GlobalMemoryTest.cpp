#include "win/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/FaultInjector.h"

TEST(GlobalMemory, BlockIsZeroedLockableAndFreedOnce) {
  const size_t blocks = GlobalBlockCount();
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_SHARE, 64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalBlockCount(), blocks + 1);
  EXPECT_EQ(GlobalSize(block), 64u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
  std::memset(bytes, 0xAB, 64);
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(GlobalUnlock(block), 1);
  EXPECT_EQ(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalUnlock(block), 0);  // never goes below zero
  EXPECT_EQ(GlobalFree(block), nullptr);
  // The handle is gone: a second free and a lock are refused, not undefined.
  EXPECT_EQ(GlobalBlockCount(), blocks);
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(GlobalLock(block), nullptr);
}

TEST(GlobalMemory, NullAndForeignHandlesAreRefused) {
  int local = 0;
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalFree(&local), &local);
  EXPECT_EQ(GlobalLock(&local), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);  // a zero-byte block is still a block
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemory, InjectedFailureGivesNull) {
  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 16), nullptr);
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);  // only the next call was told to fail
  EXPECT_NE(block, nullptr);
  GlobalFree(block);
}

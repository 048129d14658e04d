#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/FaultInjector.h"
#include "win/GlobalMemory.h"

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

// Thousands of live blocks, freed out of order and replaced: each keeps its own size and
// locks, and a freed handle stays refused while others come and go.
TEST(GlobalMemory, ManyBlocksKeepTheirOwnRecords) {
  std::vector<HGLOBAL> blocks;
  for (size_t i = 0; i < 5000; ++i) {
    blocks.push_back(GlobalAlloc(GMEM_FIXED, i % 97));
    ASSERT_NE(blocks.back(), nullptr);
  }
  for (size_t i = 0; i < blocks.size(); i += 2) {
    ASSERT_EQ(GlobalFree(blocks[i]), nullptr);
  }
  for (size_t i = 0; i < blocks.size(); i += 2) {
    EXPECT_EQ(GlobalLock(blocks[i]), nullptr) << i;
    blocks[i] = GlobalAlloc(GMEM_FIXED, 3);
    ASSERT_NE(blocks[i], nullptr);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(GlobalSize(blocks[i]), i % 2 == 0 ? 3u : i % 97) << i;
    EXPECT_EQ(GlobalLock(blocks[i]), blocks[i]) << i;
    EXPECT_EQ(GlobalUnlock(blocks[i]), 0) << i;
  }
  for (HGLOBAL block : blocks) EXPECT_EQ(GlobalFree(block), nullptr);
  for (HGLOBAL block : blocks) EXPECT_EQ(GlobalSize(block), 0u);
}

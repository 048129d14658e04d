#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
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
  // All are checked before any is replaced: a new block may take a freed one's address.
  for (size_t i = 0; i < blocks.size(); i += 2) EXPECT_EQ(GlobalLock(blocks[i]), nullptr) << i;
  for (size_t i = 0; i < blocks.size(); i += 2) {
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

TEST(GlobalMemory, SizeOfNullIsZero) { EXPECT_EQ(GlobalSize(nullptr), 0u); }

// Each thread allocates blocks and hands them to the next one, which checks and frees them
// while its own blocks come and go; every second free is refused whichever thread tries it.
TEST(GlobalMemoryThreads, BlocksFreedByOtherThreadsKeepTheirRecords) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 30;
  constexpr size_t kPerRound = 40;
  const size_t before = GlobalBlockCount();
  struct Handoff {
    std::mutex mutex;
    std::vector<std::pair<HGLOBAL, size_t>> blocks;
  };
  std::vector<Handoff> inbox(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        std::vector<std::pair<HGLOBAL, size_t>> made;
        for (size_t i = 0; i < kPerRound; ++i) {
          const size_t bytes = 1 + (i * 7 + static_cast<size_t>(t)) % 61;
          HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes);
          if (block == nullptr) {
            ++failures;
            continue;
          }
          std::memset(GlobalLock(block), t + 1, bytes);
          made.emplace_back(block, bytes);
        }
        {
          Handoff& next = inbox[(t + 1) % kThreads];
          std::lock_guard guard(next.mutex);
          next.blocks.insert(next.blocks.end(), made.begin(), made.end());
        }
        std::vector<std::pair<HGLOBAL, size_t>> received;
        {
          std::lock_guard guard(inbox[t].mutex);
          received.swap(inbox[t].blocks);
        }
        const int from = (t + kThreads - 1) % kThreads + 1;
        for (auto [block, bytes] : received) {
          auto* data = static_cast<unsigned char*>(GlobalLock(block));
          if (data != block || GlobalSize(block) != bytes || data[0] != from ||
              data[bytes - 1] != from || GlobalUnlock(block) != 1 || GlobalUnlock(block) != 0 ||
              GlobalFree(block) != nullptr || GlobalFree(block) != block) {
            ++failures;
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // What is left in the inboxes is freed here, by a thread that allocated none of it.
  for (Handoff& box : inbox) {
    for (auto [block, bytes] : box.blocks) {
      EXPECT_EQ(GlobalSize(block), bytes);
      EXPECT_EQ(GlobalFree(block), nullptr);
    }
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(GlobalBlockCount(), before);
}

// A thread's blocks outlive it; a thread that starts later takes its table over, and both
// threads' blocks stay apart and freeable.
TEST(GlobalMemoryThreads, BlocksOutliveTheirThread) {
  const size_t before = GlobalBlockCount();
  std::vector<HGLOBAL> first;
  std::thread([&] {
    for (size_t i = 0; i < 100; ++i) first.push_back(GlobalAlloc(GMEM_FIXED, i + 1));
  }).join();
  ASSERT_EQ(GlobalBlockCount(), before + first.size());
  for (size_t i = 0; i < first.size(); i += 2) ASSERT_EQ(GlobalFree(first[i]), nullptr);
  std::vector<HGLOBAL> second;
  int refused = 0;
  std::thread([&] {
    for (size_t i = 0; i < 100; ++i) second.push_back(GlobalAlloc(GMEM_FIXED, 200 + i));
    for (size_t i = 1; i < first.size(); i += 2) {
      if (GlobalSize(first[i]) != i + 1 || GlobalFree(first[i]) != nullptr) ++refused;
    }
  }).join();
  EXPECT_EQ(refused, 0);
  for (size_t i = 0; i < second.size(); ++i) {
    EXPECT_EQ(GlobalSize(second[i]), 200 + i);
    EXPECT_EQ(GlobalFree(second[i]), nullptr);
  }
  EXPECT_EQ(GlobalBlockCount(), before);
}

/*
 * Checks that a call log keeps names and arguments in the order they were recorded, answers
 * queries by exact name or by prefix, and can be paused and emptied. A second test records from
 * four threads at once, then walks the log with one counter per thread to show that no thread's
 * calls were lost or reordered. The last test pins that the process-wide accessor yields the same
 * object on repeated calls.
 */
#include "runtime/CallLog.h"

#include <gtest/gtest.h>

#include <thread>

namespace vesk {
namespace {

TEST(CallLogTest, KeepsCallsInOrderWithTheirArguments) {
  CallLog log;
  log.Record("CvDPPrtGetAttributeSet", "P1 oids=6");
  log.Record("CvDSReadObject", "CN=P1.O=Acme");
  log.Record("CvDPPrtGetAttributeSet", "P2 oids=8");
  log.Record("CvDPLibFree");

  EXPECT_EQ(log.Names(), (std::vector<std::string>{"CvDPPrtGetAttributeSet", "CvDSReadObject",
                                                   "CvDPPrtGetAttributeSet", "CvDPLibFree"}));
  EXPECT_EQ(log.NamesStartingWith("CvDP"),
            (std::vector<std::string>{"CvDPPrtGetAttributeSet", "CvDPPrtGetAttributeSet",
                                      "CvDPLibFree"}));
  EXPECT_EQ(log.Count("CvDPPrtGetAttributeSet"), 2u);
  EXPECT_EQ(log.Count("CvDPPrt"), 0u);  // exact names only
  EXPECT_EQ(log.Entries()[2], (CallEntry{"CvDPPrtGetAttributeSet", "P2 oids=8"}));

  // While the log is disabled, Record drops the call, so the size stays at the four entries made
  // above.
  log.SetEnabled(false);
  log.Record("Ignored");
  log.SetEnabled(true);
  EXPECT_EQ(log.Size(), 4u);
  log.Clear();
  EXPECT_TRUE(log.Entries().empty());
}

TEST(CallLogTest, RecordsFromSeveralThreadsLoseNothing) {
  CallLog log;
  constexpr int kThreads = 4;
  constexpr int kCalls = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kCalls; ++i) log.Record("T" + std::to_string(t), std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(log.Size(), static_cast<size_t>(kThreads * kCalls));
  // Each thread's own calls stay in the order it made them.
  std::vector<int> next(kThreads, 0);
  for (const CallEntry& e : log.Entries()) {
    // The name is 'T' plus the thread number, so reading one digit works only while kThreads is at
    // most 10.
    int t = e.name[1] - '0';
    EXPECT_EQ(e.args, std::to_string(next[t]++));
  }
}

TEST(CallLogTest, TheProcessHasOneLog) { EXPECT_EQ(&TheCallLog(), &TheCallLog()); }

}  // namespace
}  // namespace vesk

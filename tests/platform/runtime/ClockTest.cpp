#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace vesk {
namespace {

TEST(VirtualClockTest, MovesOnlyWhenToldAndTellsObserversInOrder) {
  VirtualClock clock(100);
  std::vector<std::string> seen;
  clock.AddObserver([&](uint64_t now) { seen.push_back("a" + std::to_string(now)); });
  clock.AddObserver([&](uint64_t now) { seen.push_back("b" + std::to_string(now)); });

  EXPECT_EQ(clock.NowMs(), 100u);
  clock.Advance(50);
  clock.Set(20);  // back in time is allowed
  EXPECT_EQ(clock.NowMs(), 20u);
  EXPECT_EQ(seen, (std::vector<std::string>{"a150", "b150", "a20", "b20"}));
}

TEST(VirtualClockTest, WallClockFollowsMilliseconds) {
  VirtualClock clock(0, 1000);
  clock.Advance(2999);
  EXPECT_EQ(clock.NowSeconds(), 1002u);
  clock.SetWallBaseSeconds(50);
  EXPECT_EQ(clock.NowSeconds(), 52u);
}

TEST(VirtualClockTest, ObserverRemovedDuringAMoveIsNotCalledAfterwards) {
  VirtualClock clock;
  int firstCalls = 0;
  int secondCalls = 0;
  Clock::ObserverId second = 0;
  // The first observer removes the second (as a timer that kills another timer would) and
  // adds a third, which must wait for the next move.
  int thirdCalls = 0;
  clock.AddObserver([&](uint64_t) {
    ++firstCalls;
    clock.RemoveObserver(second);
    if (firstCalls == 1) clock.AddObserver([&](uint64_t) { ++thirdCalls; });
  });
  second = clock.AddObserver([&](uint64_t) { ++secondCalls; });

  clock.Advance(1);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(thirdCalls, 0);
  clock.Advance(1);
  EXPECT_EQ(firstCalls, 2);
  EXPECT_EQ(thirdCalls, 1);
  EXPECT_EQ(clock.ObserverCount(), 2u);
  clock.RemoveObserver(12345);  // unknown ids are ignored
  EXPECT_EQ(clock.ObserverCount(), 2u);
}

TEST(PlatformClockTest, InstallsAVirtualClockAndPutsTheRealOneBack) {
  auto virtualClock = std::make_shared<VirtualClock>(5000);
  SetPlatformClock(virtualClock);
  virtualClock->Advance(10);
  EXPECT_EQ(NowMs(), 5010u);
  EXPECT_EQ(&PlatformClock(), virtualClock.get());

  SetPlatformClock(nullptr);
  EXPECT_NE(dynamic_cast<RealClock*>(&PlatformClock()), nullptr);
  // time() reads the coarse real-time clock, which may trail the precise one by a tick, so
  // allow one second either side of the bracket.
  auto before = static_cast<uint32_t>(std::time(nullptr));
  uint32_t wall = NowSeconds();
  auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_LE(before, wall + 1);
  EXPECT_LE(wall, after + 1);
  uint64_t a = NowMs();
  EXPECT_GE(NowMs(), a);
}

}  // namespace
}  // namespace vesk

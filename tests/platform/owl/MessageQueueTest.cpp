// The thread's message queue: posting and sending, messages to windows that are gone,
// posting from other threads, window timers on the virtual clock, and the modal loop's
// watchdog.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "owl/MessageQueue.h"
#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "runtime/Clock.h"

namespace {

constexpr UINT kMsg = WM_USER + 1;

class TCounter : public TWindow {
 public:
  TCounter() : TWindow(nullptr, "counter") {}
  std::vector<std::pair<UINT, WPARAM>> got;
  std::vector<std::thread::id> handledOn;  // the thread each message was handled on
  LRESULT EvMsg(WPARAM p1, LPARAM) {
    got.emplace_back(kMsg, p1);
    handledOn.push_back(std::this_thread::get_id());
    return static_cast<LRESULT>(p1 * 2);
  }
  void EvTimer(UINT id) { got.emplace_back(WM_TIMER, id); }
  LRESULT EvQuit(WPARAM code, LPARAM) {
    PostQuitMessage(static_cast<int>(code));
    return 0;
  }
  DECLARE_RESPONSE_TABLE(TCounter);
};
DEFINE_RESPONSE_TABLE1(TCounter, TWindow)
  EV_MESSAGE(kMsg, EvMsg),
  EV_MESSAGE(kMsg + 1, EvQuit),
  EV_WM_TIMER,
END_RESPONSE_TABLE;

class MessageQueueTest : public ::testing::Test {
 protected:
  MessageQueueTest() : clock_(std::make_shared<vesk::VirtualClock>()) { vesk::SetPlatformClock(clock_); }
  ~MessageQueueTest() override {
    owl::PumpWaitingMessages();
    vesk::SetPlatformClock(nullptr);
  }
  std::shared_ptr<vesk::VirtualClock> clock_;
};

TEST_F(MessageQueueTest, SendIsImmediatePostWaitsForThePumpInOrder) {
  TCounter w;
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(w.SendMessage(kMsg, 21), 42);
  ASSERT_EQ(w.got.size(), 1u);
  EXPECT_TRUE(w.PostMessage(kMsg, 1));
  EXPECT_TRUE(PostMessage(w.GetHandle(), kMsg, 2, 0));
  EXPECT_EQ(w.got.size(), 1u);  // nothing before the pump
  EXPECT_EQ(owl::PumpWaitingMessages(), 2);
  EXPECT_EQ(w.got, (std::vector<std::pair<UINT, WPARAM>>{{kMsg, 21}, {kMsg, 1}, {kMsg, 2}}));
}

TEST_F(MessageQueueTest, HostLoopRunsUntilQuitAndReturnsItsCode) {
  TCounter w;
  ASSERT_TRUE(w.Create());
  w.PostMessage(kMsg, 1);
  w.PostMessage(kMsg + 1, 3);
  w.PostMessage(kMsg, 2);  // posted before the quit is asked for: still delivered
  EXPECT_EQ(owl::RunMessageLoop(), 3);
  EXPECT_EQ(w.got, (std::vector<std::pair<UINT, WPARAM>>{{kMsg, 1}, {kMsg, 2}}));
  EXPECT_FALSE(owl::TMessageQueue::Current().QuitPosted());
}

TEST_F(MessageQueueTest, MessageToADestroyedWindowIsDropped) {
  auto* w = new TCounter;
  ASSERT_TRUE(w->Create());
  HWND h = w->GetHandle();
  ASSERT_TRUE(w->PostMessage(kMsg, 1));  // queued while it lives
  delete w;                               // gone before the pump
  EXPECT_EQ(owl::PumpWaitingMessages(), 0);
  EXPECT_FALSE(PostMessage(h, kMsg, 2, 0));  // refused at once now
  EXPECT_EQ(SendMessage(h, kMsg, 3, 0), 0);
}

// Selected by the thread-sanitizer run: posts from several threads while the owner pumps.
TEST(PostFromThreadTest, PostsFromOtherThreadsArriveOnTheOwnersThreadInOrderPerThread) {
  TCounter w;
  ASSERT_TRUE(w.Create());
  HWND h = w.GetHandle();
  const int kThreads = 4, kEach = 500;
  std::atomic<int> started{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      ++started;
      for (int i = 0; i < kEach; ++i) PostMessage(h, kMsg, static_cast<WPARAM>(t * 10000 + i), 0);
    });
  }
  owl::TMessageQueue& q = owl::TMessageQueue::Current();
  const std::thread::id owner = std::this_thread::get_id();
  size_t expected = static_cast<size_t>(kThreads * kEach);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (w.got.size() < expected && std::chrono::steady_clock::now() < deadline) {
    MSG m;
    if (q.Wait(m, 100)) q.Dispatch(m);
  }
  for (auto& p : posters) p.join();
  owl::PumpWaitingMessages();
  ASSERT_EQ(w.got.size(), expected);
  // The handler itself ran on the owner's thread, never on a poster's.
  for (const std::thread::id& handled : w.handledOn) ASSERT_EQ(handled, owner);
  std::vector<int> next(kThreads, 0);
  for (const auto& [msg, v] : w.got) {
    int t = static_cast<int>(v / 10000), i = static_cast<int>(v % 10000);
    EXPECT_EQ(i, next[static_cast<size_t>(t)]) << "thread " << t << " out of order";
    next[static_cast<size_t>(t)] = i + 1;
  }
}

TEST(PostFromThreadTest, PostToAWindowDestroyedMeanwhileIsDroppedWithoutHarm) {
  auto* w = new TCounter;
  ASSERT_TRUE(w->Create());
  HWND h = w->GetHandle();
  std::atomic<bool> stop{false};
  // Bounded: a poster that outruns the pumps would make each pump's batch larger than the
  // last, and a loaded machine would never get through fifty of them.
  std::thread poster([&] {
    for (int posted = 0; !stop && posted < 100000; ++posted) PostMessage(h, kMsg, 1, 0);
  });
  for (int i = 0; i < 50; ++i) owl::PumpWaitingMessages();
  delete w;
  for (int i = 0; i < 50; ++i) owl::PumpWaitingMessages();
  stop = true;
  poster.join();
  EXPECT_EQ(owl::PumpWaitingMessages(), 0);
}

TEST_F(MessageQueueTest, TimersFireThroughTheQueueWhenTheVirtualClockMoves) {
  TCounter w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(w.SetTimer(7, 100));
  ASSERT_TRUE(w.SetTimer(8, 250));
  clock_->Advance(99);
  EXPECT_EQ(owl::PumpWaitingMessages(), 0);
  clock_->Advance(1);
  owl::PumpWaitingMessages();
  EXPECT_EQ(w.got, (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 7}}));
  // A late timer fires once, not once per period missed.
  w.got.clear();
  clock_->Advance(500);
  owl::PumpWaitingMessages();
  EXPECT_EQ(w.got, (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 7}, {WM_TIMER, 8}}));
  w.got.clear();
  EXPECT_TRUE(w.KillTimer(7));
  EXPECT_FALSE(w.KillTimer(7));
  clock_->Advance(1000);
  owl::PumpWaitingMessages();
  EXPECT_EQ(w.got, (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 8}}));
  // The window's timers go with it.
  w.Destroy();
  EXPECT_EQ(owl::TMessageQueue::Current().TimerCount(), 0u);
}

TEST_F(MessageQueueTest, ModalLoopThatNobodyAnswersFailsLoudly) {
  TCounter w;
  ASSERT_TRUE(w.Create());
  owl::TMessageQueue& q = owl::TMessageQueue::Current();
  int64_t saved = q.GetWatchdogMs();
  q.SetWatchdogMs(50);
  bool ended = false;
  EXPECT_THROW(q.RunModal([&] { return ended; }, &w, "test loop"), owl::TModalHang);
  // A posted message that ends the loop is enough.
  w.PostMessage(kMsg, 5);
  q.RunModal([&] { return !w.got.empty(); }, &w, "test loop");
  EXPECT_EQ(w.got.size(), 1u);
  // So is a timer that comes due when the script moves the clock from an idle hook.
  ASSERT_TRUE(w.SetTimer(1, 30));
  int hook = q.AddIdleHook([&](TWindow*) {
    clock_->Advance(30);
    return true;
  });
  q.RunModal([&] { return w.got.size() == 2; }, &w, "timer loop");
  q.RemoveIdleHook(hook);
  EXPECT_EQ(w.got.back(), (std::pair<UINT, WPARAM>{WM_TIMER, 1}));
  q.SetWatchdogMs(saved);
}

}  // namespace

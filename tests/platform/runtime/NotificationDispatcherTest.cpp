/*
 * Checks when and on which thread posted callbacks run. In synchronous mode Post runs the callback
 * before it returns; otherwise a worker thread runs callbacks in posting order, and Drain, a
 * switch to synchronous mode or destruction waits for what is queued. The tests share plain
 * variables with the worker and read them only after such a wait, which puts the worker's writes
 * before the reads.
 */
#include "runtime/NotificationDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace vesk {
namespace {

// Runs `step` on another thread and fails the test, instead of hanging, when it does not
// finish in time.
void WithinDeadline(const std::function<void()>& step) {
  auto done = std::async(std::launch::async, step);
  ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the dispatcher hung";
  // Rethrows here anything that `step` threw on the other thread.
  done.get();
}

TEST(NotificationDispatcherTest, SynchronousDeliveryRunsOnTheCallersThread) {
  NotificationDispatcher dispatcher;
  dispatcher.SetSynchronous(true);
  std::thread::id ranOn;
  dispatcher.Post([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(NotificationDispatcherTest, ThreadedDeliveryKeepsOrderOnAnotherThread) {
  NotificationDispatcher dispatcher;
  std::vector<int> seen;  // written by the worker only, read after Drain
  std::thread::id ranOn;
  for (int i = 0; i < 100; ++i) {
    dispatcher.Post([&, i] {
      seen.push_back(i);
      ranOn = std::this_thread::get_id();
    });
  }
  WithinDeadline([&] { dispatcher.Drain(); });
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(NotificationDispatcherTest, DrainInsideACallbackAndPostFromACallbackDoNotHang) {
  NotificationDispatcher dispatcher;
  std::vector<int> seen;
  dispatcher.Post([&] {
    // This runs on the worker itself, where waiting for all work to finish would mean waiting for
    // this very callback.
    dispatcher.Drain();
    // Queued behind the running callback, so 2 lands after 1 although it is posted first. The
    // outer Drain must also wait for callbacks posted while it waits.
    dispatcher.Post([&] { seen.push_back(2); });
    seen.push_back(1);
  });
  WithinDeadline([&] { dispatcher.Drain(); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(NotificationDispatcherTest, SwitchingToSynchronousDeliversWhatWasQueuedFirst) {
  NotificationDispatcher dispatcher;
  std::vector<int> seen;
  std::promise<void> release;
  // A shared_future can be copied into the callback's capture, which a plain future cannot.
  std::shared_future<void> gate = release.get_future().share();
  dispatcher.Post([&, gate] {
    gate.wait();
    seen.push_back(1);
  });
  dispatcher.Post([&] { seen.push_back(2); });
  // Switch while the first callback is still held, then let it go.
  auto switched = std::async(std::launch::async, [&] { dispatcher.SetSynchronous(true); });
  // The timeout shows that the switch waits for the held callback. If it returned at once, 3 could
  // run ahead of 1 and 2.
  EXPECT_EQ(switched.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  release.set_value();
  ASSERT_EQ(switched.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  dispatcher.Post([&] { seen.push_back(3); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(NotificationDispatcherTest, DestructionDeliversQueuedCallbacksAndFreesTheirCaptures) {
  auto delivered = std::make_shared<int>(0);
  WithinDeadline([&] {
    // Nothing drains explicitly: the dispatcher goes out of scope right after the loop, with
    // callbacks possibly still queued.
    NotificationDispatcher dispatcher;
    for (int i = 0; i < 10; ++i) dispatcher.Post([delivered] { ++*delivered; });
  });
  EXPECT_EQ(*delivered, 10);
  EXPECT_EQ(delivered.use_count(), 1) << "a callback's captures outlived the dispatcher";
}

}  // namespace
}  // namespace vesk

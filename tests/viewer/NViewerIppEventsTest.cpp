// The print server's event thread under load: jobs printed and cancelled with lp while job
// viewers read their lists again and are torn down, the events arriving all the while. Run
// under ThreadSanitizer too (scripts/test.sh); at the end the last viewer shows what lpstat
// shows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ViewerFixture.h"
#include "owl/MessageQueue.h"
#include "printsvc/CvDPIpp.h"
#include "runtime/NotificationDispatcher.h"
#include "support/PrivateCupsServer.h"

namespace vesk::test {
namespace {

class NViewerIppEventsTest : public ViewerTest {
 protected:
  NViewerIppEventsTest()
      : ViewerTest(WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                       .LoggedIn("alice").Build()) {}

  void SetUp() override {
    if (!server_.Up()) GTEST_SKIP() << "no print server of our own: " << server_.Why();
    ASSERT_TRUE(server_.AddQueue("front"));
    server_.Run({"cupsdisable", "front"});  // jobs stay queued until cancelled
    ASSERT_EQ(CvDPIppUseServer(server_.Uri().c_str(), 3000), 0u) << CvDPIppLastMessage();
    TheNotificationDispatcher().SetSynchronous(false);
  }
  void TearDown() override {
    CvDPIppUseWorld();
    TheNotificationDispatcher().SetSynchronous(true);
  }

  void Pump() {
    TheNotificationDispatcher().Drain();
    owl::PumpWaitingMessages();
  }
  std::set<std::string> QueuedIds() {
    std::set<std::string> ids;
    std::istringstream lines(server_.Run({"lpstat", "-o", "front"}));
    std::string request;
    while (lines >> request) {
      if (request.rfind("front-", 0) == 0) ids.insert(request.substr(6));
      std::string rest;
      std::getline(lines, rest);
    }
    return ids;
  }
  std::set<std::string> ShownIds(NViewer& v) {
    std::set<std::string> ids;
    for (int row = 0; row < v.GetCount(); ++row) {
      unsigned long id = 0;
      if (v.GetJobID(&id, row) == kNVOk) ids.insert(std::to_string(id));
    }
    return ids;
  }

  PrivateCupsServer server_;
};

TEST_F(NViewerIppEventsTest, EventsArrivingWhileViewersRelistAndGoLeaveTheLastOneCurrent) {
  const std::string file = server_.WriteFile("doc.txt", "a page\n");
  std::atomic<bool> stop{false};
  std::atomic<int> printed{0};
  // Jobs come and go on the server the whole time: each printed, every other one cancelled.
  std::thread load([&] {
    while (!stop) {
      const unsigned id = server_.SubmitWithLp("front", file);
      if (id != 0 && ++printed % 2 == 0) server_.Run({"cancel", "front-" + std::to_string(id)});
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int viewersMade = 0;
  while (std::chrono::steady_clock::now() < until) {
    NViewer& v = Make(NVJobs, InstalledRef("front"));
    ++viewersMade;
    for (int i = 0; i < 5; ++i) {
      v.Refresh(1);
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Destroy(v);  // with events still on their way to it
    Pump();
  }
  stop = true;
  load.join();
  ASSERT_GT(printed.load(), 4) << "the server was under load";
  EXPECT_GT(viewersMade, 3);

  // Quiet again: the last viewer, kept up to date by the events alone, shows the queue.
  NViewer& last = Make(NVJobs, InstalledRef("front"));
  last.Refresh(1);
  const std::set<std::string> queued = QueuedIds();
  server_.SubmitWithLp("front", file);  // an event after the listing
  const std::set<std::string> expected = QueuedIds();
  ASSERT_EQ(expected.size(), queued.size() + 1);
  PumpUntil([&] { return ShownIds(last) == expected; }, std::chrono::seconds(2));
  EXPECT_EQ(ShownIds(last), expected);
}

}  // namespace
}  // namespace vesk::test

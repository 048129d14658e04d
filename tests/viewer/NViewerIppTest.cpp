// The viewer on a real print server: a private scheduler's queues listed as installed
// printers, a job printed with lp shown in a job viewer, and the viewer's operations seen
// by lpstat.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ViewerFixture.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPJob.h"
#include "viewer/NMoveCopyDialog.h"
#include "runtime/NotificationDispatcher.h"
#include "support/PrivateCupsServer.h"

namespace vesk::test {
namespace {

class NViewerIppTest : public ViewerTest {
 protected:
  NViewerIppTest()
      : ViewerTest(WorldBuilder().Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales")
                       .LoggedIn("alice").Build()) {}

  void SetUp() override {
    if (!server_.Up()) GTEST_SKIP() << "no print server of our own: " << server_.Why();
    for (const char* q : {"front", "back"}) {
      ASSERT_TRUE(server_.AddQueue(q));
      server_.Run({"cupsdisable", q});  // jobs stay queued
    }
    server_.Run({"cupsenable", "back"});
    server_.Run({"cupsreject", "back"});
    ASSERT_EQ(CvDPIppUseServer(server_.Uri().c_str(), 3000), 0u) << CvDPIppLastMessage();
  }
  void TearDown() override {
    CvDPIppUseWorld();
    TheNotificationDispatcher().SetSynchronous(true);
  }

  // Pumps the viewer's queue until `done` holds; false when it does not within `limit`.
  template <typename Done>
  bool PumpUntil(Done done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      TheNotificationDispatcher().Drain();
      owl::PumpWaitingMessages();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  CvDPRef_T Queue(const char* name) {
    std::u16string n(name, name + std::char_traits<char>::length(name));
    CvDPText text{static_cast<uint32_t>((n.size() + 1) * 2), n.data()};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnRegName(accessor_, &text, &ref), 0);
    printers_.push_back(ref);
    return ref;
  }
  uint32_t Print(const char* title, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"-t", title});
    return server_.SubmitWithLp("front", server_.WriteFile("doc.txt", "some text\n"), options);
  }
  std::string Lpstat(const std::vector<std::string>& args) { return server_.Run(args); }

  PrivateCupsServer server_;
};

TEST_F(NViewerIppTest, TheServersQueuesAreTheInstalledPrintersWithTheirStates) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  std::vector<std::string> labels = Column(v, 1);
  std::sort(labels.begin(), labels.end());
  ASSERT_EQ(labels, (std::vector<std::string>{"back", "front"}));
  // front is stopped (paused), back refuses jobs (disabled): their status texts differ.
  const int front = Cell(v, 0, 1) == "front" ? 0 : 1;
  EXPECT_FALSE(Cell(v, front, 2).empty());
  EXPECT_NE(Cell(v, front, 2), Cell(v, 1 - front, 2));
  std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
  EXPECT_TRUE(owl::RenderToPng(v, std::string(VESK_TEST_RENDER_DIR) + "/ipp-printers.png"));
}

TEST_F(NViewerIppTest, AJobPrintedWithLpIsListedAndTheViewersOperationsReachTheServer) {
  const uint32_t first = Print("report.txt");
  NViewer& v = Make(NVJobs, Queue("front"));
  v.Refresh(1);
  ASSERT_EQ(Column(v, 1), (std::vector<std::string>{"report.txt"}));

  const uint32_t second = Print("letter.txt");
  v.Refresh(1);
  ASSERT_EQ(Column(v, 1), (std::vector<std::string>{"report.txt", "letter.txt"}));
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_NE(Lpstat({"lpstat", "-o", "front"}).find(" " + Cell(v, 1, 3) + " "), std::string::npos);

  v.GetTable()->SelectRow(1);
  ASSERT_EQ(v.PauseJob(1), kNVOk);
  v.Refresh(1);
  v.GetTable()->SelectRow(1);
  EXPECT_EQ(v.IsSelectedPaused(), 1);
  EXPECT_NE(Lpstat({"lpstat", "-l", "-o", "front"}).find("job-hold-until-specified"),
            std::string::npos);
  ASSERT_EQ(v.ResumeJob(1), kNVOk);
  EXPECT_EQ(Lpstat({"lpstat", "-l", "-o", "front"}).find("job-hold-until-specified"),
            std::string::npos);

  std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
  EXPECT_TRUE(owl::RenderToPng(v, std::string(VESK_TEST_RENDER_DIR) + "/ipp-jobs.png"));

  ASSERT_EQ(v.CancelJob(0, 0), kNVOk);
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"letter.txt"}));
  const std::string left = Lpstat({"lpstat", "-o", "front"});
  EXPECT_EQ(left.find("front-" + std::to_string(first) + " "), std::string::npos);
  EXPECT_NE(left.find("front-" + std::to_string(second) + " "), std::string::npos);

  EXPECT_EQ(v.PromoteJob(0), kNVRefused);  // no peer on the server
}

TEST_F(NViewerIppTest, TheServersEventsKeepARunningViewerCurrent) {
  TheNotificationDispatcher().SetSynchronous(false);
  NViewer& jobs = Make(NVJobs, Queue("front"));
  jobs.Refresh(1);
  NViewer& printers = Make(NVInstalled);
  printers.Refresh(1);
  ASSERT_EQ(jobs.GetCount(), 0);

  const uint32_t id = Print("arrives.txt");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(PumpUntil([&] { return jobs.GetCount() == 1; }, std::chrono::seconds(1)))
      << "a job printed with lp shows within a second";
  EXPECT_EQ(Column(jobs, 1), (std::vector<std::string>{"arrives.txt"}));

  server_.Run({"cancel", "front-" + std::to_string(id)});
  EXPECT_TRUE(PumpUntil([&] { return jobs.GetCount() == 0; }, std::chrono::seconds(1)));

  // A printer's state event changes its row's state (its status text is read at a refresh).
  const int row = Cell(printers, 0, 1) == "front" ? 0 : 1;
  ItemInfo* item = printers.GetItemInfoPtr(row);
  ASSERT_NE(item, nullptr);
  const int before = item->printer.state;
  server_.Run({"cupsenable", "front"});
  EXPECT_TRUE(PumpUntil([&] { return item->printer.state != before; }, std::chrono::seconds(1)));
  EXPECT_EQ(item->printer.state, 1);
}

// The server's reason for a refusal is in the viewer's message: a move to a queue the
// server deleted while the dialog was open.
TEST_F(NViewerIppTest, AMoveTheServerRefusesShowsTheServersWordsInTheDialogsMessage) {
  const uint32_t id = Print("report.txt");
  CvDPRef_T front = Queue("front");
  NViewer& v = Make(NVJobs, front);
  v.Refresh(1);
  CvDPRef_T job = nullptr;
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, front, id, &job), 0);
  char name[] = "report.txt";
  char source[] = "front";
  NMoveCopyDialog dialog(accessor_, nullptr, job, front, name, source, 0);
  ui().OnDialog(NMoveCopyDialog::kMoveTemplate, [&](owl::UiDriver& d, TDialog& dlg) {
    NViewer& list = *dynamic_cast<NMoveCopyDialog&>(dlg).GetInstalledList();
    int back = -1;
    for (int r = 0; r < list.GetCount(); ++r) {
      char label[64] = {};
      list.GetName(label, sizeof label, r);
      if (std::string(label) == "back") back = r;
    }
    ASSERT_GE(back, 0);
    const TRect cell = list.GetTable()->GetCellRect(back, 1);
    ASSERT_TRUE(d.Click(*list.GetTable(), TPoint(cell.left + 5, (cell.top + cell.bottom) / 2)));
    d.Pump();
    server_.Run({"lpadmin", "-x", "back"});
    ui().AnswerMessageBox(IDOK, "(server: The printer or class does not exist.)");
    d.Click(IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  EXPECT_NE(Lpstat({"lpstat", "-o", "front"}).find("front-" + std::to_string(id) + " "),
            std::string::npos);
  CvDPJobReleaseRef(accessor_, &job);
}

TEST_F(NViewerIppTest, AServerThatGoesAwayFailsTheListing) {
  Print("report.txt");
  NViewer& v = Make(NVJobs, Queue("front"));
  v.Refresh(1);
  ASSERT_EQ(v.GetCount(), 1);
  server_.Stop();
  CvDPRef_T front = Queue("front");
  auto none = [](AccessorRef_T, void*, uint32_t, uint32_t, void*) -> int32_t { return 0; };
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtListJobs(accessor_, front, 0, nullptr, none, nullptr)),
            kCvDPErrNoConnection);
}

}  // namespace
}  // namespace vesk::test

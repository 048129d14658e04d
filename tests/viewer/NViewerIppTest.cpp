// The viewer on a real print server, in what only a server has: its queues' states as the
// installed printers' rows, its user names as job owners, and a server that goes away. The
// behaviour the world shares runs on both in NViewerQueuesTest.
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

  // A job of the server as its row shows it: the owner is the server's user, as lpstat says.
  ASSERT_NE(Print("report.txt"), 0u);
  NViewer& jobs = Make(NVJobs, InstalledRef("front"));
  jobs.Refresh(1);
  ASSERT_EQ(Column(jobs, 1), (std::vector<std::string>{"report.txt"}));
  EXPECT_NE(Lpstat({"lpstat", "-o", "front"}).find(" " + Cell(jobs, 0, 3) + " "), std::string::npos);
  EXPECT_TRUE(owl::RenderToPng(jobs, std::string(VESK_TEST_RENDER_DIR) + "/ipp-jobs.png"));
}

// The server's reason for a refusal is in the viewer's message: a move to a queue the
// server deleted while the dialog was open.
TEST_F(NViewerIppTest, AMoveTheServerRefusesShowsTheServersWordsInTheDialogsMessage) {
  const uint32_t id = Print("report.txt");
  CvDPRef_T front = InstalledRef("front");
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
  NViewer& v = Make(NVJobs, InstalledRef("front"));
  v.Refresh(1);
  ASSERT_EQ(v.GetCount(), 1);
  server_.Stop();
  CvDPRef_T front = InstalledRef("front");
  auto none = [](AccessorRef_T, void*, uint32_t, uint32_t, void*) -> int32_t { return 0; };
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtListJobs(accessor_, front, 0, nullptr, none, nullptr)),
            kCvDPErrNoConnection);
}

}  // namespace
}  // namespace vesk::test

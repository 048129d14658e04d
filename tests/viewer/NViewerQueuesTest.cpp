// The viewer's tests that a print server can carry, run once on the world's queues and once
// on a private print server's (the parameter): the listing in queue order, the filters for
// finished jobs, the job operations as the queue's own peer sees them, a printer paused
// from its row, and rows kept current by events from outside. What a server has no peer
// for is a row of its own in the tables below, with the reason.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ViewerFixture.h"
#include "ViewerQueues.h"
#include "owl/MessageQueue.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPsm.h"
#include "runtime/NotificationDispatcher.h"

namespace vesk::test {
namespace {

// Made before the viewer fixture, which starts from the queues' world.
struct QueuesFirst {
  explicit QueuesFirst(QueuesOn on) : queues(ViewerQueues::On(on)) {}
  std::unique_ptr<ViewerQueues> queues;
};

// The order of the bases matters. C++ constructs them as listed here, so with ViewerTest first the
// constructor would call StartingWorld through a queues pointer not yet set. Destruction runs the
// other way round, so queues outlives the viewer fixture.
class NViewerQueuesTest : public QueuesFirst,
                          public ViewerTest,
                          public ::testing::WithParamInterface<QueuesOn> {
 protected:
  NViewerQueuesTest() : QueuesFirst(GetParam()), ViewerTest(queues->StartingWorld()) {}
  // Queues that cannot start skip the test with their reason instead of failing it. The body is
  // then not run but TearDown still is, so TearDown must not rely on a finished start.
  void SetUp() override {
    std::string why;
    if (!queues->Start(&why)) GTEST_SKIP() << why;
  }
  // Two tests turn synchronous delivery off and do not turn it back on. Doing it here covers a
  // body that an ASSERT leaves early, so the next test in the process starts from the same state.
  void TearDown() override {
    CvDPIppUseWorld();
    TheNotificationDispatcher().SetSynchronous(true);
  }

  bool OnServer() const { return GetParam() == QueuesOn::kServer; }
  // The filter has to be set before Refresh, because the listing is made with the filter in force
  // at that moment.
  NViewer& Jobs(const char* queue = "front", uint32_t filter = kJobFilterAll) {
    NViewer& v = Make(NVJobs, InstalledRef(queue));
    v.SetJobFilter(filter);
    v.Refresh(1);
    return v;
  }
  std::vector<uint32_t> Ids(NViewer& v) {
    std::vector<uint32_t> ids;
    for (int row = 0; row < v.GetCount(); ++row) {
      unsigned long id = 0;
      EXPECT_EQ(v.GetJobID(&id, row), kNVOk);
      ids.push_back(static_cast<uint32_t>(id));
    }
    return ids;
  }
  // Returns the ids in the order printed, so ids[0] is a.doc and ids[2] is c.doc. The check wants
  // exactly these three in the queue, so call it only while front is empty.
  std::vector<uint32_t> PrintThree() {
    std::vector<uint32_t> ids;
    for (const char* title : {"a.doc", "b.doc", "c.doc"}) ids.push_back(queues->Print("front", title));
    EXPECT_EQ(queues->Waiting("front"), ids);
    return ids;
  }
  // A missing name is recorded as a failure and answered with row 0, so the caller goes on with an
  // index rather than with -1.
  int RowOf(NViewer& printers, const std::string& name) {
    for (int row = 0; row < printers.GetCount(); ++row) {
      if (Cell(printers, row, 1) == name) return row;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
};

TEST_P(NViewerQueuesTest, TheListingShowsTheQueueInItsOrderWithPositionsNamesOwnersAndSizes) {
  const std::vector<uint32_t> ids = PrintThree();
  NViewer& v = Jobs();
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"a.doc", "b.doc", "c.doc"}));
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Ids(v), ids);
  for (int row = 0; row < 3; ++row) {
    EXPECT_FALSE(Cell(v, row, 3).empty()) << "owner of row " << row;
    EXPECT_NE(Cell(v, row, 2), Cell(v, row, 3)) << "a state text of its own";
  }
  // Jobs printed to front must not turn up in a viewer of another queue.
  NViewer& other = Jobs("back");
  EXPECT_EQ(other.GetCount(), 0);
}

TEST_P(NViewerQueuesTest, FinishedJobsAreListedOnlyWithTheFiltersThatAskForThem) {
  // The owner filters (2 and 8) stay with the world (NViewerJobsTest): a server's job
  // owners are its own user names, which the directory's current user never equals.
  const std::vector<uint32_t> ids = PrintThree();
  // The middle job becomes the finished one, so a.doc and c.doc stay waiting on either side of
  // b.doc.
  queues->CancelOutside("front", ids[1]);
  struct Case {
    uint32_t filter;
    bool listsFinished;
  };
  for (const Case c : {Case{kJobFilterAll, false}, Case{kJobFilterAllFlagged, true}, Case{77, false}}) {
    NViewer& v = Jobs("front", c.filter);
    std::vector<std::string> names = Column(v, 1);
    // Sorting leaves the test to say which jobs are listed, not where a finished job stands among
    // the waiting ones.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.listsFinished ? (std::vector<std::string>{"a.doc", "b.doc", "c.doc"})
                                     : (std::vector<std::string>{"a.doc", "c.doc"}))
        << "filter " << c.filter;
    Destroy(v);
  }
}

TEST_P(NViewerQueuesTest, JobOperationsReachTheQueueAndItsPeerSeesThem) {
  const std::vector<uint32_t> ids = PrintThree();
  NViewer& v = Jobs();
  ASSERT_EQ(v.PauseJob(1), kNVOk);
  EXPECT_TRUE(queues->Held("front", ids[1]));
  v.Refresh(1);
  // IsSelectedPaused asks about the selected row, so the paused job's row is selected after the
  // relist.
  v.GetTable()->SelectRow(1);
  EXPECT_EQ(v.IsSelectedPaused(), 1);
  ASSERT_EQ(v.ResumeJob(1), kNVOk);
  EXPECT_FALSE(queues->Held("front", ids[1]));

  // With c.doc selected in row 2 and a.doc cancelled in row 0, the rows below move up: c.doc lands
  // in row 1, the positions are counted again from 1, and the selection goes with the job, not
  // with the row number.
  v.GetTable()->SelectRow(2);
  ASSERT_EQ(v.CancelJob(0, 0), kNVOk);
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"b.doc", "c.doc"}));
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(v.GetTable()->GetSelectedRow(), 1);
  EXPECT_EQ(queues->Waiting("front"), (std::vector<uint32_t>{ids[1], ids[2]}));

  queues->StopOutside("back", true);  // the moved job waits there too
  void* job = nullptr;
  // Row 1 is c.doc since the cancel, so ids[2] has to leave front and be the only job in back.
  ASSERT_EQ(v.MoveJob(InstalledRef("back"), &job, 1), kNVOk);
  EXPECT_EQ(queues->Waiting("back"), (std::vector<uint32_t>{ids[2]}));
  EXPECT_EQ(queues->Waiting("front"), (std::vector<uint32_t>{ids[1]}));
}

TEST_P(NViewerQueuesTest, OperationsTheQueueRefusesOrHasNoPeerForChangeNothing) {
  const std::vector<uint32_t> ids = PrintThree();
  NViewer& v = Jobs();
  struct Case {
    const char* what;
    int (NViewer::*op)(int);
    int onWorld;
    int onServer;
    const char* why;
  };
  const Case cases[] = {
      {"promote", &NViewer::PromoteJob, kNVRefused, kNVRefused,
       "an operator's on the world, no peer on a server"},
      {"interrupt", &NViewer::InteruptJob, kNVRefused, kNVRefused,
       "an operator's on the world, no peer on a server"},
      {"reprint a waiting job", &NViewer::ReprintJob, kNVOk, kNVRefused,
       "the world copies it; a server restarts only a finished job whose files it kept"},
  };
  for (const Case& c : cases) {
    const int expected = OnServer() ? c.onServer : c.onWorld;
    // Read again in each pass, since a reprint that is accepted may add to the queue.
    const std::vector<uint32_t> before = queues->Waiting("front");
    EXPECT_EQ((v.*c.op)(2), expected) << c.what << ": " << c.why;
    if (expected != kNVOk) {
      EXPECT_EQ(queues->Waiting("front"), before) << c.what;
    }
  }
  // Holds after accepted and refused operations alike: neither a promote of row 2 nor a copy made
  // by the reprint may get ahead of the first job.
  EXPECT_EQ(queues->Waiting("front").front(), ids.front());
}

TEST_P(NViewerQueuesTest, APrinterPausedFromItsRowStopsAndTheRowFollowsByTheEvent) {
  TheNotificationDispatcher().SetSynchronous(false);
  NViewer& printers = Make(NVInstalled);
  printers.Refresh(1);
  ItemInfo* front = printers.GetItemInfoPtr(RowOf(printers, "front"));
  ASSERT_NE(front, nullptr);
  // Resume has to come first because the row starts at 2. A pause at this point would let the wait
  // for 2 succeed without any event.
  ASSERT_EQ(front->printer.state, 2) << "front starts stopped";
  void* ref = nullptr;
  ASSERT_EQ(printers.GetPrinterRef(&ref, RowOf(printers, "front")), kNVOk);
  auto control = [&](uint32_t entry) {
    return CvDPPrtControl(accessor_, static_cast<CvDPRef_T>(ref), CvDPAttrTableOid(accessor_, entry));
  };
  ASSERT_EQ(control(kCvDPAttrControlResume), 0);
  EXPECT_FALSE(queues->Stopped("front"));
  // There is no Refresh after the control call, so the state in this same item can only change
  // through the event. The queue itself is asked beforehand, without waiting.
  EXPECT_TRUE(PumpUntil([&] { return front->printer.state == 1; }));
  ASSERT_EQ(control(kCvDPAttrControlPause), 0);
  EXPECT_TRUE(queues->Stopped("front"));
  EXPECT_TRUE(PumpUntil([&] { return front->printer.state == 2; }));
}

TEST_P(NViewerQueuesTest, JobsAndPrintersChangedOutsideShowInARunningViewerWithinASecond) {
  TheNotificationDispatcher().SetSynchronous(false);
  NViewer& jobs = Jobs();
  NViewer& printers = Make(NVInstalled);
  printers.Refresh(1);
  ASSERT_EQ(jobs.GetCount(), 0);

  const uint32_t id = queues->Print("front", "arrives.txt");
  ASSERT_NE(id, 0u);
  // The viewer is not refreshed after the first listing, so the count goes from 0 to 1 and back to
  // 0 by events alone.
  EXPECT_TRUE(PumpUntil([&] { return jobs.GetCount() == 1; }));
  EXPECT_EQ(Column(jobs, 1), (std::vector<std::string>{"arrives.txt"}));
  queues->CancelOutside("front", id);
  EXPECT_TRUE(PumpUntil([&] { return jobs.GetCount() == 0; }));

  ItemInfo* back = printers.GetItemInfoPtr(RowOf(printers, "back"));
  ASSERT_NE(back, nullptr);
  // Starting from 1 and stopping first makes both waits below need a real change.
  ASSERT_EQ(back->printer.state, 1);
  queues->StopOutside("back", true);
  EXPECT_TRUE(PumpUntil([&] { return back->printer.state == 2; }));
  queues->StopOutside("back", false);
  EXPECT_TRUE(PumpUntil([&] { return back->printer.state == 1; }));
}

INSTANTIATE_TEST_SUITE_P(OnEither, NViewerQueuesTest,
                         ::testing::Values(QueuesOn::kWorld, QueuesOn::kServer),
                         [](const ::testing::TestParamInfo<QueuesOn>& p) {
                           // The name ends up in the test's full name, where gtest takes only
                           // letters, digits and underscores.
                           return p.param == QueuesOn::kWorld ? std::string("World")
                                                              : std::string("PrintServer");
                         });

}  // namespace
}  // namespace vesk::test

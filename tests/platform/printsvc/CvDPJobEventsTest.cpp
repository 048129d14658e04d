// Program notification profiles: the events a printer's queue raises reach the callbacks
// that asked for them, with the profile's consumer data and the printer reference as given.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/NotificationDispatcher.h"
#include "world/LiveQueues.h"

namespace vesk::test {
namespace {

// Registers callbacks on two printers, drives their jobs through the library or the live queue,
// and compares what each callback recorded. Register sets up a profile whose context is a Seen
// object; Record turns an event into text and appends it there. Time moves only when a test
// advances the scoped clock, so the order of printing is fixed. Most tests read the records right
// after the operation, while the last one switches the dispatcher to its own thread and has to
// drain it first.
const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
constexpr uint8_t kJobObjectArcs[2] = {kCvDPAttributeArc, 1};
constexpr uint8_t kPrinterClassArcs[2] = {kCvDPAttributeArc, 3};
constexpr CvDPOid kJobObject = CvDPServiceOidFromArcs(kJobObjectArcs, 2);
constexpr CvDPOid kPrinterClass = CvDPServiceOidFromArcs(kPrinterClassArcs, 2);
constexpr CvDPOid kProgram = CvDPServiceOid(1, 10, 7);

vesk::World EventWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales");
  b.Printer("Laser").State("idle").PagesPerHour(3600);
  b.Job("a", kAlice).Job("b", kAlice);
  b.Printer("Spare").State("idle");
  vesk::World w = b.Build();
  // Laser was added first, so it is printers[0], and several helpers rely on that. At 3600 pages
  // an hour a page takes one second, so these one-page jobs last 1000 ms each.
  w.printers[0].jobs[0].pages = 1;
  w.printers[0].jobs[1].pages = 1;
  return w;
}

// What a callback saw, as "eventId job" or "detail value" texts.
struct Seen {
  // Callbacks may run on another thread, so Record appends under this lock. The four vectors grow
  // together, and one index stands for one call in each of them.
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  std::vector<CvDPRef_T> printers;
  std::vector<uint32_t> data;
};

int32_t Record(AccessorRef_T, CvDPRef_T printer, void* context, const CvDPNtfyEvent* event) {
  auto* seen = static_cast<Seen*>(context);
  char dotted[128] = {};
  std::string text;
  // A detail event is recorded by its new value, as in "detail 1"; other kinds give the dotted
  // event identifier and the job number.
  if (event->kind == kCvDPNtfyDetailEvent) {
    text = "detail " + std::to_string(event->newValue);
  } else {
    CvDPOidFormatDotted(&event->eventId, dotted, sizeof dotted);
    text = std::string(dotted) + " " + std::to_string(event->jobId);
  }
  uint32_t data = 0;
  // Four bytes are copied whatever the event holds, so a profile using this callback must carry at
  // least a uint32_t of consumer data, as the ones from Register do.
  std::memcpy(&data, event->consumerData, sizeof data);
  std::lock_guard lock(seen->mutex);
  seen->events.push_back(text);
  seen->threads.push_back(std::this_thread::get_id());
  seen->printers.push_back(printer);
  seen->data.push_back(data);
  return 0;
}

class JobEventsTest : public PrintsvcTest {
 protected:
  JobEventsTest() : PrintsvcTest(EventWorld()) {
    laser_ = Printer(u"Laser");
    spare_ = Printer(u"Spare");
  }
  ~JobEventsTest() override {
    // The queues are stopped before the printer references go, so no job moves on during the
    // teardown. This runs for the tests that never started them as well.
    LiveQueues::Stop();
    CvDPPrtReleaseRef(accessor_, &laser_);
    CvDPPrtReleaseRef(accessor_, &spare_);
  }
  CvDPRef_T Printer(const char16_t* name) { return PrinterByName(accessor_, name); }
  CvDPEventHandlingProfile Record(uint32_t* window) {
    // The record holds just pointers: to the fixture's user_ and program_ and to the caller's
    // window. All three must stay alive until the profile reference has been created from it.
    CvDPEventHandlingProfile r{};
    r.scope = 1;
    r.consumerNameKind = 2;
    r.consumerNameLength = static_cast<uint32_t>((user_.size() + 1) * 2);
    r.consumerName = user_.data();
    r.reserved7 = -1;
    r.deliveryMethodKind = 1;
    r.deliveryMethodLength = program_.length + 2u;
    r.deliveryMethod = &program_;
    r.consumerDataLength = sizeof *window;
    r.consumerData = window;
    return r;
  }
  // A job viewer's profile (every job event of the printer) or a printer row's (its state).
  uint32_t Register(CvDPRef_T printer, bool jobs, uint32_t* window, Seen* seen) {
    CvDPEventHandlingProfile record = Record(window);
    CvDPRef_T profile = nullptr;
    EXPECT_EQ(CvDPNtfyCreateProfileRef(accessor_, printer, &record, &profile), 0);
    if (jobs) {
      // A null event set asks for every event of the class, so the three classes together cover
      // what the jobs of this printer can raise in these tests.
      for (uint32_t c = 1; c <= 3; ++c) {
        EXPECT_EQ(CvDPNtfyAddObjectEventObject(accessor_, profile, c, &kJobObject, nullptr), 0);
      }
    } else {
      CvDPOSRef_T oids = nullptr;
      EXPECT_EQ(CvDPOSCreateRef(accessor_, 1, &oids), 0);
      // This profile names one detail of the printer object instead, so it hears of the printer's
      // state and stays silent when jobs are paused or copied.
      const CvDPOid detail = CvDPOwnOid(3, 2, 50);
      EXPECT_EQ(CvDPOSAddOid(accessor_, oids, &detail), 0);
      EXPECT_EQ(CvDPNtfyAddDetailEventObject(accessor_, profile, 1, &kPrinterClass, oids, nullptr),
                0);
      CvDPOSReleaseRef(accessor_, &oids);
    }
    // The qualified name is needed because the member function Record hides the callback of the
    // same name. The library gets seen as a bare pointer, so it must live for as long as events
    // can arrive.
    EXPECT_EQ(CvDPNtfyAddProfile(accessor_, profile, &::vesk::test::Record, seen), 0);
    uint32_t id = 0;
    EXPECT_EQ(CvDPNtfyGetProfileId(accessor_, profile, &id), 0);
    // Releasing the reference does not end the registration; events keep coming. The returned id
    // is the way back to the profile for a test that wants to remove it.
    CvDPNtfyReleaseProfileRef(accessor_, &profile);
    return id;
  }
  CvDPRef_T Job(const char* name) {
    // Finds the job by name in Laser's queue and opens it by id. The caller releases the
    // reference; an unknown name gives null.
    for (const vesk::Job& j : scoped_.World().printers[0].jobs) {
      if (j.name != name) continue;
      CvDPRef_T ref = nullptr;
      EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, laser_, j.id, &ref), 0);
      return ref;
    }
    return nullptr;
  }
  // Goes by position and not by name, so the id has to be read before a test reorders or moves
  // jobs.
  std::string Id(size_t i) { return std::to_string(scoped_.World().printers[0].jobs[i].id); }

  std::u16string user_ = u".CN=alice.OU=Sales.O=Acme";
  CvDPOid program_ = kProgram;
  CvDPRef_T laser_ = nullptr;
  CvDPRef_T spare_ = nullptr;
};

const std::string kIso = "1.0.10175.1.0.0.6.";

bool SameArcs(const CvDPOid* a, const CvDPOid& b) {
  // The length is compared first, so memcmp never runs past the shorter identifier. A missing
  // identifier counts as different.
  return a != nullptr && a->length == b.length && std::memcmp(a->arcs, b.arcs, b.length) == 0;
}
const std::string kOwn = "1.3.6.1.4.1.32473.1.2.";

TEST_F(JobEventsTest, JobOperationsAndTheQueueRaiseTheirEventsForTheirPrinterOnly) {
  uint32_t window = 0x1234, rowWindow = 0x99;
  Seen jobs, row, other;
  Register(laser_, true, &window, &jobs);
  Register(laser_, false, &rowWindow, &row);
  // The third profile watches Spare, where nothing happens in this test. Its record must stay
  // empty to the end, which shows that events do not cross over between printers.
  Register(spare_, true, &window, &other);
  const std::string a = Id(0), b = Id(1);

  CvDPRef_T job = Job("b");
  ASSERT_EQ(CvDPJobPause(accessor_, job), 0);
  ASSERT_EQ(CvDPJobResume(accessor_, job), 0);
  CvDPRef_T first = Job("a");
  // Places a relative to b, which is now ahead of it; the queue run below prints b first for this
  // reason.
  ASSERT_EQ(CvDPJobReorder(accessor_, first, scoped_.World().printers[0].jobs[1].id), 0);
  CvDPJobReleaseRef(accessor_, &first);
  CvDPRef_T copy = nullptr;
  ASSERT_EQ(CvDPJobCopy(accessor_, laser_, job, &copy), 0);
  uint32_t copyId = 0;
  // The copy sits at the end of the queue, so the last id the loop assigns is the one wanted.
  for (const vesk::Job& j : scoped_.World().printers[0].jobs) copyId = j.id;
  ASSERT_EQ(CvDPJobCancel(accessor_, &copy, 1, 0), 0);
  // One event for each operation, in order: pause 123.0, resume 123.1, reorder 108, copy 107 and
  // cancel 121.1. The reorder concerns the queue as a whole and carries job number 0.
  EXPECT_EQ(jobs.events, (std::vector<std::string>{
                             kIso + "123.0 " + b, kIso + "123.1 " + b, kOwn + "23.2.108 0",
                             kOwn + "23.2.107 " + std::to_string(copyId),
                             kIso + "121.1 " + std::to_string(copyId)}));
  EXPECT_TRUE(row.events.empty());

  // The queue moves: b prints (1 s a page), completes, and a follows; the printer row hears
  // the printer's state.
  jobs.events.clear();
  LiveQueues::Start();
  // The first millisecond lets b start. The next 1000 ms print its one page, which completes it
  // and starts a, and the last 1000 ms complete a.
  scoped_.Clock().Advance(1);
  scoped_.Clock().Advance(1000);
  scoped_.Clock().Advance(1000);
  EXPECT_EQ(jobs.events, (std::vector<std::string>{kIso + "123.2 " + b, kIso + "121.0 " + b,
                                                   kIso + "123.2 " + a, kIso + "121.0 " + a}));
  EXPECT_EQ(row.events, (std::vector<std::string>{"detail 1", "detail 1"}));
  EXPECT_TRUE(other.events.empty());
  // Each profile's own consumer data and the printer reference exactly as given.
  EXPECT_EQ(jobs.data.front(), 0x1234u);
  EXPECT_EQ(row.data.front(), 0x99u);
  // The callback gets the very handle the profile was created with, not another reference to the
  // same printer.
  EXPECT_EQ(jobs.printers.front(), laser_);

  // A job moved away is gone from one queue and arrives in the other.
  CvDPJobReleaseRef(accessor_, &job);
}

TEST_F(JobEventsTest, MovingAJobTellsBothQueues) {
  uint32_t window = 1;
  Seen laser, spare;
  Register(laser_, true, &window, &laser);
  Register(spare_, true, &window, &spare);
  CvDPRef_T job = Job("a");
  // Read before the move, because the job leaves printers[0]. The id stays the same on Spare, so
  // both expected texts can use it.
  const std::string a = Id(0);
  ASSERT_EQ(CvDPJobMove(accessor_, spare_, &job), 0);
  EXPECT_EQ(laser.events, (std::vector<std::string>{kIso + "124.3 " + a}));
  EXPECT_EQ(spare.events, (std::vector<std::string>{kOwn + "23.2.107 " + a}));
  EXPECT_EQ(CvDPJobValidateRef(accessor_, job), 0);  // the same reference, on Spare now
  CvDPJobReleaseRef(accessor_, &job);
}

TEST_F(JobEventsTest, NoCallbackAfterRemovalOrAfterTheAccessorIsGone) {
  uint32_t window = 1;
  Seen removed, ended;
  const uint32_t id = Register(laser_, true, &window, &removed);
  CvDPRef_T profile = nullptr;
  // Register released its own reference, so the profile is opened again by id before it is
  // removed.
  ASSERT_EQ(CvDPNtfyCreateProfileRefBOP(accessor_, laser_, id, &profile), 0);
  ASSERT_EQ(CvDPNtfyRemoveProfile(accessor_, profile), 0);
  EXPECT_NE(CvDPNtfyRemoveProfile(accessor_, profile), 0);
  CvDPNtfyReleaseProfileRef(accessor_, &profile);
  // Still the error of the second removal, although the reference has been released since.
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoSuchObject);

  AccessorRef_T second = nullptr;
  ASSERT_EQ(CvDPCreateAccessor("WS2", &second), 0);
  // Printer and Register work through accessor_, so swapping puts the second accessor there for a
  // moment and the profile becomes its own. Swapping back before the destroy call leaves the
  // fixture with its original accessor.
  std::swap(second, accessor_);
  CvDPRef_T laser2 = Printer(u"Laser");
  Register(laser2, true, &window, &ended);
  std::swap(second, accessor_);
  CvDPDestroyAccessor(&second);

  // The pause goes through the surviving accessor and would reach both records if either
  // registration were still in force.
  CvDPRef_T job = Job("a");
  ASSERT_EQ(CvDPJobPause(accessor_, job), 0);
  CvDPJobReleaseRef(accessor_, &job);
  EXPECT_TRUE(removed.events.empty());
  EXPECT_TRUE(ended.events.empty());
}

TEST_F(JobEventsTest, AProfileNeedsEventsACallbackAndAReachableService) {
  uint32_t window = 1;
  CvDPEventHandlingProfile record = Record(&window);
  CvDPRef_T profile = nullptr;
  ASSERT_EQ(CvDPNtfyCreateProfileRef(accessor_, laser_, &record, &profile), 0);
  EXPECT_NE(CvDPNtfyAddProfile(accessor_, profile, &::vesk::test::Record, nullptr), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrBadArgument);  // no events yet
  // One event makes the profile complete, so the two refusals that follow are down to the null
  // callback and then the unavailable service. The same reference serves for each attempt.
  ASSERT_EQ(CvDPNtfyAddObjectEventObject(accessor_, profile, 1, &kJobObject, nullptr), 0);
  EXPECT_NE(CvDPNtfyAddProfile(accessor_, profile, nullptr, nullptr), 0);
  scoped_.World().printers[0].notificationAvailable = false;
  EXPECT_NE(CvDPNtfyAddProfile(accessor_, profile, &::vesk::test::Record, nullptr), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoConnection);
  CvDPNtfyReleaseProfileRef(accessor_, &profile);

  // Only the program method makes such a profile, with at most 16 bytes of data.
  CvDPOid other = CvDPServiceOid(1, 10, 0);
  record.deliveryMethod = &other;
  EXPECT_NE(CvDPNtfyCreateProfileRef(accessor_, laser_, &record, &profile), 0);
  // The proper method is put back so that the data length is the one thing wrong. The pointer
  // still leads to a four-byte window, so the length must be refused before any data is read.
  record.deliveryMethod = &program_;
  record.consumerDataLength = kCvDPNtfyConsumerDataMax + 1;
  EXPECT_NE(CvDPNtfyCreateProfileRef(accessor_, laser_, &record, &profile), 0);
}

// A job's status is its state identifier and the pages it printed, as of the platform clock.
TEST_F(JobEventsTest, StatusGivesTheStateAndThePagesPrintedSoFar) {
  // With three pages and 2000 ms of printing, two pages are done and the job is still printing, so
  // the status is taken midway.
  scoped_.World().printers[0].jobs[0].pages = 3;
  CvDPRef_T job = Job("a");
  // The returned value belongs to the set, so it is examined before that set is released.
  auto read = [&](CvDPASRef_T set, const CvDPOid* attribute) {
    CvDPASAVPStruct avp{};
    EXPECT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, attribute, &avp), 0);
    return avp.value;
  };
  LiveQueues::Start();
  scoped_.Clock().Advance(1);
  scoped_.Clock().Advance(2000);
  CvDPASRef_T status = nullptr;
  ASSERT_EQ(CvDPJobGetStatus(accessor_, job, &status), 0);
  EXPECT_TRUE(SameArcs(read(status, Entry(113))->oid.oid, kCvDPJobStatePrinting));
  const CvDPOid pages = CvDPOwnOid(3, 0, 78);
  EXPECT_EQ(read(status, &pages)->number, 2u);
  CvDPASReleaseRef(accessor_, &status);

  // Pausing after the first status shows that a status is computed when asked for: the same
  // attribute now gives the paused state.
  ASSERT_EQ(CvDPJobPause(accessor_, job), 0);
  CvDPASRef_T all = nullptr;
  ASSERT_EQ(CvDPJobGetAttributeSet(accessor_, job, nullptr, &all), 0);  // the whole set
  EXPECT_TRUE(SameArcs(read(all, Entry(113))->oid.oid, kCvDPJobStatePaused));
  CvDPASReleaseRef(accessor_, &all);
  CvDPJobReleaseRef(accessor_, &job);
}

TEST_F(JobEventsTest, EventsArriveOnTheNotificationThread) {
  // Has to come before the operations, so that their events are queued for the other thread.
  TheNotificationDispatcher().SetSynchronous(false);
  uint32_t window = 7;
  Seen seen;
  Register(laser_, true, &window, &seen);
  CvDPRef_T job = Job("a");
  ASSERT_EQ(CvDPJobPause(accessor_, job), 0);
  ASSERT_EQ(CvDPJobResume(accessor_, job), 0);
  // Waits for the queued events. Without it the size check could run before the callbacks had.
  TheNotificationDispatcher().Drain();
  CvDPJobReleaseRef(accessor_, &job);
  std::lock_guard lock(seen.mutex);
  // The ASSERT ends the test if an event is missing, which keeps the index accesses below in
  // range.
  ASSERT_EQ(seen.events.size(), 2u);
  EXPECT_NE(seen.threads[0], std::this_thread::get_id());
  EXPECT_EQ(seen.data[1], 7u);
}

}  // namespace
}  // namespace vesk::test

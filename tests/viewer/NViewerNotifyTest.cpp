// Status by notification: the job event table, the callback that only posts, the row
// updates of the handlers, and the whole path from a change in the service to the row.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ViewerFixture.h"
#include "owl/MessageQueue.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPOid.h"
#include "runtime/NotificationDispatcher.h"
#include "viewer/ViewerNotifyTables.h"

namespace vesk::test {
namespace {

// Checks how print service events reach a viewer's rows, one stage at a time and then end to end.
// An event's identifier is first mapped to a job event code. The callback turns that code, or a
// printer state value, into a posted window message, and the handlers change rows once the message
// queue is pumped. Most row tests edit the simulated world directly and call the handler by hand,
// so no event arrives by itself. The tests that need the real path switch the shared dispatcher to
// asynchronous delivery, then pump messages or drain the dispatcher before checking.
const std::string kAlice = "CN=alice.OU=Sales.O=Acme";

// Laser holds a.doc and b.doc of alice; Spare is empty.
vesk::World NotifyWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation().AgentAttributesWritable();
  b.Job("a.doc", kAlice).Job("b.doc", kAlice);
  b.Printer("Spare").WithDirectoryObject("Sales");
  return b.Build();
}

class NViewerNotifyTest : public ViewerTest {
 protected:
  NViewerNotifyTest() : ViewerTest(NotifyWorld()) {}
  // The dispatcher is shared by the tests, and some switch it to asynchronous delivery. Restoring
  // it here works even when a failed ASSERT leaves a test early.
  ~NViewerNotifyTest() override { TheNotificationDispatcher().SetSynchronous(true); }

  // The viewer comes back already filled, so unless a test changed Laser before the call, row 0 is
  // a.doc and row 1 is b.doc.
  NViewer& Jobs() {
    NViewer& v = Make(NVJobs, PrinterRef(u"Laser"));
    v.Refresh(1);
    return v;
  }
  vesk::Printer& Laser() { return *World().FindPrinter("Laser"); }
  // An identifier record from its dotted arcs.
  CvDPOid Oid(const std::string& dotted) {
    std::u16string wide(dotted.begin(), dotted.end());
    // The length counts bytes and includes the terminating null: a dotted string of 9 characters
    // gives (9 + 1) * 2 = 20.
    CvDPText text{static_cast<uint32_t>((wide.size() + 1) * 2), wide.data()};
    CvDPOid* made = nullptr;
    EXPECT_EQ(CvDPOidCreateRefBasedOnString(accessor_, &text, kCvDPDefaultLanguage, kCvDPOidModeDotted, &made), 0);
    // The record is copied out before the reference is released, because the caller gets a value
    // and never owns the reference. A failed creation yields a zeroed record as well as a failed
    // expectation.
    CvDPOid oid = made != nullptr ? *made : CvDPOid{};
    CvDPOidReleaseRef(accessor_, &made);
    return oid;
  }
  // A job added to Laser behind the viewer's back; its id.
  uint32_t AddJob(const std::string& name) {
    vesk::Job job;
    // The id follows from the list size: with the two initial jobs the first added one gets 902.
    // Ids stay distinct as long as no job is erased between two calls. The push_back below can
    // also move the jobs, so keep ids across this call, not references.
    job.id = 900 + static_cast<uint32_t>(Laser().jobs.size());
    job.name = name;
    job.owner = kAlice;
    job.state = "pending";
    Laser().jobs.push_back(job);
    return job.id;
  }
};

TEST_F(NViewerNotifyTest, EveryEventOfTheJobEventTableGivesItsCode) {
  struct Case {
    std::string oid;
    uint32_t code;
  };
  std::vector<Case> cases;
  // Events 0 to 5 under arc 121 mean the job has left the list. Under arc 124 the meaning depends
  // on the event: 0 and 3 are also gone, while 5 to 8 only change the job.
  for (int e = 0; e <= 5; ++e) cases.push_back({IsoJob(121, e), kJobEventGone});
  cases.push_back({IsoJob(124, 0), kJobEventGone});
  cases.push_back({IsoJob(124, 3), kJobEventGone});
  for (int e = 5; e <= 8; ++e) cases.push_back({IsoJob(124, e), kJobEventChanged});
  for (int e : {0, 1, 2, 8, 9}) cases.push_back({IsoJob(123, e), kJobEventChanged});
  cases.push_back({IsoJob(122, 5), kJobEventChanged});
  cases.push_back({Own(23, 2, 108), kJobEventRelist});
  cases.push_back({Own(23, 2, 107), kJobEventAdded});
  // Neighbours of table rows are not in it.
  for (const std::string& other : {IsoJob(121, 6), IsoJob(124, 1), IsoJob(124, 9), IsoJob(123, 3),
                                   IsoJob(122, 4), Own(23, 2, 106), Own(3, 2, 50)}) {
    // Code 0 means "not in the table"; the callback posts nothing for such an event.
    cases.push_back({other, 0});
  }
  for (const Case& c : cases) {
    CvDPOid oid = Oid(c.oid);
    EXPECT_EQ(JobEventCode(&oid), c.code) << c.oid;
  }
  EXPECT_EQ(JobEventCode(nullptr), 0u);
}

TEST_F(NViewerNotifyTest, CallbackPostsOnlyTableEventsToTheWindowInTheConsumerData) {
  OwnerRecorder target({kNVMsgPrinterState, kNVMsgJobEvent});
  ASSERT_TRUE(target.Create());
  HWND window = target.GetHandle();
  CvDPNtfyEvent event{};
  event.consumerDataLength = sizeof(HWND);
  // The callback has no viewer object to work with, so the target window travels as the raw bytes
  // of its handle in the consumer data.
  std::memcpy(event.consumerData, &window, sizeof(HWND));
  // An invented value is enough here, as the test only checks that the same pointer comes out in
  // the message.
  auto printer = reinterpret_cast<CvDPRef_T>(0x1234);

  event.kind = kCvDPNtfyObjectEvent;
  event.jobId = 17;
  event.eventId = Oid(IsoJob(121, 1));
  EXPECT_EQ(NViewer::NotifyCallback(accessor_, printer, nullptr, &event), 0);
  event.eventId = Oid(IsoJob(125, 1));  // not in the table
  // An event outside the table still returns 0; just the missing event below gives -1.
  EXPECT_EQ(NViewer::NotifyCallback(accessor_, printer, nullptr, &event), 0);
  event.kind = kCvDPNtfyDetailEvent;
  event.newValue = 3;
  EXPECT_EQ(NViewer::NotifyCallback(accessor_, printer, nullptr, &event), 0);
  EXPECT_EQ(NViewer::NotifyCallback(accessor_, printer, nullptr, nullptr), -1);
  EXPECT_TRUE(target.sent.empty());  // posted, not sent

  owl::PumpWaitingMessages();
  // Of the four calls two post, and they arrive in call order. A job event carries its code in the
  // word and the job id in the value; a printer event carries the new state in the word and the
  // printer reference in the value.
  ASSERT_EQ(target.sent.size(), 2u);
  EXPECT_EQ(target.sent[0].msg, kNVMsgJobEvent);
  EXPECT_EQ(target.sent[0].word, kJobEventGone);
  EXPECT_EQ(target.sent[0].value, 17);
  EXPECT_EQ(target.sent[1].msg, kNVMsgPrinterState);
  EXPECT_EQ(target.sent[1].word, 3u);
  EXPECT_EQ(target.sent[1].value, reinterpret_cast<LPARAM>(printer));

  // A window that is gone gets nothing, and nothing breaks.
  target.Destroy();
  event.kind = kCvDPNtfyObjectEvent;
  event.eventId = Oid(IsoJob(121, 1));
  EXPECT_EQ(NViewer::NotifyCallback(accessor_, printer, nullptr, &event), 0);
  owl::PumpWaitingMessages();
  EXPECT_EQ(target.sent.size(), 2u);
}

TEST_F(NViewerNotifyTest, AddedJobAppearsOnceEvenWhenReportedTwice) {
  NViewer& v = Jobs();
  uint32_t id = AddJob("new.doc");
  v.JobNotifyMessage(kJobEventAdded, id);
  ASSERT_EQ(Column(v, 1), (std::vector<std::string>{"a.doc", "b.doc", "new.doc"}));
  EXPECT_EQ(Cell(v, 2, 0), "3");
  EXPECT_EQ(v.GetIconView()->GetCount(), 3);

  // Same id, new name and state: the second report must update row 2 in place. The counts of the
  // viewer, its table and its icon view are checked separately because they have to stay in step.
  Laser().jobs.back().name = "renamed.doc";
  Laser().jobs.back().state = "paused";
  v.JobNotifyMessage(kJobEventAdded, id);
  EXPECT_EQ(v.GetCount(), 3);
  EXPECT_EQ(v.GetTable()->GetRowCount(), 3);
  EXPECT_EQ(v.GetIconView()->GetCount(), 3);
  EXPECT_EQ(Cell(v, 2, 2), InterpretOid(accessor_, &kCvDPJobStatePaused));  // the row was redrawn

  v.JobNotifyMessage(kJobEventAdded, 4242);  // a job the printer does not hold
  EXPECT_EQ(v.GetCount(), 3);
}

TEST_F(NViewerNotifyTest, GoneJobIsRemovedAndTheRowsBelowMoveUp) {
  AddJob("c.doc");
  NViewer& v = Jobs();
  // The id has to be read before the erase, since afterwards jobs[0] is b.doc.
  uint32_t first = Laser().jobs[0].id;
  v.GetTable()->SelectRow(2);
  Laser().jobs.erase(Laser().jobs.begin());
  v.JobNotifyMessage(kJobEventGone, first);
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"b.doc", "c.doc"}));
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(v.GetTable()->GetSelectedRow(), 1);  // the selected last row became the last

  v.JobNotifyMessage(kJobEventGone, first);  // no row any more: nothing happens
  v.JobNotifyMessage(kJobEventChanged, first);
  EXPECT_EQ(v.GetCount(), 2);
}

TEST_F(NViewerNotifyTest, ChangedRedrawsTheRowAndRelistReadsTheListAgain) {
  NViewer& v = Jobs();
  Laser().jobs[1].state = "paused";
  v.JobNotifyMessage(kJobEventChanged, Laser().jobs[1].id);
  EXPECT_EQ(Cell(v, 1, 2), InterpretOid(accessor_, &kCvDPJobStatePaused));

  AddJob("late.doc");
  // A relist concerns the whole list, so it carries 0 instead of a job id.
  v.JobNotifyMessage(kJobEventRelist, 0);
  EXPECT_EQ(v.GetCount(), 3);
}

TEST_F(NViewerNotifyTest, EventsWhileBusyAreDropped) {
  NViewer& v = Jobs();
  uint32_t id = AddJob("new.doc");
  v.SetJobDialogs(nullptr);
  struct BusyDialogs : NViewerJobDialogs {
    // A local struct cannot use the test's own id variable, so the value is handed over through
    // this member.
    uint32_t id = 0;
    bool Reorder(NViewer&, const char*, int, int, int, int*) override { return false; }
    int MoveOrCopy(NViewer& viewer, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char*, const char*, int) override {
      busyInside = viewer.IsLibBusy();
      viewer.JobNotifyMessage(kJobEventAdded, id);  // arrives while the dialog runs
      countInside = viewer.GetCount();
      return 0;
    }
    bool JobDetails(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char*, const char*, const std::tm&,
                    uint32_t) override {
      return true;
    }
    bool JobProperties(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, uint32_t, const char*) override { return true; }
    // Both start at -1, a value neither call can be expected to give, so a MoveOrCopy that never
    // ran shows up in the checks.
    int busyInside = -1;
    int countInside = -1;
  } dialogs;
  dialogs.id = id;
  v.SetJobDialogs(&dialogs);
  // MoveJob calls MoveOrCopy while the viewer is busy. The added event sent from inside leaves the
  // count at 2, and the third row appears once MoveJob has returned.
  EXPECT_EQ(v.MoveJob(0), kNVOk);
  EXPECT_EQ(dialogs.busyInside, 1);
  EXPECT_EQ(dialogs.countInside, 2);  // lost; the refresh after the dialog shows it
  EXPECT_EQ(v.GetCount(), 3);
}

TEST_F(NViewerNotifyTest, PrinterStateEventsChangeTheRowImage) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  ItemInfo* item = v.GetItemInfoPtr(0);
  HBITMAP normal = v.GetTable()->GetCellBitmap(0, 0);
  struct Case {
    unsigned long value;
    int32_t state;
  };
  // Value 5 maps to state 1, the same as value 1. It comes right after 3, so it also proves that a
  // row returns from another image to the normal one.
  for (const Case c : {Case{2, 2}, Case{3, 3}, Case{5, 1}, Case{1, 1}}) {
    v.ProgNotifyMessage(c.value, reinterpret_cast<LPARAM>(item->ref));
    EXPECT_EQ(item->printer.state, c.state) << c.value;
    if (c.state == 1) {
      EXPECT_EQ(v.GetTable()->GetCellBitmap(0, 0), normal);
    } else {
      EXPECT_NE(v.GetTable()->GetCellBitmap(0, 0), normal);
    }
  }
  v.ProgNotifyMessage(2, 0x4321);  // no row holds that printer
  EXPECT_EQ(item->printer.state, 1);
}

TEST_F(NViewerNotifyTest, JobCancelledElsewhereLeavesTheViewerFromTheNotificationThread) {
  TheNotificationDispatcher().SetSynchronous(false);
  NViewer& v = Jobs();
  ASSERT_EQ(v.GetCount(), 2);

  AccessorRef_T other = nullptr;
  // The cancel goes through a second accessor for another workstation, so the viewer can learn of
  // it from the notification alone.
  ASSERT_EQ(CvDPCreateAccessor("WS2", &other), 0);
  std::u16string name = u"Laser";
  CvDPFullName full{0, name.data(), nullptr};
  CvDPRef_T printer = nullptr;
  CvDPRef_T job = nullptr;
  ASSERT_EQ(CvDPPrtCreateRefBasedOnFQN(other, &full, &printer), 0);
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(other, printer, Laser().jobs[0].id, &job), 0);
  EXPECT_EQ(CvDPJobCancel(other, &job, 1, 0), 0);

  // The callback merely posts, so the row goes away when this thread pumps its messages. The wait
  // ends as soon as the count is 1 and gives up after two seconds.
  EXPECT_TRUE(PumpUntil([&] { return v.GetCount() == 1; }, std::chrono::seconds(2)));
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"b.doc"}));
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"1"}));
  CvDPPrtReleaseRef(other, &printer);
  CvDPDestroyAccessor(&other);
}

TEST_F(NViewerNotifyTest, EventsAfterTheViewerIsGoneDoNothing) {
  TheNotificationDispatcher().SetSynchronous(false);
  NViewer& v = Jobs();
  void* job = nullptr;
  ASSERT_EQ(v.GetJobRef(&job, 1), kNVOk);
  EXPECT_EQ(v.PauseJob(job), kNVOk);  // its event is on its way
  Destroy(v);
  // Draining first lets the dispatcher finish its pending events, and pumping then handles
  // whatever they posted. In the other order a late message could remain unhandled when the test
  // ends.
  TheNotificationDispatcher().Drain();
  owl::PumpWaitingMessages();
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyRemoveProfile"), 1u);
}

// The scope word of the profile a viewer makes: 0 for a printer known by its directory
// name, 1 for a job viewer.
std::string ProfileScopes() {
  std::string scopes;
  for (const CallEntry& e : TheCallLog().Entries()) {
    // Takes the text from "scope=" to the end of the arguments and joins the entries, so two
    // profiles would read "scope=1scope=1". Comparing with a single scope therefore also proves
    // that one profile was made. An entry without "scope=" would make substr throw.
    if (e.name == "CvDPNtfyCreateProfileRef") scopes += e.args.substr(e.args.find("scope="));
  }
  return scopes;
}

TEST_F(NViewerNotifyTest, JobViewerProfileAsksForTheJobObjectsEvents) {
  Jobs();
  EXPECT_EQ(ProfileScopes(), "scope=1");
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyCreateProfileRef"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyAddObjectEventObject"), 3u);
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyAddProfile"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyReleaseProfileRef"), 1u);
}

TEST_F(NViewerNotifyTest, PrinterRowsRegisterAndAFailedAddIsTriedOnceMore) {
  // Just the first add fails, so the two counted calls below are the failure and its retry, and
  // the row still ends up registered with the normal state.
  TheFaults().FailNext("CvDPNtfyAddProfile", kCvDPErrNoConnection, kCvDPErrNoConnection);
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  EXPECT_EQ(ProfileScopes(), "scope=0");  // Laser is known by its directory name
  ItemInfo* item = v.GetItemInfoPtr(0);
  EXPECT_EQ(item->jobIdOrRegistered, 1u);
  EXPECT_EQ(item->printer.state, kPrinterStateNormal);
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyAddDetailEventObject"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyAddProfile"), 2u);
  EXPECT_EQ(v.FindItemBasedOnProfile(item->profileId), item);
  item->jobIdOrRegistered = 0;
  EXPECT_EQ(v.FindItemBasedOnProfile(item->profileId), nullptr);  // only registered rows
  item->jobIdOrRegistered = 1;

  // Now the retry fails as well, and the refreshed row shows the state for a printer without
  // notification.
  TheFaults().FailAlways("CvDPNtfyAddProfile", kCvDPErrNoConnection, kCvDPErrNoConnection);
  World().FindPrinter("Laser")->name = "Laser2";
  v.Refresh(1);
  EXPECT_EQ(v.GetItemInfoPtr(0)->printer.state, kPrinterStateNoNotify);
}

}  // namespace
}  // namespace vesk::test

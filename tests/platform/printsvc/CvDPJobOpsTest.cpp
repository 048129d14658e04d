// The job operations and their rules: who may do what, what each does to the queue, all or
// nothing, and the failures each call can be made to give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// The owners are full distinguished names, the form in which jobs a to d carry them, while
// LoggedIn takes the short user name.
const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
const std::string kBob = "CN=bob.OU=Sales.O=Acme";

// Laser's queue: a (alice, pending), b (bob, pending), c (alice, printing), d (alice, held);
// Spare is empty; "op" is an operator of Laser.
vesk::World QueueWorld(const std::string& user) {
  // Job names no printer, so the four jobs are added while Laser is the current one; starting
  // Spare earlier would put them in the wrong queue.
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales")
      .User("op", "Sales").LoggedIn(user);
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").State("printing");
  // Operator rights in the table rest on this attribute alone: op owns none of the four jobs, so
  // whatever op is allowed to do comes from being listed here.
  b.DirAttribute("Operators", DirText("CN=op.OU=Sales.O=Acme", 1));
  b.Job("a", kAlice).Job("b", kBob).Job("c", kAlice, "printing").Job("d", kAlice, "held");
  b.Printer("Spare").WithDirectoryObject("Sales").State("idle");
  return b.Build();
}

// One fresh queue world with an accessor, for one case.
class QueueSession {
 public:
  // The world is built with the given user logged in before the accessor is created, so the calls
  // of a case are judged by that user's rights.
  explicit QueueSession(const std::string& user = "alice") : scoped_(QueueWorld(user)) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
  }
  // The body runs before the members are destroyed, so the accessor goes while its world is still
  // in place.
  ~QueueSession() { CvDPDestroyAccessor(&accessor_); }
  // A copy would hold the same accessor and destroy it a second time, hence no copying.
  QueueSession(const QueueSession&) = delete;
  QueueSession& operator=(const QueueSession&) = delete;

  CvDPRef_T Printer(const char16_t* name) { return PrinterByName(accessor_, name); }
  // Ids are looked up by name in the live world. The first match wins, which matters after a
  // reprint, when Laser holds two jobs named d.
  uint32_t Id(const std::string& name, const char* printer = "Laser") {
    for (const vesk::Job& j : scoped_.World().FindPrinter(printer)->jobs) {
      if (j.name == name) return j.id;
    }
    // Zero stands for "no job of that name"; Job then expects the reference call to succeed all
    // the same, so a misspelt name shows up as a test failure.
    return 0;
  }
  // Makes a job reference that the caller must release. The printer reference is only needed to
  // make it and is given back here.
  CvDPRef_T Job(const std::string& name, const char* printer = "Laser") {
    // Wrapping one side in std::string compares the text rather than two pointers. Any name but
    // "Laser" selects Spare for the reference, while Id searches the printer actually named.
    CvDPRef_T p = Printer(printer == std::string("Laser") ? u"Laser" : u"Spare");
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, p, Id(name, printer), &ref), 0);
    CvDPPrtReleaseRef(accessor_, &p);
    return ref;
  }
  // The queue as "name:state" for every job that is not pending ("a b c:printing").
  std::string Queue(const char* printer = "Laser") {
    std::string out;
    for (const vesk::Job& j : scoped_.World().FindPrinter(printer)->jobs) {
      if (!out.empty()) out += ' ';
      out += j.name;
      if (j.state != "pending") out += ":" + j.state;
    }
    return out;
  }
  vesk::World& World() { return scoped_.World(); }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
};

// One row of the table: the logged-in user, the operation, and the two queues expected afterwards
// in the notation of Queue().
struct Case {
  const char* what;
  const char* user;
  std::function<CvDPStatus(QueueSession&, AccessorRef_T)> op;
  // For a refused operation this is the value expected in the accessor's errorWord.
  uint32_t word;  // 0: success
  const char* laser;
  const char* spare;
};

// Each case runs on a fresh queue (see QueueWorld); the queues afterwards are compared.
TEST(JobRulesTableTest, EveryOperationFollowsTheRulesOnAFreshQueue) {
  // These helpers return an operation to be run later, on the session of its own row. They capture
  // by value because their parameters are gone by the time the operation runs.
  auto on = [](const char* name, CvDPStatus (*call)(AccessorRef_T, CvDPRef_T)) {
    return [=](QueueSession& t, AccessorRef_T a) {
      CvDPRef_T job = t.Job(name);
      CvDPStatus s = call(a, job);
      CvDPJobReleaseRef(a, &job);
      return s;
    };
  };
  auto reorder = [](const char* name, const char* after) {
    return [=](QueueSession& t, AccessorRef_T a) {
      CvDPRef_T job = t.Job(name);
      // The id of the job to follow is looked up when the case runs, as it belongs to that case's
      // world; a null name asks for the first place instead.
      CvDPStatus s = CvDPJobReorder(a, job, after ? t.Id(after) : kCvDPJobFirst);
      CvDPJobReleaseRef(a, &job);
      return s;
    };
  };
  auto move = [](const char* name, const char16_t* target) {
    return [=](QueueSession& t, AccessorRef_T a) {
      CvDPRef_T job = t.Job(name);
      CvDPRef_T printer = t.Printer(target);
      // The move takes the address of the job reference, and the same variable is released
      // afterwards, whether the move was done or refused.
      CvDPStatus s = CvDPJobMove(a, printer, &job);
      CvDPJobReleaseRef(a, &job);
      CvDPPrtReleaseRef(a, &printer);
      return s;
    };
  };
  auto copy = [](const char* name, const char16_t* target) {
    return [=](QueueSession& t, AccessorRef_T a) {
      CvDPRef_T job = t.Job(name);
      CvDPRef_T printer = t.Printer(target);
      // The source reference is passed by value and stays the caller's to release. Copying d to
      // Laser gives "a b c:printing d:held d": the copy goes last and is pending although its
      // source is held.
      CvDPStatus s = CvDPJobCopy(a, printer, job, nullptr);
      CvDPJobReleaseRef(a, &job);
      CvDPPrtReleaseRef(a, &printer);
      return s;
    };
  };
  auto cancel = [](const char* first, const char* second) {
    return [=](QueueSession& t, AccessorRef_T a) {
      CvDPRef_T jobs[2] = {t.Job(first), t.Job(second)};
      CvDPStatus s = CvDPJobCancel(a, jobs, 2, 0);
      // A successful cancel sets both references to null, whereas a refused one may leave them, so
      // only those still set are released below.
      if (s == 0) {
        EXPECT_TRUE(jobs[0] == nullptr && jobs[1] == nullptr);
      }
      for (CvDPRef_T& j : jobs) {
        if (j) CvDPJobReleaseRef(a, &j);
      }
      return s;
    };
  };
  // A refused operation must leave exactly this text, as must one that has nothing to change.
  const char* kFresh = "a b c:printing d:held";
  // Order and state are checked together. When op interrupts b, b comes first as printing and c
  // drops to pending behind a, giving "b:printing a c d:held". Bob may put b after d, since that
  // only moves it back, but putting it first would pass alice's a and is refused.
  const Case cases[] = {
      {"owner pauses a waiting job", "alice", on("a", CvDPJobPause), 0,
       "a:paused b c:printing d:held", ""},
      {"owner pauses the printing job", "alice", on("c", CvDPJobPause), 0,
       "a b c:paused d:held", ""},
      {"another user may not pause", "bob", on("a", CvDPJobPause), kCvDPErrNoRights, kFresh, ""},
      {"an operator pauses anybody's", "op", on("b", CvDPJobPause), 0,
       "a b:paused c:printing d:held", ""},
      {"resume releases a held job", "alice", on("d", CvDPJobResume), 0, "a b c:printing d", ""},
      {"resuming a pending job changes nothing", "alice", on("a", CvDPJobResume), 0, kFresh, ""},
      {"promote is for operators", "alice", on("d", CvDPJobPromote), kCvDPErrNoRights, kFresh, ""},
      {"promote goes ahead of every waiting job", "op", on("d", CvDPJobPromote), 0,
       "d:held a b c:printing", ""},
      {"interrupt is for operators", "alice", on("a", CvDPJobInterrupt), kCvDPErrNoRights, kFresh,
       ""},
      {"interrupt prints now and sends the printing job back", "op", on("b", CvDPJobInterrupt), 0,
       "b:printing a c d:held", ""},
      {"owner moves a job later", "bob", reorder("b", "d"), 0, "a c:printing d:held b", ""},
      {"owner may not move ahead of others", "bob", reorder("b", nullptr), kCvDPErrNoRights,
       kFresh, ""},
      {"operator moves a job first", "op", reorder("d", nullptr), 0, "d:held a b c:printing", ""},
      {"operator moves a job up after another", "op", reorder("d", "a"), 0,
       "a d:held b c:printing", ""},
      {"after itself is no place", "alice", reorder("a", "a"), kCvDPErrNoSuchObject, kFresh, ""},
      {"a printing job cannot be moved", "alice", move("c", u"Spare"), kCvDPErrJobPrinting,
       kFresh, ""},
      {"a job moves to the end of another queue", "alice", move("d", u"Spare"), 0,
       "a b c:printing", "d:held"},
      {"moving to its own printer", "alice", move("a", u"Laser"), kCvDPErrBadArgument, kFresh,
       ""},
      {"another user may not move", "bob", move("a", u"Spare"), kCvDPErrNoRights, kFresh, ""},
      {"copy makes a new waiting job", "alice", copy("c", u"Spare"), 0, kFresh, "c"},
      {"reprint copies to the same queue", "alice", copy("d", u"Laser"), 0,
       "a b c:printing d:held d", ""},
      {"another user may not copy", "alice", copy("b", u"Spare"), kCvDPErrNoRights, kFresh, ""},
      {"cancel takes all or nothing", "alice", cancel("a", "b"), kCvDPErrNoRights, kFresh, ""},
      {"cancel takes every job named", "alice", cancel("a", "c"), 0, "b d:held", ""},
  };
  for (const Case& c : cases) {
    // A new session per row keeps one operation's effects out of the next and lets each row choose
    // its user.
    QueueSession t(c.user);
    AccessorRef_T a = t.accessor_;
    CvDPStatus s = c.op(t, a);
    if (c.word == 0) {
      EXPECT_EQ(s, 0) << c.what;
    } else {
      // The error word is compared only after a failure; for a success the zero status is the
      // whole check.
      EXPECT_NE(s, 0) << c.what;
      EXPECT_EQ(a->errorWord, c.word) << c.what;
    }
    // Both queues are compared after refusals too, which catches half-done work: cancelling a and
    // b as alice must leave a in place even though she owns it.
    EXPECT_EQ(t.Queue(), c.laser) << c.what;
    EXPECT_EQ(t.Queue("Spare"), c.spare) << c.what;
  }
}

}  // namespace
}  // namespace vesk::test

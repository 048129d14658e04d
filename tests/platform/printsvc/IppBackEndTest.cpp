// The printer and job families served by a real print server: a private scheduler with
// file queues, and its own lp/lpstat as the independent peer that says what the server
// holds after each call.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPPsm.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "support/PrivateCupsServer.h"

namespace vesk::test {
namespace {

PrivateCupsServer* server = nullptr;

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string Narrow(const CvDPText& t) {
  std::string out;
  for (const char16_t* c = t.text; c && *c; ++c) out.push_back(static_cast<char>(*c));
  return out;
}

std::string Dotted(const CvDPOid* oid) {
  char buf[128] = {};
  if (oid == nullptr || CvDPOidFormatDotted(oid, buf, sizeof buf) < 0) return {};
  return buf;
}

// One line of "lpstat -o QUEUE": id, owner, size.
struct Listed {
  uint32_t id;
  std::string owner;
  uint32_t size;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> LpstatJobs(const std::string& queue) {
  std::vector<Listed> out;
  std::istringstream lines(server->Run({"lpstat", "-o", queue}));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string request, owner;
    uint32_t size = 0;
    if (!(words >> request >> owner >> size)) continue;
    out.push_back({static_cast<uint32_t>(std::stoul(request.substr(queue.size() + 1))), owner,
                   size});
  }
  return out;
}

// The "Alerts:" of each job of "lpstat -l -o QUEUE", by id.
std::map<uint32_t, std::string> LpstatAlerts(const std::string& queue) {
  std::map<uint32_t, std::string> out;
  std::istringstream lines(server->Run({"lpstat", "-l", "-o", queue}));
  std::string line;
  uint32_t id = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(queue + "-", 0) == 0) id = static_cast<uint32_t>(std::stoul(line.substr(queue.size() + 1)));
    const size_t at = line.find("Alerts: ");
    if (at != std::string::npos) out[id] = line.substr(at + 8);
  }
  return out;
}

struct JobRow {
  uint32_t id;
  uint32_t position;
  std::string name;
  std::string owner;
  uint32_t size;
  std::string state;
};

class IppBackEndTest : public PrintsvcTest {
 protected:
  static void SetUpTestSuite() { server = new PrivateCupsServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  IppBackEndTest() : PrintsvcTest(WorldBuilder().Tree("T").Org("Acme").Build()) {}

  void SetUp() override {
    if (!server->Up()) GTEST_SKIP() << "no print server of our own: " << server->Why();
    // Two queues of this test's own, stopped so that their jobs stay queued.
    queue_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const std::string& q : {queue_, queue_ + "_b"}) {
      ASSERT_TRUE(server->AddQueue(q));
      server->Run({"cupsdisable", q});
    }
    ASSERT_EQ(CvDPIppUseServer(server->Uri().c_str(), 3000), 0u) << CvDPIppLastMessage();
  }
  void TearDown() override {
    for (CvDPRef_T& r : refs_) CvDPPrtReleaseRef(accessor_, &r);
    CvDPIppUseWorld();
  }

  CvDPRef_T Printer(const std::string& name) {
    Text16 n(Wide(name));
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnRegName(accessor_, &n.record, &ref), 0) << name;
    refs_.push_back(ref);
    return ref;
  }

  CvDPRef_T Job(uint32_t id, const std::string& queue = {}) {
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, Printer(queue.empty() ? queue_ : queue),
                                           id, &ref),
              0);
    return ref;
  }

  std::vector<JobRow> Jobs(const std::string& queue, CvDPStatus* status = nullptr) {
    std::vector<JobRow> rows;
    auto collect = [](AccessorRef_T, void* context, uint32_t index, uint32_t count,
                      void* item) -> int32_t {
      if (index == count) return 0;
      const auto* e = static_cast<CvDPPrtJobListItem*>(item);
      static_cast<std::vector<JobRow>*>(context)->push_back(
          {e->jobId, e->position, Narrow(e->jobName), Narrow(e->owner), e->size, Dotted(e->state)});
      return 0;
    };
    // Listing refreshes the references' view of the queue, so it comes first.
    CvDPRef_T printer = Printer(queue);
    CvDPStatus s = CvDPPrtListJobs(accessor_, printer, kCvDPListJobsQueued, nullptr, collect, &rows);
    if (status != nullptr) *status = s;
    else EXPECT_EQ(s, 0);
    return rows;
  }

  uint32_t Submit(const std::vector<std::string>& options = {}, const std::string& queue = {}) {
    const std::string file = server->WriteFile("doc.txt", "hello from the test\n");
    const uint32_t id = server->SubmitWithLp(queue.empty() ? queue_ : queue, file, options);
    EXPECT_NE(id, 0u);
    return id;
  }

  std::string queue_;
  std::vector<CvDPRef_T> refs_;
};

constexpr const char* kPending = "1.0.10175.1.0.0.6.18.1";
constexpr const char* kPaused = "1.0.10175.1.0.0.6.18.11";

TEST_F(IppBackEndTest, TheServersQueuesAreInstalledPrintersAndTheirJobsMatchLpstat) {
  const uint32_t a = Submit({"-t", "first"});
  const uint32_t b = Submit({"-H", "hold", "-t", "held one"});
  std::vector<std::string> installed;
  auto collect = [](AccessorRef_T, void* context, uint32_t index, uint32_t count,
                    void* item) -> int32_t {
    if (index == count) return 0;
    static_cast<std::vector<std::string>*>(context)->push_back(
        Narrow(static_cast<CvDPPrtInstalledListItem2*>(item)->registeredName));
    return 0;
  };
  ASSERT_EQ(CvDPPrtListInstalledPrinters2(accessor_, collect, &installed), 0);
  EXPECT_NE(std::find(installed.begin(), installed.end(), queue_), installed.end());

  std::vector<JobRow> rows = Jobs(queue_);
  std::vector<Listed> listed;
  for (const JobRow& r : rows) listed.push_back({r.id, r.owner, r.size});
  EXPECT_EQ(listed, LpstatJobs(queue_));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, a);
  EXPECT_EQ(rows[0].position, 1u);
  EXPECT_EQ(rows[0].name, "first");
  EXPECT_EQ(rows[0].state, kPending);
  EXPECT_EQ(rows[1].id, b);
  EXPECT_EQ(rows[1].position, 2u);
  EXPECT_EQ(rows[1].state, kPaused);  // held until released: what pause makes
}

TEST_F(IppBackEndTest, JobOperationsReachTheServer) {
  const uint32_t a = Submit(), b = Submit(), c = Submit();
  Jobs(queue_);

  ASSERT_EQ(CvDPJobPause(accessor_, Job(a)), 0);
  EXPECT_EQ(LpstatAlerts(queue_)[a], "job-hold-until-specified");
  ASSERT_EQ(CvDPJobResume(accessor_, Job(a)), 0);
  EXPECT_EQ(LpstatAlerts(queue_)[a], "none");
  EXPECT_EQ(CvDPJobResume(accessor_, Job(a)), 0) << "a job that waits is resumed already";

  ASSERT_EQ(CvDPJobReorder(accessor_, Job(c), kCvDPJobFirst), 0);
  std::vector<uint32_t> order;
  for (const Listed& l : LpstatJobs(queue_)) order.push_back(l.id);
  EXPECT_EQ(order, (std::vector<uint32_t>{c, a, b}));

  CvDPRef_T moving = Job(b);
  ASSERT_EQ(CvDPJobMove(accessor_, Printer(queue_ + "_b"), &moving), 0);
  ASSERT_EQ(LpstatJobs(queue_ + "_b").size(), 1u);
  EXPECT_EQ(LpstatJobs(queue_ + "_b")[0].id, b);

  CvDPRef_T gone = Job(a);
  ASSERT_EQ(CvDPJobCancel(accessor_, &gone, 1, 0), 0);
  ASSERT_EQ(LpstatJobs(queue_).size(), 1u);
  EXPECT_EQ(LpstatJobs(queue_)[0].id, c);
}

TEST_F(IppBackEndTest, OperationsWithoutAPeerOrRefusedByTheServerSaySoAndChangeNothing) {
  const uint32_t a = Submit();
  Jobs(queue_);
  struct Case {
    const char* what;
    std::function<CvDPStatus()> run;
    uint32_t word;
  } cases[] = {
      {"promote", [&] { return CvDPJobPromote(accessor_, Job(a)); }, kCvDPErrNotSupported},
      {"interrupt", [&] { return CvDPJobInterrupt(accessor_, Job(a)); }, kCvDPErrNotSupported},
      {"copy to another printer",
       [&] { return CvDPJobCopy(accessor_, Printer(queue_ + "_b"), Job(a), nullptr); },
       kCvDPErrNotSupported},
      // Printing again needs the finished job's files; a waiting job is refused.
      {"reprint of a job that has not printed",
       [&] { return CvDPJobCopy(accessor_, Printer(queue_), Job(a), nullptr); }, kCvDPErrJobState},
      {"move to its own printer",
       [&] {
         CvDPRef_T j = Job(a);
         return CvDPJobMove(accessor_, Printer(queue_), &j);
       },
       kCvDPErrBadArgument},
  };
  const std::vector<Listed> before = LpstatJobs(queue_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<uint32_t>(c.run()), c.word);
    EXPECT_EQ(LpstatJobs(queue_), before);
  }
}

TEST_F(IppBackEndTest, PrinterStatesReadAsTheServerShowsThem) {
  struct Case {
    std::vector<std::vector<std::string>> commands;
    const char* lpstat;  // what "lpstat -p" says of the queue
    uint32_t level;      // the status level the viewer reads
  } cases[] = {
      {{{"cupsenable", "Q"}, {"cupsaccept", "Q"}}, "is idle", 1},
      {{{"cupsdisable", "Q"}}, "disabled", 2},
      {{{"cupsdisable", "Q"}, {"cupsreject", "Q"}}, "disabled", 3},
  };
  CvDPRef_T printer = Printer(queue_);
  for (const Case& c : cases) {
    for (std::vector<std::string> command : c.commands) {
      command[1] = queue_;
      server->Run(command);
    }
    SCOPED_TRACE(c.lpstat);
    EXPECT_NE(server->Run({"lpstat", "-p", queue_}).find(c.lpstat), std::string::npos);
    CvDPASRef_T status = nullptr;
    ASSERT_EQ(CvDPPrtGetStatus(accessor_, printer, &status), 0);
    CvDPASAVPStruct avp{};
    ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, status,
                                        CvDPAttrTableOid(accessor_, kCvDPAttrPrinterStateLevel),
                                        &avp),
              0);
    EXPECT_EQ(avp.value->number, c.level);
    CvDPASReleaseRef(accessor_, &status);
  }
  server->Run({"cupsaccept", queue_});
  ASSERT_EQ(CvDPIppPausePrinter(queue_.c_str(), 0), 0u) << CvDPIppLastMessage();
  EXPECT_NE(server->Run({"lpstat", "-p", queue_}).find("is idle"), std::string::npos);
  ASSERT_EQ(CvDPIppPausePrinter(queue_.c_str(), 1), 0u) << CvDPIppLastMessage();
  EXPECT_NE(server->Run({"lpstat", "-p", queue_}).find("disabled"), std::string::npos);

  // The printer family's control: each control's server operation, as lpstat reads it.
  struct Control {
    uint32_t entry;
    std::vector<std::string> lpstat;
    const char* says;
  };
  const Control controls[] = {
      {kCvDPAttrControlResume, {"lpstat", "-p"}, "is idle"},
      {kCvDPAttrControlDisable, {"lpstat", "-a"}, "not accepting"},
      {kCvDPAttrControlEnable, {"lpstat", "-a"}, "accepting requests"},
      {kCvDPAttrControlPause, {"lpstat", "-p"}, "disabled"},
  };
  for (const Control& c : controls) {
    ASSERT_EQ(CvDPPrtControl(accessor_, printer, CvDPAttrTableOid(accessor_, c.entry)), 0) << c.says;
    std::vector<std::string> command = c.lpstat;
    command.push_back(queue_);
    EXPECT_NE(server->Run(command).find(c.says), std::string::npos) << server->Run(command);
  }
}

TEST(IppServerGoneTest, AServerThatStopsAnsweringOrGoesAwayGivesTheNoConnectionWord) {
  PrivateCupsServer own;
  if (!own.Up()) GTEST_SKIP() << "no print server of our own: " << own.Why();
  ASSERT_TRUE(own.AddQueue("q"));
  ScopedWorld scoped(WorldBuilder().Tree("T").Org("Acme").Build());
  AccessorRef_T accessor = nullptr;
  ASSERT_EQ(CvDPCreateAccessor("WS1", &accessor), 0);
  ASSERT_EQ(CvDPIppUseServer(own.Uri().c_str(), 500), 0u);
  Text16 name(u"q");
  CvDPRef_T printer = nullptr;
  ASSERT_EQ(CvDPPrtCreateRefBasedOnRegName(accessor, &name.record, &printer), 0);
  auto none = [](AccessorRef_T, void*, uint32_t, uint32_t, void*) -> int32_t { return 0; };
  ASSERT_EQ(CvDPPrtListJobs(accessor, printer, 0, nullptr, none, nullptr), 0);

  // Frozen: the request waits no longer than the limit.
  const pid_t pid = own.Pid();
  ::kill(pid, SIGSTOP);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtListJobs(accessor, printer, 0, nullptr, none, nullptr)),
            kCvDPErrNoConnection);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ::kill(pid, SIGCONT);
  ASSERT_EQ(CvDPPrtListJobs(accessor, printer, 0, nullptr, none, nullptr), 0) << "answers again";

  own.Stop();
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtListJobs(accessor, printer, 0, nullptr, none, nullptr)),
            kCvDPErrNoConnection);
  CvDPASRef_T status = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtGetStatus(accessor, printer, &status)),
            kCvDPErrNoConnection);
  CvDPPrtReleaseRef(accessor, &printer);
  CvDPIppUseWorld();
  CvDPDestroyAccessor(&accessor);
}

}  // namespace
}  // namespace vesk::test

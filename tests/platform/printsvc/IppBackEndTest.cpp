// The printer and job families served by a real print server: a private scheduler with
// file queues, and its own lp/lpstat as the independent peer that says what the server
// holds after each call.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPLib.h"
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

  // Prints `files` as one job named `name` through the job family's submission calls, as
  // the viewer's PrintFile does, with `copies` in the document set when not 0. The status
  // of the call that failed, or 0 with *job the submitted job's reference.
  CvDPStatus PrintThroughLibrary(const std::vector<std::string>& files, const std::string& name,
                                 uint32_t copies, CvDPRef_T* job = nullptr,
                                 const std::string& queue = {}) {
    CvDPASRef_T jobSet = nullptr, docSet = nullptr;
    CvDPRef_T made = nullptr;
    std::vector<CvDPRef_T> documents;
    const std::u16string name16 = Wide(name);
    auto run = [&]() -> CvDPStatus {
      if (CvDPStatus s = CvDPASCreateRef(accessor_, 2, &jobSet)) return s;
      if (CvDPStatus s = CvDPASCreateRef(accessor_, 2, &docSet)) return s;
      CvDPAttributeValue v{};
      v.type = 6;
      v.text = {static_cast<uint32_t>((name16.size() + 1) * 2), const_cast<char16_t*>(name16.c_str())};
      const CvDPOid* nameOid = CvDPAttrTableOid(accessor_, kCvDPAttrJobName);
      CvDPASAddAttribute(accessor_, jobSet, nameOid, kCvDPASOpSetValues);
      CvDPASAddAttrValue(accessor_, jobSet, nameOid, &v);
      if (copies != 0) {
        CvDPAttributeValue c{};
        c.type = 13;
        c.number = copies;
        const CvDPOid* copiesOid = CvDPAttrTableOid(accessor_, kCvDPAttrCopyCount);
        CvDPASAddAttribute(accessor_, docSet, copiesOid, kCvDPASOpSetValues);
        CvDPASAddAttrValue(accessor_, docSet, copiesOid, &c);
      }
      CvDPRef_T printer = Printer(queue.empty() ? queue_ : queue);
      if (CvDPStatus s = CvDPJobCreateRef(accessor_, printer, jobSet, &made)) return s;
      for (const std::string& file : files) {
        CvDPRef_T document = nullptr;
        if (CvDPStatus s = CvDPDocCreateRef(accessor_, made, -1, docSet, &document)) return s;
        documents.push_back(document);
        Text16 path(Wide(file));
        if (CvDPStatus s = CvDPDocTransferFile(accessor_, document, &path.record, 0, 0)) return s;
      }
      return CvDPJobSubmit(accessor_, made, 0);
    };
    const CvDPStatus status = run();
    for (CvDPRef_T& d : documents) CvDPDocReleaseRef(accessor_, &d);
    if (status == 0 && job != nullptr) {
      *job = made;
    } else if (made != nullptr) {
      CvDPJobReleaseRef(accessor_, &made);
    }
    if (jobSet != nullptr) CvDPASReleaseRef(accessor_, &jobSet);
    if (docSet != nullptr) CvDPASReleaseRef(accessor_, &docSet);
    return status;
  }

  // A file of the test's folder holding `bytes`.
  std::string File(const std::string& name, const std::string& bytes) {
    return server->WriteFile(name, bytes);
  }

  // The library's one line for the accessor's error record.
  std::string ErrorText() {
    char* text = nullptr;
    CreateErrorStringFromLibError(accessor_, &text);
    std::string out = text != nullptr ? text : "";
    MyFree(text);
    return out;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The device file of `queue` once it holds `bytes` bytes (it is written as the job prints).
  std::string OutputOnce(const std::string& queue, size_t bytes) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string out;
    while (std::chrono::steady_clock::now() < until) {
      out = Contents(server->OutputOf(queue));
      if (out.size() >= bytes) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
  }

  std::string queue_;
  std::vector<CvDPRef_T> refs_;
};

constexpr const char* kPending = "1.0.10175.1.0.0.6.18.1";

// The user the library's requests are made as (the login's): the owner lpstat shows.
std::string IppServerUser() {
  const passwd* me = ::getpwuid(::getuid());
  return me != nullptr ? me->pw_name : "";
}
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

TEST_F(IppBackEndTest, AFilePrintedThroughTheLibraryIsTheServersJobAndItsBytesReachTheDevice) {
  // Named as if it were text: its format is told by what it holds.
  const std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj << >> endobj\n%%EOF\n";
  const std::vector<Listed> before = LpstatJobs(queue_);
  CvDPRef_T job = nullptr;
  ASSERT_EQ(PrintThroughLibrary({File("report.txt", pdf)}, "/home/alice/report.txt", 2, &job), 0)
      << ErrorText();
  const std::vector<Listed> after = LpstatJobs(queue_);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back().owner, IppServerUser());
  const std::vector<JobRow> rows = Jobs(queue_);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().id, after.back().id);
  EXPECT_EQ(rows.back().name, "/home/alice/report.txt");

  // The reference the submission made names the server's job.
  CvDPASRef_T status = nullptr;
  ASSERT_EQ(CvDPJobGetStatus(accessor_, job, &status), 0);
  CvDPASReleaseRef(accessor_, &status);
  ASSERT_EQ(CvDPJobPause(accessor_, job), 0);
  EXPECT_EQ(LpstatAlerts(queue_)[after.back().id], "job-hold-until-specified");
  ASSERT_EQ(CvDPJobResume(accessor_, job), 0);
  CvDPJobReleaseRef(accessor_, &job);

  // Two copies of the bytes as they were, typed by their content.
  server->Run({"cupsenable", queue_});
  EXPECT_EQ(OutputOnce(queue_, 2 * pdf.size()), pdf + pdf);
  EXPECT_EQ(Contents(server->OutputOf(queue_) + ".formats"), "application/pdf\n");
}

TEST_F(IppBackEndTest, AJobOfTwoDocumentsIsOneServerJobThatPrintsBothInOrder) {
  const std::string text = "Dear customer,\n\tthank you.\n";
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\rIHDR", 8);
  const std::vector<std::string> files = {File("letter", text), File("logo.pdf", png)};
  // Waiting, it can be cancelled through its reference like any job.
  CvDPRef_T job = nullptr;
  ASSERT_EQ(PrintThroughLibrary(files, "letter", 0, &job), 0) << ErrorText();
  ASSERT_EQ(LpstatJobs(queue_).size(), 1u);
  ASSERT_EQ(CvDPJobCancel(accessor_, &job, 1, 0), 0) << ErrorText();
  EXPECT_TRUE(LpstatJobs(queue_).empty());
  if (job != nullptr) CvDPJobReleaseRef(accessor_, &job);

  ASSERT_EQ(PrintThroughLibrary(files, "letter", 0), 0) << ErrorText();
  ASSERT_EQ(LpstatJobs(queue_).size(), 1u) << "one job, not one per document";
  server->Run({"cupsenable", queue_});
  EXPECT_EQ(OutputOnce(queue_, text.size() + png.size()), text + png);
}

TEST_F(IppBackEndTest, RefusalsGiveTheirWordWithTheServersWordsAndQueueNothing) {
  const std::string other = queue_ + "_b";
  server->Run({"cupsreject", other});
  const uint32_t waiting = Submit();
  Jobs(queue_);
  CvDPRef_T cancelled = Job(waiting);
  server->Run({"cancel", queue_ + "-" + std::to_string(waiting)});
  struct Case {
    const char* what;
    std::function<CvDPStatus()> run;
    uint32_t word;
    const char* said;  // what the server's words hold; null: no server words
  } cases[] = {
      {"printing to a queue that accepts no jobs",
       [&] { return PrintThroughLibrary({File("a.txt", "text\n")}, "a.txt", 0, nullptr, other); },
       kCvDPErrJobState, "not accepting jobs"},
      {"printing a file that is not there",
       [&] { return PrintThroughLibrary({server->Folder() + "/missing.txt"}, "m", 0); },
       kCvDPErrDocNoFile, nullptr},
      {"holding a job that was cancelled",
       [&] { return CvDPJobPause(accessor_, cancelled); }, kCvDPErrJobState,
       "cannot be altered"},
      // A refusal of the library's own after one of the server's says nothing of the server.
      {"a job reference that is not one", [&] { return CvDPJobPause(accessor_, Printer(queue_)); },
       kCvDPErrBadReference, nullptr},
  };
  const std::vector<Listed> before = LpstatJobs(queue_), beforeOther = LpstatJobs(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<uint32_t>(c.run()), c.word);
    const std::string text = ErrorText();
    const size_t at = text.find(" (server: ");
    if (c.said == nullptr) {
      EXPECT_EQ(at, std::string::npos) << text;
      EXPECT_STREQ(CvDPLibServerMessage(accessor_), "");
    } else {
      ASSERT_NE(at, std::string::npos) << text;
      EXPECT_NE(text.find(c.said, at), std::string::npos) << text;
      EXPECT_EQ(text.back(), ')') << text;
    }
    EXPECT_EQ(LpstatJobs(queue_), before);
    EXPECT_EQ(LpstatJobs(other), beforeOther);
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
  EXPECT_EQ(std::string(CvDPLibServerMessage(accessor)),
            "The print server " + own.Address() + " did not answer within 500 ms.");
  ::kill(pid, SIGCONT);
  ASSERT_EQ(CvDPPrtListJobs(accessor, printer, 0, nullptr, none, nullptr), 0) << "answers again";

  own.Stop();
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtListJobs(accessor, printer, 0, nullptr, none, nullptr)),
            kCvDPErrNoConnection);
  EXPECT_EQ(std::string(CvDPLibServerMessage(accessor)).rfind("The print server " + own.Address(), 0), 0u)
      << CvDPLibServerMessage(accessor);
  CvDPASRef_T status = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtGetStatus(accessor, printer, &status)),
            kCvDPErrNoConnection);
  CvDPPrtReleaseRef(accessor, &printer);
  CvDPIppUseWorld();
  CvDPDestroyAccessor(&accessor);
}

}  // namespace
}  // namespace vesk::test

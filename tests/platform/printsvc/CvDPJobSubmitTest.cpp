// Submitting a new job: the job and its document are made, the file's data transferred,
// and the job queued, where it prints on the clock; files that are not one readable regular
// file of 1 byte to 4 GiB are refused with their reason and queue nothing.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/Clock.h"
#include "world/LiveQueues.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

const std::string kAlice = "CN=alice.OU=Sales.O=Acme";

vesk::World SubmitWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").State("idle");
  return b.Build();
}

void WriteFile(const fs::path& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, 'x');
}

class CvDPJobSubmitTest : public PrintsvcTest {
 protected:
  CvDPJobSubmitTest() : PrintsvcTest(SubmitWorld()) { laser_ = PrinterByName(accessor_, u"Laser"); }
  ~CvDPJobSubmitTest() override {
    if (document_ != nullptr) CvDPDocReleaseRef(accessor_, &document_);
    if (job_ != nullptr) CvDPJobReleaseRef(accessor_, &job_);
    CvDPPrtReleaseRef(accessor_, &laser_);
    LiveQueues::Stop();
  }

  vesk::Printer& Laser() { return scoped_.World().printers.front(); }

  // A job set holding `name` as job name (entry 90) and, when given, `owner` (entry 91).
  CvDPASRef_T JobSet(const std::u16string& name, const std::u16string& owner = {}) {
    CvDPASRef_T set = nullptr;
    EXPECT_EQ(CvDPASCreateRef(accessor_, 2, &set), 0);
    name16_ = name;
    owner16_ = owner;
    CvDPAttributeValue v{};
    v.type = 6;
    v.text = {static_cast<uint32_t>((name16_.size() + 1) * 2), name16_.data()};
    EXPECT_EQ(CvDPASAddAttribute(accessor_, set, Entry(kCvDPAttrJobName), kCvDPASOpSetValues), 0);
    EXPECT_EQ(CvDPASAddAttrValue(accessor_, set, Entry(kCvDPAttrJobName), &v), 0);
    if (!owner.empty()) {
      CvDPAttributeValue o{};
      o.type = kCvDPTypeQualifiedName;
      o.qualifiedName.kind = 2;
      o.qualifiedName.first = {static_cast<uint32_t>((owner16_.size() + 1) * 2), owner16_.data()};
      o.qualifiedName.second = {2, noTree_};
      EXPECT_EQ(CvDPASAddAttribute(accessor_, set, Entry(kCvDPAttrJobOwner), kCvDPASOpSetValues), 0);
      EXPECT_EQ(CvDPASAddAttrValue(accessor_, set, Entry(kCvDPAttrJobOwner), &o), 0);
    }
    sets_.push_back(set);
    return set;
  }

  // Makes the job (with `set`) and one document.
  void MakeJob(CvDPASRef_T set = nullptr) {
    ASSERT_EQ(CvDPJobCreateRef(accessor_, laser_, set, &job_), 0);
    ASSERT_EQ(CvDPDocCreateRef(accessor_, job_, -1, nullptr, &document_), 0);
  }
  CvDPStatus Transfer(const std::string& path) {
    Text16 text(std::u16string(path.begin(), path.end()));
    return CvDPDocTransferFile(accessor_, document_, &text.record, 0, 0);
  }

  void TearDown() override {
    for (CvDPASRef_T& set : sets_) CvDPASReleaseRef(accessor_, &set);
  }

  CvDPRef_T laser_ = nullptr;
  CvDPRef_T job_ = nullptr;
  CvDPRef_T document_ = nullptr;
  std::vector<CvDPASRef_T> sets_;
  std::u16string name16_, owner16_;
  char16_t noTree_[1] = {0};
};

TEST_F(CvDPJobSubmitTest, ASubmittedFileIsQueuedWithItsSizeAndDocumentAndPrintsOnTheClock) {
  LiveQueues::Start();
  const fs::path file = scoped_.Sandbox() / "report.pdf";
  WriteFile(file, 100000);  // 3 pages: 18 s at the default 10 pages a minute
  MakeJob(JobSet(u"Quarterly", u"CN=alice.OU=Sales.O=Acme"));
  ASSERT_EQ(Transfer(file.string()), 0);
  EXPECT_TRUE(Laser().jobs.empty());  // nothing is queued before the submission
  ASSERT_EQ(CvDPJobSubmit(accessor_, job_, 0), 0);

  ASSERT_EQ(Laser().jobs.size(), 1u);
  const vesk::Job& job = Laser().jobs[0];
  EXPECT_EQ(job.name, "Quarterly");
  EXPECT_EQ(job.owner, kAlice);
  EXPECT_EQ(job.state, "printing");  // the idle printer took it at once
  EXPECT_EQ(job.attributes.at("1.3.6.1.4.1.32473.1.2.50.119").at(0).number, 100000);
  EXPECT_EQ(job.attributes.at("1.3.6.1.4.1.32473.1.2.50.115").at(0).number,
            VirtualClock::kDefaultWallSeconds);
  ASSERT_EQ(job.documents.size(), 1u);
  EXPECT_EQ(job.documents[0].name, "report.pdf");
  EXPECT_EQ(job.documents[0].id, 1u);

  // The reference now names the queued job as any job reference does.
  CvDPASRef_T status = nullptr;
  ASSERT_EQ(CvDPJobGetStatus(accessor_, job_, &status), 0);
  CvDPASReleaseRef(accessor_, &status);
  EXPECT_EQ(CvDPDocCreateRef(accessor_, job_, -1, nullptr, &document_), kCvDPErrJobState);
  EXPECT_EQ(CvDPJobSubmit(accessor_, job_, 0), kCvDPErrJobState);

  scoped_.Clock().Advance(17000);
  EXPECT_EQ(Laser().jobs.size(), 1u);
  scoped_.Clock().Advance(1000);
  EXPECT_TRUE(Laser().jobs.empty());
  EXPECT_EQ(Laser().state, "idle");
}

TEST_F(CvDPJobSubmitTest, FilesThatAreNotOneReadableFileAreRefusedWithTheirReasonAndQueueNothing) {
  const fs::path dir = scoped_.Sandbox();
  WriteFile(dir / "plain.txt", 10);
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the path to print
    uint32_t word;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { return (dir / "nothing.pdf").string(); }, kCvDPErrDocNoFile, "no such file"},
      {"below a file", [&] { return (dir / "plain.txt" / "x").string(); }, kCvDPErrDocNoFile, "no such file"},
      {"empty", [&] { WriteFile(dir / "empty.txt", 0); return (dir / "empty.txt").string(); },
       kCvDPErrDocEmpty, "empty"},
      {"directory", [&] { return dir.string(); }, kCvDPErrDocNotAFile, "folder"},
      {"fifo", [&] { mkfifo((dir / "pipe").c_str(), 0600); return (dir / "pipe").string(); },
       kCvDPErrDocNotAFile, "FIFO"},
      {"link to a fifo",
       [&] { mkfifo((dir / "pipe2").c_str(), 0600);
             fs::create_symlink(dir / "pipe2", dir / "link");
             return (dir / "link").string(); },
       kCvDPErrDocNotAFile, "FIFO"},
      {"device", [] { return std::string("/dev/zero"); }, kCvDPErrDocNotAFile, "device"},
      {"socket",
       [&] {
         const std::string path = (dir / "sock").string();
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
         EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
         close(fd);
         return path;
       },
       kCvDPErrDocNotAFile, "socket"},
      {"over 4 GiB",
       [&] {
         const fs::path huge = dir / "huge.bin";
         WriteFile(huge, 0);
         fs::resize_file(huge, 4294967296ull);  // sparse: one byte over the 32-bit size
         return huge.string();
       },
       kCvDPErrDocTooLarge, "4 GiB"},
      {"empty name", [] { return std::string(); }, kCvDPErrDocNoFile, "no file"},
  };
  const uint32_t nextId = scoped_.World().nextId;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeJob();
    const std::string path = c.make();
    EXPECT_EQ(Transfer(path), static_cast<CvDPStatus>(c.word));
    EXPECT_EQ(accessor_->errorWord, c.word);
    EXPECT_NE(std::string(accessor_->detailText).find(c.reason), std::string::npos) << accessor_->detailText;
    EXPECT_EQ(CvDPJobSubmit(accessor_, job_, 0), kCvDPErrJobState);  // the document has no data
    EXPECT_TRUE(Laser().jobs.empty());
    EXPECT_EQ(scoped_.World().nextId, nextId);
    CvDPDocReleaseRef(accessor_, &document_);
    CvDPJobReleaseRef(accessor_, &job_);
  }
}

TEST_F(CvDPJobSubmitTest, AFileTheUserMayNotReadIsRefused) {
  // Root reads every file, so the check runs in a child that is nobody.
  char folder[] = "/tmp/vesk-submit-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  chmod(folder, 0755);
  const fs::path file = fs::path(folder) / "secret.txt";
  WriteFile(file, 10);
  chmod(file.c_str(), 0000);
  MakeJob();
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const bool refused = Transfer(file.string()) == static_cast<CvDPStatus>(kCvDPErrDocUnreadable) &&
                         std::string(accessor_->detailText).find("may not read") != std::string::npos;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::remove_all(folder);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CvDPJobSubmitTest, AJobUnderConstructionFollowsItsRules) {
  const fs::path file = scoped_.Sandbox() / "a.txt";
  WriteFile(file, 10);
  // Only the end of the document list is offered, and only to a job under construction.
  ASSERT_EQ(CvDPJobCreateRef(accessor_, laser_, nullptr, &job_), 0);
  EXPECT_EQ(CvDPDocCreateRef(accessor_, job_, 0, nullptr, &document_), kCvDPErrBadArgument);
  EXPECT_EQ(CvDPDocCreateRef(accessor_, laser_, -1, nullptr, &document_), kCvDPErrBadReference);
  EXPECT_EQ(CvDPJobSubmit(accessor_, job_, 0), kCvDPErrJobState);  // no document
  // The other job calls do not know it yet.
  EXPECT_EQ(CvDPJobPause(accessor_, job_), kCvDPErrBadReference);
  EXPECT_EQ(CvDPJobValidateRef(accessor_, job_), kCvDPErrBadReference);
  ASSERT_EQ(CvDPDocCreateRef(accessor_, job_, -1, nullptr, &document_), 0);
  ASSERT_EQ(Transfer(file.string()), 0);
  EXPECT_EQ(Transfer(file.string()), kCvDPErrJobState);  // one file per document
  EXPECT_EQ(CvDPJobSubmit(accessor_, job_, 1), kCvDPErrBadArgument);
  // Dropping it before the submission leaves no trace.
  CvDPDocReleaseRef(accessor_, &document_);
  CvDPJobReleaseRef(accessor_, &job_);
  EXPECT_TRUE(Laser().jobs.empty());

  // The owner is the caller: a job set naming somebody else is refused.
  MakeJob(JobSet(u"x", u"CN=bob.OU=Sales.O=Acme"));
  ASSERT_EQ(Transfer(file.string()), 0);
  EXPECT_EQ(CvDPJobSubmit(accessor_, job_, 0), kCvDPErrNoRights);
  EXPECT_TRUE(Laser().jobs.empty());
  CvDPDocReleaseRef(accessor_, &document_);
  CvDPJobReleaseRef(accessor_, &job_);

  // Without a job name the job is named after its document.
  MakeJob();
  ASSERT_EQ(Transfer(file.string()), 0);
  ASSERT_EQ(CvDPJobSubmit(accessor_, job_, 0), 0);
  ASSERT_EQ(Laser().jobs.size(), 1u);
  EXPECT_EQ(Laser().jobs[0].name, "a.txt");
}

TEST_F(CvDPJobSubmitTest, ASaveThatFailsQueuesNothingAndTheJobMaySubmitAgain) {
  const fs::path file = scoped_.Sandbox() / "a.txt";
  WriteFile(file, 10);
  // A state file below a plain file cannot be written, not even by root.
  SetStatePath(file / "world.json");
  MakeJob();
  ASSERT_EQ(Transfer(file.string()), 0);
  const uint32_t nextId = scoped_.World().nextId;
  EXPECT_EQ(CvDPJobSubmit(accessor_, job_, 0), kCvDPErrNoConnection);
  EXPECT_TRUE(Laser().jobs.empty());
  EXPECT_EQ(scoped_.World().nextId, nextId);
  SetStatePath(scoped_.Sandbox() / "world.json");
  ASSERT_EQ(CvDPJobSubmit(accessor_, job_, 0), 0);
  EXPECT_EQ(Laser().jobs.size(), 1u);
  SetStatePath({});
}

}  // namespace
}  // namespace vesk::test

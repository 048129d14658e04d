/*
 * Runs JobConfig against a small simulated print world and compares the record's fields with the
 * attributes stored on the job and its first document. The fixture installs the world, opens an
 * accessor, resolves the printer by name and then both jobs by the ids the world gave them; each
 * test builds its own record from those references. The Modify tests call Get first, so that only
 * the fields a test then edits differ from what is stored.
 */
#include "printer/JobConfig.h"

#include <gtest/gtest.h>

#include <string>

#include "PrinterFixture.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"

namespace vesk::test {
namespace {


// Job "J1" on P has a document with two copies; "J0" has no document.
vesk::World JobWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  b.Printer("P").NotificationUnavailable().Job("J1", "CN=U1.O=Acme").Document("D1").Job("J0");
  vesk::World w = b.Build();
  vesk::Job& job = w.FindPrinter("P")->jobs.at(0);
  job.attributes[kPriority] = {NumberValue(57, 50)};
  job.attributes[kScheduled] = {NumberValue(10, 1000000)};
  job.attributes[kListChoice] = {TextValue(1, "Letterhead")};
  job.attributes[EntryId(3)] = {TextValue(1, "Left to the list")};
  job.attributes[OwnId(0, 2, 0)] = {};  // profiles this workstation cannot read
  job.documents.at(0).attributes[kCopies] = {NumberValue(13, 2)};
  return w;
}

class JobConfigTest : public ::testing::Test {
 protected:
  JobConfigTest() : scoped_(JobWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string wide = u"P";
    CvDPFullName full{0, wide.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printer_), 0);
    // The indexes follow the order in which JobWorld adds the jobs: jobs_[0] refers to J1 and
    // jobs_[1] to J0.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer_, Agent().jobs.at(i).id, &jobs_[i]),
                0);
    }
  }
  ~JobConfigTest() override {
    // Faults go first, so that one a test left armed cannot hit the releases; the accessor goes
    // last because each release still takes it.
    TheFaults().Clear();
    for (CvDPRef_T& job : jobs_) CvDPJobReleaseRef(accessor_, &job);
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
  }
  vesk::Printer& Agent() { return *scoped_.World().FindPrinter("P"); }
  vesk::Job& Job() { return Agent().jobs.at(0); }

  // Declared first, so the world is in place before the constructor body makes its calls and
  // outlives the destructor body.
  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
  CvDPRef_T jobs_[2] = {};
};

TEST_F(JobConfigTest, GetReadsTheJobAndItsFirstDocument) {
  JobConfig c(accessor_, jobs_[0], printer_);
  ASSERT_NE(c.documentRef, nullptr);
  ASSERT_EQ(c.Get(), 0);
  EXPECT_EQ(c.priority, 50);
  EXPECT_EQ(c.scheduledTime, 1000000u);
  EXPECT_EQ(Str(c.listChoice), "Letterhead");
  EXPECT_EQ(c.copyCount, 2u);
  // The job's list holds what the record does not carry, and nothing that it does.
  ASSERT_GE(c.jobProperties.GetPropertyCount(), 1);
  // 57 and 10 are the types JobWorld gave the priority and the scheduled time, which the record
  // holds in fields of its own.
  bool other = false;
  for (int32_t i = 0; i < c.jobProperties.GetPropertyCount(); ++i) {
    const Property* p = c.jobProperties.GetProperty(i);
    EXPECT_NE(p->type, 57u);
    EXPECT_NE(p->type, 10u);
    other = other || (p->values != nullptr && Str(p->values->text) == "Left to the list");
  }
  EXPECT_TRUE(other);
}

TEST_F(JobConfigTest, ModifyWritesChangesAndRemovesClearedSettings) {
  JobConfig c(accessor_, jobs_[0], printer_);
  ASSERT_EQ(c.Get(), 0);
  c.priority = 100;
  c.copyCount = 5;
  // A zero time and a zero choice state both ask for removal: the attributes must be gone from the
  // job, not stored as zero or empty.
  c.scheduledTime = 0;
  c.listChoiceState = 0;
  ASSERT_EQ(c.Modify(), 0);
  EXPECT_EQ(Job().attributes.at(kPriority).at(0).number, 100);
  EXPECT_EQ(Job().documents.at(0).attributes.at(kCopies).at(0).number, 5);
  EXPECT_EQ(Job().attributes.count(kScheduled), 0u);
  EXPECT_EQ(Job().attributes.count(kListChoice), 0u);
  EXPECT_EQ(Job().attributes.count(OwnId(0, 2, 0)), 1u);  // unseen profiles stay
}

TEST_F(JobConfigTest, ModifyFailureLeavesJobAndRecord) {
  JobConfig c(accessor_, jobs_[0], printer_);
  ASSERT_EQ(c.Get(), 0);
  // A copy, not a reference: comparing Job() with itself after the failed call would prove
  // nothing.
  const vesk::Job before = Job();
  c.priority = 1;
  TheFaults().FailNext("CvDPJobModifyAttrs", 77, 0x30001);
  EXPECT_EQ(c.Modify(), 77);
  EXPECT_EQ(Job(), before);
  EXPECT_EQ(c.priority, 1);
}

TEST_F(JobConfigTest, JobWithoutDocument) {
  JobConfig c(accessor_, jobs_[1], printer_);
  EXPECT_EQ(c.documentRef, nullptr);
  EXPECT_EQ(c.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  EXPECT_STREQ(accessor_->moduleName, "prtguts");
}

}  // namespace
}  // namespace vesk::test

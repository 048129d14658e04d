/*
 * Checks that a job and its documents are read and modified through references that stay separate
 * from each other. The fixture builds a world with one printer, one job and two documents, and
 * opens the printer reference from which each test derives a job reference and then a document
 * reference. Attribute sets carry values in both directions, and the tests compare them with the
 * world's own data. Document references depend on the job still being there, so removing it from
 * the world makes both kinds fail.
 */
#include <gtest/gtest.h>

#include "PrintsvcFixture.h"

namespace vesk::test {
namespace {

// The last arcs, 90 and 94, are the numbers the tests pass to Entry to name the same attributes.
const std::string kName = "1.3.6.1.4.1.32473.1.2.50.90";
const std::string kCopies = "1.3.6.1.4.1.32473.1.2.50.94";

vesk::World JobWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Manager("PSM1").Printer("P1").Job("J1").Document("d1").Document("d2");
  // The last printer and its last job are P1 and J1, just added. The reference points into the
  // world under construction, so it is used before Build.
  vesk::Job& job = b.Raw().printers.back().jobs.back();
  job.attributes[kName] = {TextValue(6, "report")};
  // Only the second document gets a copies value, so reading 2 back proves that document id 2 was
  // resolved to index 1 and not to its neighbour or the job.
  job.documents[1].attributes[kCopies] = {NumberValue(13, 2)};
  return b.Build();
}

class CvDPJobTest : public PrintsvcTest {
 protected:
  CvDPJobTest() : PrintsvcTest(JobWorld()) {
    Text16 name(u"P1");
    CvDPFullName full{0, name.chars.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printer_), 0);
    // The id is taken from the world rather than assumed, as the builder assigns it.
    jobId_ = scoped_.World().printers[0].jobs[0].id;
  }
  ~CvDPJobTest() override { CvDPPrtReleaseRef(accessor_, &printer_); }

  // Looks the job up afresh on each call; it must not be used once the test has cleared the job
  // list.
  vesk::Job& WorldJob() { return scoped_.World().printers[0].jobs[0]; }

  CvDPRef_T printer_ = nullptr;
  uint32_t jobId_ = 0;
};

TEST_F(CvDPJobTest, JobAndDocumentReferencesReadTheirOwnAttributes) {
  CvDPRef_T job = nullptr;
  CvDPRef_T document = nullptr;
  // One job exists, so an id 100 higher matches nothing. Document id 3 fails likewise below, as
  // the job has ids 1 and 2.
  EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer_, jobId_ + 100, &job),
            static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer_, jobId_, &job), 0);
  EXPECT_EQ(CvDPDocCreateRefBasedOnDocId(accessor_, job, 3, &document),
            static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  ASSERT_EQ(CvDPDocCreateRefBasedOnDocId(accessor_, job, 2, &document), 0);

  CvDPASRef_T set = nullptr;
  CvDPASAVPStruct cursor{};
  ASSERT_EQ(CvDPJobGetAttributeSet(accessor_, job, nullptr, &set), 0);
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, Entry(90), &cursor), 0);
  EXPECT_EQ(cursor.value->type, 6u);
  // The cursor's value is read before the set is released, and the variable is then reused for the
  // document's set.
  CvDPASReleaseRef(accessor_, &set);
  ASSERT_EQ(CvDPDocGetAttributeSet(accessor_, document, nullptr, &set), 0);
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, Entry(94), &cursor), 0);
  EXPECT_EQ(cursor.value->number, 2u);
  CvDPASReleaseRef(accessor_, &set);

  // A job that went away leaves its references dead; a document reference is no job one.
  EXPECT_EQ(CvDPJobValidateRef(accessor_, document), static_cast<CvDPStatus>(kCvDPErrBadReference));
  // Clearing the list behind the references' backs imitates a job that has finished or been
  // cancelled.
  scoped_.World().printers[0].jobs.clear();
  EXPECT_EQ(CvDPJobValidateRef(accessor_, job), static_cast<CvDPStatus>(kCvDPErrBadReference));
  EXPECT_EQ(CvDPDocGetAttributeSet(accessor_, document, nullptr, &set),
            static_cast<CvDPStatus>(kCvDPErrBadReference));
  // Dead references still have to be given back, and destroying them succeeds.
  EXPECT_EQ(CvDPDocDestroyRef(accessor_, &document), 0);
  EXPECT_EQ(CvDPJobDestroyRef(accessor_, &job), 0);
}

TEST_F(CvDPJobTest, JobModificationCoversBothSetsOrNeither) {
  CvDPRef_T job = nullptr;
  CvDPRef_T document = nullptr;
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer_, jobId_, &job), 0);
  ASSERT_EQ(CvDPDocCreateRefBasedOnDocId(accessor_, job, 1, &document), 0);
  Text16 text(u"summary");
  CvDPAttributeValue name{};
  name.type = 6;
  name.text = text.record;
  CvDPAttributeValue copies{};
  copies.type = 13;
  copies.number = 4;
  CvDPASRef_T jobSet = nullptr;
  CvDPASRef_T docSet = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &jobSet), 0);
  ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &docSet), 0);
  // Each set holds a single attribute, so every change seen later can be traced to one set: the
  // name to the job, the copies to the document.
  ASSERT_EQ(CvDPASAddAttribute(accessor_, jobSet, Entry(90), kCvDPASOpDefault), 0);
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, jobSet, Entry(90), &name), 0);
  ASSERT_EQ(CvDPASAddAttribute(accessor_, docSet, Entry(94), kCvDPASOpDefault), 0);
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, docSet, Entry(94), &copies), 0);

  // An operator the document set cannot take: the job keeps its name too.
  EXPECT_EQ(CvDPJobModifyAttrs(accessor_, job, jobSet, 1, document, docSet, 9),
            static_cast<CvDPStatus>(kCvDPErrBadOperation));
  // The job's own operator, 1, was acceptable, so an unchanged name shows that nothing is applied
  // until both halves have been accepted.
  EXPECT_EQ(WorldJob().attributes.at(kName).front().text, "report");
  EXPECT_TRUE(WorldJob().documents[0].attributes.empty());

  // Same sets, now with operator 1 for both: the refused call has not used them up. Document id 1
  // is index 0, which had no attributes and now holds copies 4.
  ASSERT_EQ(CvDPJobModifyAttrs(accessor_, job, jobSet, 1, document, docSet, 1), 0);
  EXPECT_EQ(WorldJob().attributes.at(kName).front().text, "summary");
  EXPECT_EQ(WorldJob().documents[0].attributes.at(kCopies).front().number, 4);
  ASSERT_EQ(CvDPDocModifyAttrs(accessor_, document, docSet, 2), 0);
  CvDPASReleaseRef(accessor_, &jobSet);
  CvDPASReleaseRef(accessor_, &docSet);
  CvDPDocReleaseRef(accessor_, &document);
  CvDPJobReleaseRef(accessor_, &job);
}

}  // namespace
}  // namespace vesk::test

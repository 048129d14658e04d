// The fault matrix itself: writes with known faults must be reported, at the position that
// shows them, and a sound write must hold everywhere.
#include "support/FaultMatrix.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/Memory.h"
#include "support/WorldBuilder.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

vesk::World OnePrinter() { return WorldBuilder().Tree("T").Org("Acme").Printer("P1").Build(); }

// Adds one value to P1's "note" attribute, after building an attribute set and taking one
// block of memory; how it goes wrong is the case's.
class NoteWrite : public ClientWrite {
 public:
  enum class Fault { kNone, kSuccessWithoutTheWrite, kFailureAfterTheWrite, kLeak };
  // `afresh`: as a host command, which reads what was saved each run and must leave it as
  // it was when it fails.
  explicit NoteWrite(Fault fault, bool afresh = false) : fault_(fault), afresh_(afresh) {}
  bool StartsAfresh() const override { return afresh_; }

  int32_t Write() override {
    vesk::AttributeMap& attributes = CurrentWorld()->FindPrinter("P1")->attributes;
    CvDPASRef_T set = nullptr;
    if (int32_t rc = CvDPASCreateRef(accessor_, 1, &set)) {
      if (fault_ == Fault::kLeak) Forget(MyMalloc(8));
      return fault_ == Fault::kSuccessWithoutTheWrite ? 0 : rc;
    }
    CvDPASReleaseRef(accessor_, &set);
    if (fault_ != Fault::kFailureAfterTheWrite && !afresh_) {
      void* block = MyMalloc(8);
      if (block == nullptr) return -1;
      MyFree(block);
    }
    // A write that is not the same again: each one adds a value.
    if (fault_ == Fault::kFailureAfterTheWrite || attributes["note"].empty()) {
      attributes["note"].push_back(TextValue(1, "written"));
    }
    if (fault_ == Fault::kFailureAfterTheWrite || afresh_) {
      void* block = MyMalloc(8);
      if (block == nullptr) return -1;
      MyFree(block);
    }
    return 0;
  }

 private:
  // Drops the only pointer to a block.
  static void Forget(void* block) { static_cast<void>(block); }

  Fault fault_;
  bool afresh_;
};

WriteScenario Note(NoteWrite::Fault fault, std::vector<ToleratedFailure> tolerated = {}) {
  return {"note", OnePrinter, [fault] { return std::make_unique<NoteWrite>(fault); },
          std::move(tolerated)};
}

TEST(FaultMatrixTest, ASoundWriteHoldsAtEveryCallAndAllocation) {
  const MatrixCounts counts = RunFaultMatrix(Note(NoteWrite::Fault::kNone));
  EXPECT_EQ(counts.calls, 1u);  // the set's creation; its release is not failed
  EXPECT_EQ(counts.givingBack, 1u);
  EXPECT_EQ(counts.allocations, 1u);
  EXPECT_EQ(counts.held, 2u);
  EXPECT_EQ(counts.broken, 0u);
}

TEST(FaultMatrixTest, FaultsAreReportedAtTheirPosition) {
  EXPECT_NONFATAL_FAILURE(RunFaultMatrix(Note(NoteWrite::Fault::kSuccessWithoutTheWrite)),
                          "CvDPASCreateRef #1 failing: success reported");
  EXPECT_NONFATAL_FAILURE(RunFaultMatrix(Note(NoteWrite::Fault::kFailureAfterTheWrite)),
                          "allocation #1 failing: failed with -1; after the retry");
  EXPECT_NONFATAL_FAILURE(RunFaultMatrix(Note(NoteWrite::Fault::kLeak)),
                          "CvDPASCreateRef #1 failing: leaked 1 global memory block(s)");
}

// The same write failing after it made its change: a retry completes it, which is enough for
// a write on objects the user holds, but a command that failed must not have saved anything.
TEST(FaultMatrixTest, ACommandThatFailsAfterItsChangeBreaksEvenWhenARetryConverges) {
  auto scenario = [](bool afresh) {
    WriteScenario s = Note(NoteWrite::Fault::kNone);
    s.start = [afresh] { return std::make_unique<NoteWrite>(NoteWrite::Fault::kNone, afresh); };
    return s;
  };
  EXPECT_EQ(RunFaultMatrix(scenario(false)).broken, 0u);
  EXPECT_NONFATAL_FAILURE(RunFaultMatrix(scenario(true)),
                          "allocation #1 failing: failed with -1, but the saved state changed");
}

TEST(FaultMatrixTest, AToleratedFailureIsAllowedWhenTheRetryCompletes) {
  const MatrixCounts counts = RunFaultMatrix(
      Note(NoteWrite::Fault::kSuccessWithoutTheWrite,
           {{"CvDPASCreateRef", "a set that cannot be made leaves the note for the next write"}}));
  EXPECT_EQ(counts.allowed, 1u);
  EXPECT_EQ(counts.broken, 0u);
}

}  // namespace
}  // namespace vesk::test

// The move or copy dialog of Laser's first job, as the job viewer opens it, holding the
// job's reference for as long as it lives.
#pragma once

#include <gtest/gtest.h>

#include "printsvc/CvDPJob.h"
#include "viewer/NMoveCopyDialog.h"
#include "world/WorldRegistry.h"

namespace vesk::test {

class FirstJobDialog : public NMoveCopyDialog {
 public:
  // `copy` 0 moves, 1 copies; the first job must be "a.doc".
  FirstJobDialog(AccessorRef_T accessor, CvDPRef_T laser, int copy)
      : NMoveCopyDialog(accessor, nullptr, FirstJob(accessor, laser), laser, name_, source_, copy), accessor_(accessor) {}
  ~FirstJobDialog() override { CvDPJobReleaseRef(accessor_, &job_); }

 private:
  static CvDPRef_T FirstJob(AccessorRef_T accessor, CvDPRef_T laser) {
    CvDPRef_T job = nullptr;
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor, laser, CurrentWorld()->FindPrinter("Laser")->jobs.at(0).id, &job), 0);
    created_ = job;
    return job;
  }
  static inline CvDPRef_T created_ = nullptr;
  static inline char name_[] = "a.doc";
  static inline char source_[] = "Laser";
  AccessorRef_T accessor_;
  CvDPRef_T job_ = created_;
};

}  // namespace vesk::test

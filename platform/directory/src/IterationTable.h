// Open read iterations: what a CvDSRead still has to deliver, by iteration handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <vector>

#include "DirectoryBuffer.h"
#include "directory/CvDSTypes.h"

namespace vesk::directory {

struct Iteration {
  CvDSContext_T context = kCvDSNoContext;
  uint32_t infoType = 0;
  // The attributes as they were when the read began, and the next one to deliver.
  std::vector<CvDSBuffer::ResultAttribute> attributes;
  size_t attribute = 0;
  size_t value = 0;

  bool Done() const { return attribute >= attributes.size(); }
};

class IterationTable {
 public:
  static IterationTable& Instance();

  CvDSIteration_T Open(std::shared_ptr<Iteration> iteration);
  // The iteration when it is open on `context`, else null. Shared, so a read can go on
  // with it while another closes it; the snapshot is never copied between rounds.
  std::shared_ptr<Iteration> Find(CvDSIteration_T handle, CvDSContext_T context) const;
  bool Close(CvDSIteration_T handle, CvDSContext_T context);
  // Closes every iteration of a context that is being freed.
  void CloseAll(CvDSContext_T context);

 private:
  mutable std::mutex mutex_;
  std::map<CvDSIteration_T, std::shared_ptr<Iteration>> open_;
  CvDSIteration_T next_ = 1;
};

}  // namespace vesk::directory

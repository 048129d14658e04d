// Open iterations: what a CvDSRead or CvDSList still has to deliver, by iteration handle.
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
  uint32_t operation = kCvDSOpRead;  // kCvDSOpRead or kCvDSOpList: a handle serves only its own
  uint32_t infoType = 0;
  // The attributes as they were when the read began, and the next one to deliver.
  std::vector<CvDSBuffer::ResultAttribute> attributes;
  size_t attribute = 0;
  size_t value = 0;
  // The objects as they were when the listing began, and the next one to deliver.
  std::vector<CvDSBuffer::ListedObject> objects;
  size_t object = 0;

  bool Done() const {
    return operation == kCvDSOpList ? object >= objects.size() : attribute >= attributes.size();
  }
};

class IterationTable {
 public:
  static IterationTable& Instance();

  CvDSIteration_T Open(std::shared_ptr<Iteration> iteration);
  // The iteration when it is open on `context` for `operation`, else null. Shared, so a read can go on
  // with it while another closes it; the snapshot is never copied between rounds.
  std::shared_ptr<Iteration> Find(CvDSIteration_T handle, CvDSContext_T context,
                                  uint32_t operation) const;
  bool Close(CvDSIteration_T handle, CvDSContext_T context);
  // Closes every iteration of a context that is being freed.
  void CloseAll(CvDSContext_T context);
  // After a round was delivered from `state`: a finished iteration is closed (when it was
  // open) and *handle becomes kCvDSNoIteration; an unfinished new one is opened into *handle.
  void Settle(std::shared_ptr<Iteration> state, bool fresh, CvDSIteration_T* handle);

 private:
  mutable std::mutex mutex_;
  std::map<CvDSIteration_T, std::shared_ptr<Iteration>> open_;
  CvDSIteration_T next_ = 1;
};

}  // namespace vesk::directory

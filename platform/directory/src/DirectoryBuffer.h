// What a CvDSBuf_T points to: a byte budget and the requests or results it holds, plus
// the table of live buffers, so a stale or foreign pointer is refused instead of used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "directory/CvDSTypes.h"
#include "world/World.h"

struct CvDSBuffer {
  enum class Kind { kEmpty, kRead, kModify, kResult };

  struct Change {
    uint32_t type = 0;
    std::string attribute;
    std::vector<vesk::DirectoryValue> values;
  };

  struct ResultAttribute {
    std::string name;
    uint32_t syntax = 0;  // of its values; 0 when it has none
    std::vector<vesk::DirectoryValue> values;
  };

  // Space each item takes in the budget.
  static uint32_t NameCost(const std::string& name);
  static constexpr uint32_t kChangeCost = 4;
  static constexpr uint32_t kResultAttributeCost = 8;
  static constexpr uint32_t kValueCost = 4;

  explicit CvDSBuffer(uint32_t size) : capacity(size) {}

  // Empties the buffer for a new use.
  void Reset(Kind newKind);
  // Takes `bytes` of the budget; false (and nothing taken) when they do not fit.
  bool Reserve(uint32_t bytes);
  uint32_t Room() const { return capacity - used; }

  const uint32_t capacity;
  uint32_t used = 0;
  Kind kind = Kind::kEmpty;
  std::vector<std::string> names;        // kRead
  std::vector<Change> changes;           // kModify
  std::vector<ResultAttribute> results;  // kResult
  size_t nextAttribute = 0;              // read cursor: results[nextAttribute - 1] is current
  size_t nextValue = 0;
};

namespace vesk::directory {

class BufferTable {
 public:
  static BufferTable& Instance();

  void Add(CvDSBuffer* buffer);
  // False when `buffer` is not a live buffer.
  bool Remove(CvDSBuffer* buffer);
  bool Live(const CvDSBuffer* buffer) const;

 private:
  mutable std::mutex mutex_;
  std::set<const CvDSBuffer*> live_;
};

}  // namespace vesk::directory

// What a CvDSBuf_T points to: a byte budget and the requests or results it holds, plus
// the table of live buffers, so a stale or foreign pointer is refused instead of used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ContextTable.h"
#include "directory/CvDSTypes.h"
#include "world/World.h"

struct CvDSBuffer {
  enum class Kind { kEmpty, kRead, kModify, kResult, kListing };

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

  // One object of a listing: its name as handed back, class, id and how many objects lie
  // directly below it.
  struct ListedObject {
    std::u16string name;
    std::u16string className;
    uint32_t id = 0;
    uint32_t subordinates = 0;
  };

  // Space each item takes in the budget.
  static uint32_t NameCost(const std::string& name);
  // A listed object: 8 for id and count, then both texts with their terminators.
  static uint32_t ListedCost(const ListedObject& object);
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
  std::vector<ListedObject> listed;      // kListing
  size_t nextAttribute = 0;              // read cursor: results[nextAttribute - 1] is current
  size_t nextValue = 0;
  size_t nextObject = 0;                 // listing cursor: listed[nextObject] comes next
};

namespace vesk::directory {

// An attribute or class name from a caller: 1 to kCvDSMaxAttrNameChars characters.
// kCvDSErrBadParameter for null, kCvDSErrNameTooLong, kCvDSErrBadName when empty.
int32_t ReadAttributeName(const char16_t* name, std::string& out);

// The shared opening of the calls on a buffer: log `call` with the context and `more`,
// take an injected fault, then check for a live context (copied into `found`) and buffer.
int32_t EnterBufferCall(std::string_view call, CvDSContext_T context, CvDSBuf_T buffer,
                        ContextRef& found, std::string more = {});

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

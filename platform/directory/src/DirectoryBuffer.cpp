/*
 * Keeps the byte budget and contents of a CvDSBuffer and does the checks that open a call on one.
 * EnterBufferCall runs the fault step first, then looks up the context, then the buffer, so the
 * first failure decides the status. BufferTable compares pointer values under its mutex and never
 * dereferences them.
 */
#include "DirectoryBuffer.h"

#include "CallGate.h"
#include "Utf.h"

uint32_t CvDSBuffer::NameCost(const std::string& name) {
  // Counted in UTF-16 units rather than UTF-8 bytes, terminator included: a two-letter name costs
  // 4 + 2 * 3 = 10.
  return uint32_t(4 + 2 * (vesk::directory::FromUtf8(name).size() + 1));
}

uint32_t CvDSBuffer::ListedCost(const ListedObject& object) {
  return uint32_t(8 + 2 * (object.name.size() + 1) + 2 * (object.className.size() + 1));
}

void CvDSBuffer::Reset(Kind newKind) {
  kind = newKind;
  used = 0;
  names.clear();
  changes.clear();
  results.clear();
  listed.clear();
  nextAttribute = 0;
  nextValue = 0;
  nextObject = 0;
}

bool CvDSBuffer::Reserve(uint32_t bytes) {
  // Comparing with Room() instead of adding first keeps used + bytes from wrapping around.
  if (bytes > Room()) return false;
  used += bytes;
  return true;
}

namespace vesk::directory {

int32_t ReadAttributeName(const char16_t* name, std::string& out) {
  if (name == nullptr) return kCvDSErrBadParameter;
  size_t length = 0;
  while (name[length] != 0) {
    // The length is checked before the next unit is read, so an unterminated name is read for at
    // most kCvDSMaxAttrNameChars + 1 units.
    if (++length > kCvDSMaxAttrNameChars) return kCvDSErrNameTooLong;
  }
  if (length == 0) return kCvDSErrBadName;
  out = ToUtf8(std::u16string_view(name, length));
  return kCvDSOk;
}

int32_t EnterBufferCall(std::string_view call, CvDSContext_T context, CvDSBuf_T buffer,
                        ContextRef& found, std::string more) {
  if (auto fault = EnterCall(call, [&] { return std::string(ArgContext(context, more)); }))
    return *fault;
  found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (!BufferTable::Instance().Live(buffer)) return kCvDSErrBadBuffer;
  return kCvDSOk;
}

BufferTable& BufferTable::Instance() {
  static BufferTable table;
  return table;
}

void BufferTable::Add(CvDSBuffer* buffer) {
  std::lock_guard lock(mutex_);
  live_.insert(buffer);
}

bool BufferTable::Remove(CvDSBuffer* buffer) {
  std::lock_guard lock(mutex_);
  return live_.erase(buffer) != 0;
}

bool BufferTable::Live(const CvDSBuffer* buffer) const {
  std::lock_guard lock(mutex_);
  return live_.count(buffer) != 0;
}

}  // namespace vesk::directory

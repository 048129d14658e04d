#include "DirectoryBuffer.h"

#include "Utf.h"

uint32_t CvDSBuffer::NameCost(const std::string& name) {
  return uint32_t(4 + 2 * (vesk::directory::FromUtf8(name).size() + 1));
}

void CvDSBuffer::Reset(Kind newKind) {
  kind = newKind;
  used = 0;
  names.clear();
  changes.clear();
  results.clear();
  nextAttribute = 0;
  nextValue = 0;
}

bool CvDSBuffer::Reserve(uint32_t bytes) {
  if (bytes > Room()) return false;
  used += bytes;
  return true;
}

namespace vesk::directory {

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

/*
 * Sets and extends owned strings by building the complete new string first and then swapping it
 * in. Concatenate does the allocation and copying for both, and HeyReplaceString frees the old
 * string and stores the new one. Because the old string is freed last, the source may be the
 * destination's own current string.
 */
#include "core/StringValue.h"

#include <cstring>

#include "core/ErrorRecord.h"
#include "core/Memory.h"

namespace {

constexpr const char* kModule = "propguts";
constexpr uint32_t kLineSetNoTarget = 1812;
constexpr uint32_t kLineSetMemory = 1814;
constexpr uint32_t kLineAppendArgument = 1932;
constexpr uint32_t kLineAppendMemory = 1941;

// A new owned string of `a` followed by `b` (either may be null); null when it cannot be had.
char* Concatenate(const char* a, const char* b) {
  const size_t lengthA = a != nullptr ? std::strlen(a) : 0;
  const size_t lengthB = b != nullptr ? std::strlen(b) : 0;
  // Terminator included, the size must not exceed 65535, so the longest string has 65534
  // characters.
  auto* out = static_cast<char*>(HeyMallocChecked(lengthA + lengthB + 1));
  if (out == nullptr) return nullptr;
  if (lengthA != 0) std::memcpy(out, a, lengthA);
  if (lengthB != 0) std::memcpy(out + lengthA, b, lengthB);
  out[lengthA + lengthB] = '\0';
  return out;
}

}  // namespace

// The fresh string must not be the one already stored, or the pointer kept would be to freed
// memory.
void HeyReplaceString(char** dst, char* fresh) {
  MyFree(*dst);
  *dst = fresh;
}

int32_t HeySetString(char** dst, const char* src) {
  if (dst == nullptr) return -1;
  if (src == nullptr) {
    HeyReplaceString(dst, nullptr);
    return 0;
  }
  // An empty source still gives an allocated one-byte string; only a null source leads to null.
  char* copy = Concatenate(src, nullptr);
  if (copy == nullptr) return -1;
  HeyReplaceString(dst, copy);
  return 0;
}

int32_t HeySetString(AccessorRef_T accessor, char** dst, const char* src) {
  if (dst == nullptr) return HeyRecordError(accessor, kErrArgument, kLineSetNoTarget, kModule);
  // The target was checked above, so a failure here can only be the allocation.
  if (HeySetString(dst, src) != 0) {
    return HeyRecordError(accessor, kErrMemory, kLineSetMemory, kModule);
  }
  return 0;
}

int32_t HeyAppendString(AccessorRef_T accessor, char** dst, const char* src) {
  if (dst == nullptr || src == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineAppendArgument, kModule);
  }
  char* joined = Concatenate(*dst, src);
  if (joined == nullptr) return HeyRecordError(accessor, kErrMemory, kLineAppendMemory, kModule);
  HeyReplaceString(dst, joined);
  return 0;
}

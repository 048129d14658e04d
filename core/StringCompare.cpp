/*
 * Compares two local strings by making upper-cased copies, running strcmp on them and reducing the
 * result to a sign. The copies come from the library's allocator and are freed before returning. A
 * result of -1 can mean less, a null argument or a failed allocation, so only 0 is unambiguous.
 */
#include "core/StringCompare.h"

#include <algorithm>
#include <cstring>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "locale/LocalText.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineDiffer = 1892;
constexpr uint32_t kLineCopySecond = 1897;
constexpr uint32_t kLineCopyFirst = 1903;

// An owned upper-cased copy of `s`; null when it cannot be allocated. Text the case rules
// cannot read is compared as it stands.
char* UpperCopy(const char* s) {
  using vesk::locale::ConversionStatus;
  // The first call, without a buffer, only asks for the length, since upper-casing may change it.
  const vesk::locale::ConversionResult sized = vesk::locale::ToUpperLocal(s, -1, nullptr, 0);
  const bool upper = sized.status != ConversionStatus::Failed;
  const size_t length = upper ? static_cast<size_t>(sized.needed) : std::strlen(s);
  auto* copy = static_cast<char*>(HeyMallocChecked(length + 1));
  if (copy == nullptr) return nullptr;
  if (!upper || vesk::locale::ToUpperLocal(s, -1, copy, static_cast<int32_t>(length + 1))
                        .status != ConversionStatus::Ok) {
    // Bounded by the allocated length as well: if 5 bytes were sized for a 7-byte string and the
    // second call fails, only 5 are copied.
    const size_t n = std::min(length, std::strlen(s));
    std::memcpy(copy, s, n);
    copy[n] = '\0';
  }
  return copy;
}

}  // namespace

int32_t HeyStrCmpI(AccessorRef_T accessor, const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return -1;
  char* upperB = UpperCopy(b);
  if (upperB == nullptr) return HeyRecordError(accessor, kErrMemory, kLineCopySecond, kModule);
  char* upperA = UpperCopy(a);
  if (upperA == nullptr) {
    MyFree(upperB);
    return HeyRecordError(accessor, kErrMemory, kLineCopyFirst, kModule);
  }
  const int order = std::strcmp(upperA, upperB);
  MyFree(upperA);
  MyFree(upperB);
  const int32_t sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  // Recorded for information only; the sign is still returned.
  if (sign != 0 && accessor != nullptr) {
    HeyRecordError(accessor, kErrNamesDiffer, kLineDiffer, kModule);
  }
  return sign;
}

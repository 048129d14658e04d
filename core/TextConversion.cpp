#include "core/TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "locale/Converter.h"
#include "locale/LocalText.h"

namespace {

using vesk::locale::ConversionResult;
using vesk::locale::ConversionStatus;
using vesk::locale::Converter;

constexpr const char* kModule = "propguts";
constexpr uint32_t kLineToLocalArgument = 2292;
constexpr uint32_t kLineToLocalMemory = 2303;
constexpr uint32_t kLineToLocalConversion = 2326;
constexpr uint32_t kLineToUnicodeArgument = 2365;
constexpr uint32_t kLinePathCopyMemory = 2369;
constexpr uint32_t kLineToUnicodeMemory = 2407;

Converter* Handle(AccessorRef_T accessor, bool toLocal) {
  if (accessor->conversionHandles == nullptr) return nullptr;
  return toLocal ? accessor->conversionHandles->unicodeToLocal
                 : accessor->conversionHandles->localToUnicode;
}

// An owned copy of `local` with every backslash turned into "/", stepping by whole
// characters so that a trail byte of a multibyte character is never taken for one.
char* PathCopy(const char* local) {
  const size_t length = std::strlen(local);
  auto* copy = static_cast<char*>(HeyMallocChecked(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, local, length + 1);
  for (char* p = copy; *p != '\0'; p = const_cast<char*>(vesk::locale::NextLocalChar(p))) {
    if (*p == '\\') *p = '/';
  }
  return copy;
}

// The number of 16-bit units before the first zero unit, or `limit` when there is none
// before it. Texts are scanned eight units at a time with aligned loads, which never reach
// into another page; such a load may cover units behind the terminator, which is why the
// address and thread checkers are kept out of this function (as they are out of the C
// library's strlen).
#if defined(__SSE2__)
__attribute__((no_sanitize("address", "thread"))) size_t Utf16Length(const char16_t* text, size_t limit) {
  size_t at = 0;
  // Unit by unit up to the first 16-byte boundary.
  while (at < limit && (reinterpret_cast<uintptr_t>(text + at) & 15) != 0) {
    if (text[at] == u'\0') return at;
    ++at;
  }
  const __m128i zero = _mm_setzero_si128();
  while (at < limit) {
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(text + at));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(block, zero));
    if (mask != 0) return std::min(limit, at + static_cast<size_t>(__builtin_ctz(mask)) / 2);
    at += 8;
  }
  return limit;
}
#else
size_t Utf16Length(const char16_t* text, size_t limit) {
  size_t at = 0;
  while (at < limit && text[at] != u'\0') ++at;
  return at;
}
#endif

// Where a conversion goes before it is copied into a block of the exact size: a buffer on
// the stack for short texts, else one of this thread's, grown to the largest text met.
// Converting once into room for the worst case spares asking the converter for the size.
template <typename Unit>
class ConversionBuffer {
 public:
  Unit* Get(size_t units) {
    if (units <= kOnStack) return onStack_;
    thread_local std::vector<Unit> large;
    if (large.size() < units) large.resize(units);
    return large.data();
  }

 private:
  static constexpr size_t kOnStack = 512;
  Unit onStack_[kOnStack];
};

// Runs `convert(out, capacity)` into `buffer` sized for `worst` units and, when that was not
// enough after all, once more with the size the converter asked for.
template <typename Unit, typename Convert>
ConversionResult ConvertOnce(ConversionBuffer<Unit>& buffer, size_t worst, Convert convert,
                             Unit** out) {
  *out = buffer.Get(worst + 1);
  ConversionResult result = convert(*out, static_cast<int32_t>(worst + 1));
  if (result.status == ConversionStatus::Truncated) {
    const auto needed = static_cast<size_t>(result.needed);
    *out = buffer.Get(needed + 1);
    result = convert(*out, static_cast<int32_t>(needed + 1));
  }
  return result;
}

// Converts `source` into a new Unicode string of exactly the size it needs and stores it in
// `*out`, freeing the previous one.
int32_t ConvertToUnicode(AccessorRef_T accessor, Converter& handle, const char* source,
                         char16_t** out) {
  const size_t length = std::strlen(source);
  ConversionBuffer<char16_t> buffer;
  char16_t* converted = nullptr;
  // One local byte never gives more than two 16-bit units.
  const ConversionResult result = ConvertOnce<char16_t>(
      buffer, 2 * length,
      [&](char16_t* buffer, int32_t capacity) {
        return handle.ToUnicode(source, static_cast<int32_t>(length), buffer, capacity);
      },
      &converted);
  if (result.status != ConversionStatus::Ok) {
    return HeyRecordErrorDetail(accessor, kErrConversion, -1, kLineToUnicodeMemory, kModule);
  }
  const auto units = static_cast<size_t>(result.written) + 1;
  auto* unicode = static_cast<char16_t*>(HeyMallocChecked(units * sizeof(char16_t)));
  if (unicode == nullptr) return HeyRecordError(accessor, kErrMemory, kLineToUnicodeMemory, kModule);
  std::memcpy(unicode, converted, units * sizeof(char16_t));
  MyFree(*out);
  *out = unicode;
  return 0;
}

}  // namespace

int32_t HeyUnicodeToLocalN(AccessorRef_T accessor, const char16_t* unicode, int32_t length,
                           char** out) {
  if (accessor == nullptr) return -3;
  Converter* handle = Handle(accessor, true);
  if (unicode == nullptr || out == nullptr || length < 0 || handle == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineToLocalArgument, kModule);
  }
  const auto units = static_cast<int32_t>(Utf16Length(unicode, static_cast<size_t>(length)));
  ConversionBuffer<char> buffer;
  char* converted = nullptr;
  const ConversionResult result = ConvertOnce<char>(
      buffer, static_cast<size_t>(units) * static_cast<size_t>(handle->MaxLocalCharSize()),
      [&](char* buffer, int32_t capacity) {
        return handle->FromUnicode(unicode, units, buffer, capacity);
      },
      &converted);
  if (result.status != ConversionStatus::Ok) {
    return HeyRecordErrorDetail(accessor, kErrConversion, -1, kLineToLocalConversion, kModule);
  }
  auto* local = static_cast<char*>(HeyMallocChecked(static_cast<size_t>(result.written) + 1));
  if (local == nullptr) return HeyRecordError(accessor, kErrMemory, kLineToLocalMemory, kModule);
  std::memcpy(local, converted, static_cast<size_t>(result.written) + 1);
  HeyReplaceString(out, local);
  return 0;
}

int32_t HeyUnicodeToLocal(AccessorRef_T accessor, const char16_t* unicode, char** out) {
  return HeyUnicodeToLocalN(accessor, unicode, INT32_MAX, out);
}

int32_t HeyLocalToUnicode(AccessorRef_T accessor, char16_t** out, const char* local,
                          uint32_t mode) {
  if (accessor == nullptr) return -3;
  Converter* handle = Handle(accessor, false);
  if (out == nullptr || local == nullptr || handle == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineToUnicodeArgument, kModule);
  }
  char* pathCopy = nullptr;
  if (mode == kHeyConvertPath) {
    pathCopy = PathCopy(local);
    if (pathCopy == nullptr) {
      return HeyRecordError(accessor, kErrMemory, kLinePathCopyMemory, kModule);
    }
  }
  const int32_t result =
      ConvertToUnicode(accessor, *handle, pathCopy != nullptr ? pathCopy : local, out);
  MyFree(pathCopy);
  return result;
}

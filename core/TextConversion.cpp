#include "core/TextConversion.h"

#include <cstring>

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

// Converts `source` into a new Unicode string sized by what the handle needs and stores it in
// `*out`, freeing the previous one.
int32_t ConvertToUnicode(AccessorRef_T accessor, Converter& handle, const char* source,
                         char16_t** out) {
  const ConversionResult sized = handle.ToUnicode(source, -1, nullptr, 0);
  if (sized.status == ConversionStatus::Failed) {
    return HeyRecordErrorDetail(accessor, kErrConversion, -1, kLineToUnicodeMemory, kModule);
  }
  const auto units = static_cast<size_t>(sized.needed) + 1;
  auto* unicode = static_cast<char16_t*>(HeyMallocChecked(units * sizeof(char16_t)));
  if (unicode == nullptr) return HeyRecordError(accessor, kErrMemory, kLineToUnicodeMemory, kModule);
  if (handle.ToUnicode(source, -1, unicode, sized.needed + 1).status != ConversionStatus::Ok) {
    MyFree(unicode);
    return HeyRecordErrorDetail(accessor, kErrConversion, -1, kLineToUnicodeMemory, kModule);
  }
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
  int32_t units = 0;
  while (units < length && unicode[units] != u'\0') ++units;
  // Sized by what the handle needs: one 16-bit unit can take up to three local bytes.
  const ConversionResult sized = handle->FromUnicode(unicode, units, nullptr, 0);
  if (sized.status == ConversionStatus::Failed) {
    return HeyRecordErrorDetail(accessor, kErrConversion, -1, kLineToLocalConversion, kModule);
  }
  auto* local = static_cast<char*>(HeyMallocChecked(static_cast<size_t>(sized.needed) + 1));
  if (local == nullptr) return HeyRecordError(accessor, kErrMemory, kLineToLocalMemory, kModule);
  if (handle->FromUnicode(unicode, units, local, sized.needed + 1).status != ConversionStatus::Ok) {
    MyFree(local);
    return HeyRecordErrorDetail(accessor, kErrConversion, -1, kLineToLocalConversion, kModule);
  }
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

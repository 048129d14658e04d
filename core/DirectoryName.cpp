#include "core/DirectoryName.h"

#include <string>

#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "locale/LocalText.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineLeadingPeriodArgument = 3286;

}  // namespace

const char* HeyFindNextPeriodInDSName(const char* name) {
  if (name == nullptr) return nullptr;
  const char* p = name;
  while (*p != '\0') {
    if (*p == '.') return p;
    if (*p == '\\') {
      p = vesk::locale::NextLocalChar(p);  // the escaped character is taken as it is
      if (*p == '\0') break;
    }
    p = vesk::locale::NextLocalChar(p);
  }
  return nullptr;
}

char* HeyFindNextPeriodInDSName(char* name) {
  return const_cast<char*>(HeyFindNextPeriodInDSName(static_cast<const char*>(name)));
}

int32_t HeySetStringWithLeadingPeriod(AccessorRef_T accessor, char** out, const char* name) {
  if (accessor == nullptr) return -3;
  if (out == nullptr || name == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineLeadingPeriodArgument, kModule);
  }
  if (name[0] == '.') return HeySetString(accessor, out, name);
  const std::string withPeriod = std::string(".") + name;
  return HeySetString(accessor, out, withPeriod.c_str());
}

/*
 * Serves the profile calls from the shared Settings store and keeps no state of its own. Reads
 * fall back to the caller's default, and writes with null arguments become deletions.
 */
#include "win/Profile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "win/Settings.h"

using vesk::win::Settings;

uint32_t GetProfileStringA(const char* section, const char* key, const char* def, char* out,
                           uint32_t size) {
  if (out == nullptr || size == 0) return 0;
  std::string value = def ? def : "";
  if (section != nullptr && key != nullptr)
    if (auto found = Settings::The().Get(section, key)) value = *found;
  // Leaves room for the terminator: with size 4, "hello" is stored as "hel" and 3 is returned.
  size_t count = std::min<size_t>(value.size(), size - 1);
  std::memcpy(out, value.data(), count);
  out[count] = '\0';
  return static_cast<uint32_t>(count);
}

int32_t GetProfileIntA(const char* section, const char* key, int32_t def) {
  if (section == nullptr || key == nullptr) return def;
  auto found = Settings::The().Get(section, key);
  if (!found || found->empty()) return def;
  char* end = nullptr;
  long number = std::strtol(found->c_str(), &end, 10);
  // No digits were read, so "abc" gives the default, while "12px" gives 12.
  if (end == found->c_str()) return def;
  return static_cast<int32_t>(number);
}

int WriteProfileStringA(const char* section, const char* key, const char* value) {
  if (section == nullptr) return 0;
  // Tested before the value, so a null key erases the whole section whatever the value is.
  if (key == nullptr)
    Settings::The().EraseSection(section);
  else if (value == nullptr)
    Settings::The().Erase(section, key);
  else
    Settings::The().Set(section, key, value);
  return 1;
}

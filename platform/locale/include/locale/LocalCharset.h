// The process-wide local text settings: the charset of local strings and the locale whose
// case rules apply. Handles made after a change use the new charset; existing ones keep theirs.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::locale {

// "UTF-8" unless changed. Any charset name the converter library knows is accepted
// ("windows-1252", "UTF-8", ...). Returns false and keeps the old setting for an unknown name.
bool SetLocalCharset(const std::string& charset);
std::string GetLocalCharset();

// Locale for upper-casing, as a language tag ("en_US" unless changed; "tr" for Turkish rules).
void SetCaseLocale(const std::string& locale);
std::string GetCaseLocale();

// Counts changes of either setting, so that what was derived from them (upper-cased keys,
// cached handles) can be checked for staleness without copying the settings.
uint64_t LocalSettingsGeneration();

}  // namespace vesk::locale

/*
 * Keeps an INI-style settings file in memory as ordered sections of key and value entries, with
 * names compared without regard to case. The first look-up or edit loads the default file, unless
 * Load, LoadText or Clear has already filled or emptied the store. Parsing builds a new list and
 * swaps it in at the end, so a bad file leaves the old settings in place. Edits change memory and
 * write no file. Loading takes the lock again while holding it, so lock_ must be a mutex that one
 * thread can lock repeatedly.
 */
#include "win/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef VESK_DEFAULT_SHARE_DIR
#define VESK_DEFAULT_SHARE_DIR ""
#endif

namespace vesk::win {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Also drops the carriage return that a file with Windows line ends leaves before each newline.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

}  // namespace

Settings& Settings::The() {
  static Settings* settings = new Settings;  // used by static destructors of other libraries
  return *settings;
}

void Settings::EnsureLoaded() const {
  std::lock_guard guard(lock_);
  if (loaded_) return;
  // Set before loading, so a default file that fails to load is not tried again at every look-up.
  loaded_ = true;
  const_cast<Settings*>(this)->LoadDefault();
}

bool Settings::Load(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::lock_guard guard(lock_);
  if (!LoadText(text.str(), path, error)) return false;
  // Must follow LoadText, which clears path_ because text by itself has no file.
  path_ = path;
  return true;
}

// Fails at the first bad line with "origin:line: reason", counting lines from 1 and including
// blank lines and comments.
bool Settings::LoadText(std::string_view text, std::string_view origin, std::string* error) {
  std::vector<Section> parsed;
  size_t line_number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; then the whole rest is taken, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    auto fail = [&](const char* why) {
      if (error) *error = std::string(origin) + ":" + std::to_string(line_number) + ": " + why;
      return false;
    };
    if (line.front() == '[') {
      // The shortest header accepted has three characters, such as "[a]"; "[]" is refused.
      if (line.back() != ']' || line.size() < 3) return fail("section header needs a name and ']'");
      parsed.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    // The first equals sign splits the line, so "a=b=c" is the key a with the value "b=c". An
    // empty value is allowed, an empty key is not.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected key=value");
    if (parsed.empty()) return fail("key=value before any [section]");
    std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) return fail("empty key");
    std::vector<Entry>& entries = parsed.back().entries;
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return SameName(e.key, key); });
    std::string value(Trim(line.substr(equals + 1)));
    if (same != entries.end())
      same->value = std::move(value);  // a later line wins, as in profile files
    else
      entries.push_back({std::string(key), std::move(value)});
  }
  std::lock_guard guard(lock_);
  sections_ = std::move(parsed);
  path_.clear();
  loaded_ = true;
  return true;
}

// VESK_SETTINGS names the file itself and comes first; otherwise settings.ini is looked for in
// VESK_SHARE_DIR or, failing that, the built-in folder. A missing settings.ini just means empty
// settings, but a missing file named by VESK_SETTINGS is an error.
bool Settings::LoadDefault(std::string* error) {
  std::string path;
  if (const char* named = std::getenv("VESK_SETTINGS"); named && *named) {
    path = named;
  } else {
    const char* share = std::getenv("VESK_SHARE_DIR");
    std::string dir = share && *share ? share : VESK_DEFAULT_SHARE_DIR;
    if (dir.empty()) {
      Clear();
      return true;
    }
    path = dir + "/settings.ini";
    if (!std::ifstream(path)) {
      Clear();
      return true;
    }
  }
  return Load(path, error);
}

// Callers hold lock_ and use the pointer before letting it go, since a change to sections_ can
// move the sections. The first match counts.
const Settings::Section* Settings::FindSection(std::string_view name) const {
  for (const Section& section : sections_)
    if (SameName(section.name, name)) return &section;
  return nullptr;
}

// Adding a section can move the others, so the reference is good until sections_ next changes.
Settings::Section& Settings::SectionFor(std::string_view name) {
  for (Section& section : sections_)
    if (SameName(section.name, name)) return section;
  sections_.push_back({std::string(name), {}});
  return sections_.back();
}

// Returns a copy, made under the lock. No value means the section or key is absent, which differs
// from a key whose value is empty.
std::optional<std::string> Settings::Get(std::string_view section, std::string_view key) const {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  if (const Section* found = FindSection(section))
    for (const Entry& entry : found->entries)
      if (SameName(entry.key, key)) return entry.value;
  return std::nullopt;
}

std::vector<std::string> Settings::Keys(std::string_view section) const {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  std::vector<std::string> keys;
  if (const Section* found = FindSection(section))
    for (const Entry& entry : found->entries) keys.push_back(entry.key);
  return keys;
}

bool Settings::HasSection(std::string_view section) const {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  return FindSection(section) != nullptr;
}

std::vector<std::string> Settings::Sections() const {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  std::vector<std::string> names;
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

// Replacing a value keeps the entry's place and the spelling its key had first.
void Settings::Set(std::string_view section, std::string_view key, std::string_view value) {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  std::vector<Entry>& entries = SectionFor(section).entries;
  for (Entry& entry : entries)
    if (SameName(entry.key, key)) {
      entry.value = value;
      return;
    }
  entries.push_back({std::string(key), std::string(value)});
}

// A section that loses its last entry stays, so HasSection still finds it; EraseSection takes the
// section itself away.
void Settings::Erase(std::string_view section, std::string_view key) {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  for (Section& s : sections_)
    if (SameName(s.name, section))
      std::erase_if(s.entries, [&](const Entry& e) { return SameName(e.key, key); });
}

void Settings::EraseSection(std::string_view section) {
  EnsureLoaded();
  std::lock_guard guard(lock_);
  std::erase_if(sections_, [&](const Section& s) { return SameName(s.name, section); });
}

void Settings::Clear() {
  std::lock_guard guard(lock_);
  sections_.clear();
  path_.clear();
  // Counts as loaded, so the next look-up finds the store empty instead of reading the default
  // file.
  loaded_ = true;
}

// Does not trigger loading: the path is empty until a file has been loaded, and again after Clear
// or a LoadText call of its own.
std::string Settings::Path() const {
  std::lock_guard guard(lock_);
  return path_;
}

}  // namespace vesk::win

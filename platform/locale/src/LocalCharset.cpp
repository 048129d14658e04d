/*
 * Keeps the process-wide charset and case locale behind one mutex, with two atomic counters,
 * readable without it, that tell users of cached handles when to read the settings again.
 */
#include "locale/LocalCharset.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <mutex>

#include "SettingsGeneration.h"

namespace vesk::locale {

namespace {

struct Settings {
  std::mutex mutex;
  std::string charset = "UTF-8";
  std::string caseLocale = "en_US";
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

std::atomic<uint64_t> charsetGeneration{0};
std::atomic<uint64_t> settingsGeneration{0};

}  // namespace

uint64_t LocalCharsetGeneration() { return charsetGeneration.load(std::memory_order_acquire); }

bool SetLocalCharset(const std::string& charset) {
  if (charset.empty()) return false;  // ICU would take "" as its own default
  UErrorCode err = U_ZERO_ERROR;
  UConverter* probe = ucnv_open(charset.c_str(), &err);
  if (probe == nullptr || U_FAILURE(err)) return false;
  ucnv_close(probe);
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  s.charset = charset;
  // Raised while the lock is held, so whoever sees the new count and then calls the getter gets
  // this charset or a later one. Readers take the count before the string; a change in between
  // then costs just another refresh.
  charsetGeneration.fetch_add(1, std::memory_order_acq_rel);
  settingsGeneration.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

std::string GetLocalCharset() {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  return s.charset;
}

void SetCaseLocale(const std::string& locale) {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  s.caseLocale = locale;
  // Leaves charsetGeneration alone, so handles keyed to the charset are not rebuilt.
  settingsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t LocalSettingsGeneration() { return settingsGeneration.load(std::memory_order_acquire); }

std::string GetCaseLocale() {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  return s.caseLocale;
}

}  // namespace vesk::locale

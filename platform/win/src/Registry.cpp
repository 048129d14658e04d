/*
 * Answers registry calls from the settings store: the key ROOT\path is the section
 * "registry:ROOT\path", and its entries are the key's values. Opening a key checks that such a
 * section exists and hands out a number that stands for the full path. A query turns the handle
 * back into that path and reads the section afresh, so a setting changed after the open is seen.
 * Handles live in one locked table until RegCloseKey removes them, while the four root keys need
 * no entry there.
 */
#include "win/Registry.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <strings.h>

#include "WinRuntime.h"
#include "win/Settings.h"

using vesk::win::Settings;

namespace {

constexpr const char* kPrefix = "registry:";

struct OpenKeys {
  std::mutex lock;
  std::map<uintptr_t, std::string> paths;  // handle -> "ROOT\path"
  uintptr_t next = 0x5000;
};

// Created on first use and never deleted, so the table can still be used while static objects are
// being destroyed.
OpenKeys& Keys() {
  static OpenKeys* keys = new OpenKeys;
  return *keys;
}

// Roots are fixed handle values that callers pass without opening them. Nothing here sends PathOf
// on to the table of open keys.
std::optional<std::string> RootName(HKEY key) {
  switch (reinterpret_cast<uintptr_t>(key)) {
    case 0x80000000: return "HKEY_CLASSES_ROOT";
    case 0x80000001: return "HKEY_CURRENT_USER";
    case 0x80000002: return "HKEY_LOCAL_MACHINE";
    case 0x80000003: return "HKEY_USERS";
    default: return std::nullopt;
  }
}

// The path of a root or an open key.
std::optional<std::string> PathOf(HKEY key) {
  if (auto root = RootName(key)) return root;
  OpenKeys& keys = Keys();
  // The guard ends with this function. Callers that lock the table themselves must do so after
  // PathOf returns, because the mutex cannot be taken twice by one thread.
  std::lock_guard guard(keys.lock);
  auto found = keys.paths.find(reinterpret_cast<uintptr_t>(key));
  if (found == keys.paths.end()) return std::nullopt;
  return found->second;
}

// A key exists when a section names it or any key below it.
bool KeyExists(const std::string& path) {
  std::string wanted = kPrefix + path;
  if (Settings::The().HasSection(wanted)) return true;
  // With only the section "registry:HKEY_CURRENT_USER\Software\Acme", the key
  // HKEY_CURRENT_USER\Software exists too. The test for a backslash right after the prefix keeps
  // HKEY_CURRENT_USER\Soft from matching.
  for (const std::string& section : Settings::The().Sections())
    if (section.size() > wanted.size() && strncasecmp(section.c_str(), wanted.c_str(), wanted.size()) == 0 &&
        section[wanted.size()] == '\\')
      return true;
  return false;
}

struct Value {
  DWORD type = REG_SZ;
  std::string text;  // REG_SZ
  uint32_t number = 0;  // REG_DWORD
};

std::optional<Value> ReadValue(const std::string& path, const char* name) {
  // A null or empty name means the key's default value, which is stored under "@".
  std::string key = name == nullptr || *name == '\0' ? "@" : name;
  std::optional<std::string> raw = Settings::The().Get(kPrefix + path, key);
  if (!raw) return std::nullopt;
  Value value;
  if (strncasecmp(raw->c_str(), "dword:", 6) == 0) {
    // The text after "dword:" is read in base 0, so "dword:0x10" gives 16 and "dword:10" gives 10.
    // Text without a number gives 0.
    value.type = REG_DWORD;
    value.number = static_cast<uint32_t>(std::strtoul(raw->c_str() + 6, nullptr, 0));
  } else {
    value.text = *raw;
  }
  return value;
}

}  // namespace

// Every successful open gets a handle of its own, even for a path that is already open, and each
// must be closed.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, DWORD, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::optional<std::string> base = PathOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path = *base;
  if (subKey != nullptr && *subKey != '\0') path += std::string("\\") + subKey;
  vesk::win::RecordCall("RegOpenKeyEx", path);
  // The fault is asked for first, so a planned one is used up even when the key does not exist.
  if (vesk::win::FaultTaken("RegOpenKeyEx") || !KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  OpenKeys& keys = Keys();
  std::lock_guard guard(keys.lock);
  // Counts up and does not reuse numbers, so a closed handle does not come to mean another key.
  // The first one is 0x5001.
  uintptr_t handle = ++keys.next;
  keys.paths[handle] = path;
  *result = reinterpret_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, const char* subKey, HKEY* result) {
  return RegOpenKeyExA(key, subKey, 0, KEY_READ, result);
}

// Follows the usual two-step protocol: with null data the caller learns the type and size, then
// calls again with a buffer.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  vesk::win::RecordCall("RegQueryValueEx", *path + " " + (name && *name ? name : "@"));
  std::optional<Value> value = ReadValue(*path, name);
  // Here a missing value is noticed first, so a planned fault stays waiting until a value is
  // found.
  if (!value || vesk::win::FaultTaken("RegQueryValueEx")) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = value->type;
  // Text counts its terminating zero: "abc" needs 4 bytes.
  DWORD needed = value->type == REG_DWORD ? 4 : static_cast<DWORD>(value->text.size() + 1);
  if (data != nullptr) {
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (value->type == REG_DWORD)
      std::memcpy(data, &value->number, 4);
    else
      std::memcpy(data, value->text.c_str(), needed);
  }
  if (size != nullptr) *size = needed;
  return ERROR_SUCCESS;
}

// Reads the default value of a subkey through a temporary handle. A key without a default value
// succeeds with an empty string, which needs 1 byte, and a number is given as decimal text.
LONG RegQueryValueA(HKEY key, const char* subKey, char* value, LONG* size) {
  HKEY sub = nullptr;
  LONG status = RegOpenKeyExA(key, subKey, 0, KEY_QUERY_VALUE, &sub);
  if (status != ERROR_SUCCESS) return status;
  std::optional<std::string> path = PathOf(sub);
  std::optional<Value> read = path ? ReadValue(*path, nullptr) : std::nullopt;
  // Closed before the buffer checks, so their early returns leave no handle open.
  RegCloseKey(sub);
  std::string text;
  if (read) text = read->type == REG_DWORD ? std::to_string(read->number) : read->text;
  LONG needed = static_cast<LONG>(text.size() + 1);
  if (value != nullptr) {
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    std::memcpy(value, text.c_str(), static_cast<size_t>(needed));
  }
  if (size != nullptr) *size = needed;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // Roots are not in the table; closing one succeeds and changes nothing.
  if (RootName(key)) return ERROR_SUCCESS;
  OpenKeys& keys = Keys();
  std::lock_guard guard(keys.lock);
  return keys.paths.erase(reinterpret_cast<uintptr_t>(key)) == 1 ? ERROR_SUCCESS
                                                                 : ERROR_INVALID_HANDLE;
}

// Counts handles, not distinct paths, so a test can see whether callers closed what they opened.
int RegOpenKeyCount() {
  OpenKeys& keys = Keys();
  std::lock_guard guard(keys.lock);
  return static_cast<int>(keys.paths.size());
}

// The registry, read from the settings file (see win/Settings.h): a key is a section named
// "registry:ROOT\path\to\key", its values are the section's entries ("@" is the default
// value). A value written "dword:N" is a 32-bit number, anything else a string. Read-only.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t{0x80000003});

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_READ = 0x20019;

// Opens `subKey` under `key` (a root or an open key). The whole name is one path whose
// parts are separated by "\"; "/" is an ordinary character of a key name. A null or empty
// subKey opens the key itself again. Returns ERROR_SUCCESS and the new key in `result`,
// ERROR_FILE_NOT_FOUND when the key does not exist. Close it with RegCloseKey.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result);
LONG RegOpenKeyA(HKEY key, const char* subKey, HKEY* result);

// Reads value `name` (null or "" is the default value) of an open key. `type` receives
// REG_SZ or REG_DWORD. With `data` null only `size` is set (bytes needed, a string's
// terminator included). A buffer smaller than the value gives ERROR_MORE_DATA with `size`
// set to what is needed and nothing copied. ERROR_FILE_NOT_FOUND for a missing value.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);

// Reads the default value of `subKey` of `key` as a string into `value` (`size` in bytes,
// in and out). A subkey without a default value gives "" and ERROR_SUCCESS; a missing
// subkey ERROR_FILE_NOT_FOUND; a value longer than the buffer ERROR_MORE_DATA.
LONG RegQueryValueA(HKEY key, const char* subKey, char* value, LONG* size);

// Closes an open key. ERROR_INVALID_HANDLE for a key that is not open.
LONG RegCloseKey(HKEY key);

// How many keys are open (tests check every path closes what it opened).
int RegOpenKeyCount();

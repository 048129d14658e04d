// The user's profile sections ("intl", "windows"), read from the settings file.
#pragma once

#include <cstdint>

// Copies the value of `key` in `section` (or `def` when absent; null `def` means "") into
// `out`, at most size-1 characters and always NUL-terminated when size > 0. Returns the
// number of characters copied, without the NUL. Null `out` or size 0 copies nothing and
// returns 0. A null section or key copies the default.
uint32_t GetProfileStringA(const char* section, const char* key, const char* def, char* out,
                           uint32_t size);

// The value of `key` as a decimal number (leading digits; an optional sign), or `def` when
// absent or not a number.
int32_t GetProfileIntA(const char* section, const char* key, int32_t def);

// Sets a value for this process (the settings file is not rewritten). A null value removes
// the key, a null key removes the section. Returns 1, or 0 for a null section.
int WriteProfileStringA(const char* section, const char* key, const char* value);

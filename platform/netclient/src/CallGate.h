// The first step of every connection-client call: record it in the call log, then ask the
// fault injector whether this call is to fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/CallLog.h"

namespace vesk::netclient {

// Returns the injected status, or nothing when the call goes ahead. `args` are the key
// arguments as the call log shows them.
std::optional<int32_t> EnterCall(std::string_view name, std::string args = {});
// The same with the arguments formatted only when the call log records them.
template <class MakeArgs>
requires std::is_invocable_r_v<std::string, MakeArgs> std::optional<int32_t> EnterCall(
    std::string_view name, MakeArgs&& makeArgs) {
  return EnterCall(name, TheCallLog().Enabled() ? std::string(makeArgs()) : std::string());
}

// Key-argument texts: a caller's text quoted (its first 300 bytes), or "null";
// "conn=N" followed by more.
std::string ArgText(const char* text);
std::string ArgConn(uint32_t connHandle, std::string_view more = {});

// A caller's zero-terminated text, read no further than `maxChars` + 1 bytes. Returns
// false (and leaves `out` empty) when there is no terminator within `maxChars`.
bool ReadBounded(const char* text, size_t maxChars, std::string& out);

// Copies `text` with its terminator into a caller's buffer of `capacity` bytes; false
// (and an empty buffer when capacity > 0) when it does not fit.
bool WriteBounded(std::string_view text, char* buffer, size_t capacity);

}  // namespace vesk::netclient

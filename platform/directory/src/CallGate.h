// The first step of every directory call: record it in the call log, then ask the fault
// injector whether this call is to fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/CallLog.h"

namespace vesk::directory {

// Returns the injected status, or nothing when the call goes ahead. `args` are the key
// arguments as the call log shows them.
std::optional<int32_t> EnterCall(std::string_view name, std::string args = {});
// The same with the arguments formatted only when the call log records them.
template <class MakeArgs>
requires std::is_invocable_r_v<std::string, MakeArgs> std::optional<int32_t> EnterCall(
    std::string_view name, MakeArgs&& makeArgs) {
  return EnterCall(name, TheCallLog().Enabled() ? std::string(makeArgs()) : std::string());
}

// Key-argument texts: a caller's name quoted (or "null"); "ctx=N" followed by more.
std::string ArgName(const char16_t* name);
std::string ArgContext(uint32_t context, std::string_view more = {});

}  // namespace vesk::directory

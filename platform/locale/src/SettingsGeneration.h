// Private to the locale library: lets cached handles notice a change of the local charset
// without taking the settings lock on every call.
#pragma once

#include <cstdint>

namespace vesk::locale {

// Counts SetLocalCharset changes.
uint64_t LocalCharsetGeneration();

}  // namespace vesk::locale

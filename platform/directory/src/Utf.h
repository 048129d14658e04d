// The world keeps its texts in UTF-8; the directory client speaks 16-bit characters.
#pragma once

#include <string>
#include <string_view>

namespace vesk::directory {

// Unpaired surrogates and malformed bytes become U+FFFD rather than failing the call.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace vesk::directory

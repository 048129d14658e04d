// Moving text between the library's 16-bit CvDPText records and the world's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// The characters of a text record, up to its terminator or its size, whichever is first.
// A null pointer or a size of 0 gives an empty view.
std::u16string_view TextView(const CvDPText& text);

std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);
std::string Utf8FromText(const CvDPText& text);

// Compares names as the directory does: ASCII letters without regard to case.
bool NamesEqual16(std::u16string_view a, std::u16string_view b);

// A full directory or service name reduced for comparison: no leading ".", no naming
// types ("CN=", "OU=", ...), ASCII letters upper-cased, escapes kept.
std::u16string NameKey(std::u16string_view name);

}  // namespace vesk::printsvc

// Text helpers of the administrator host: UTF-8 (what it prints) to and from the 16-bit
// texts of the client interfaces, and directory-name parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::admin {

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);
// A zero-terminated 16-bit text, at most `capacity` characters read; null gives "".
std::string ToUtf8(const char16_t* text, size_t capacity);

// The components of a directory name, most specific first, split at periods that are not
// escaped with a backslash: "A\.B.Sales.Acme" gives {"A\.B", "Sales", "Acme"}. A leading
// period is ignored.
std::vector<std::string> NameParts(std::string_view name);

// `rows` laid out in columns: each cell padded to its column's widest cell (counted in
// code points), two spaces between columns, the last column unpadded, `indent` spaces in
// front of every line.
std::string Columns(const std::vector<std::vector<std::string>>& rows, size_t indent);

}  // namespace vesk::admin

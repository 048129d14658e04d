/*
 * Converts text between UTF-8 and UTF-16 through ICU, splits directory names and lays out tables
 * as text. Columns goes over the rows twice, first to find the widest cell of each column and then
 * to pad, so rows may differ in length.
 */
#include "AdminText.h"

#include <unicode/unistr.h>

#include <algorithm>

namespace vesk::admin {

std::u16string ToUtf16(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return std::u16string(unicode.getBuffer(), static_cast<size_t>(unicode.length()));
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
  return out;
}

std::string ToUtf8(const char16_t* text, size_t capacity) {
  if (text == nullptr) return {};
  size_t length = 0;
  while (length < capacity && text[length] != u'\0') ++length;
  return ToUtf8(std::u16string_view(text, length));
}

std::vector<std::string> NameParts(std::string_view name) {
  if (name.starts_with('.')) name.remove_prefix(1);
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < name.size(); ++i) {
    // A backslash takes the next character with it, so an escaped period does not split; the
    // backslash stays in the part.
    if (name[i] == '\\' && i + 1 < name.size()) {
      part += name[i];
      part += name[++i];
    } else if (name[i] == '.') {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += name[i];
    }
  }
  // Text after the last period is a part even when empty: "a." gives {"a", ""}, while "" and "."
  // give no parts.
  if (!name.empty()) parts.push_back(std::move(part));
  return parts;
}

namespace {
// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte "é" counts as 1.
size_t CodePoints(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}
}  // namespace

std::string Columns(const std::vector<std::vector<std::string>>& rows, size_t indent) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], CodePoints(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line(indent, ' ');
    for (size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - CodePoints(row[c]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace vesk::admin

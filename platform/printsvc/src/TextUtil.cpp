/*
 * Converts between 16-bit text and UTF-8 and compares names. Malformed input never fails a
 * conversion: each bad byte or lone surrogate becomes U+FFFD and the scan goes on. Name comparison
 * comes in two strengths, a plain one that ignores ASCII case and a reduced key that also ignores
 * naming types.
 */
#include "TextUtil.h"

#include <cstdint>

namespace vesk::printsvc {

std::u16string_view TextView(const CvDPText& text) {
  if (text.text == nullptr || text.size < sizeof(char16_t)) return {};
  // The size counts bytes, so 5 bytes give 2 units and the odd byte is ignored.
  size_t units = text.size / sizeof(char16_t);
  size_t n = 0;
  while (n < units && text.text[n] != 0) ++n;
  return {text.text, n};
}

std::u16string Utf16FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      bool ok = i + len <= s.size();
      // The mask keeps the lead byte's payload bits. For E2 82 AC, len is 3 and the mask 0x0F, so
      // v goes 0x2, 0x82, 0x20AC.
      uint32_t v = b & (0x7F >> len);
      for (size_t k = 1; ok && k < len; ++k) {
        auto c = static_cast<uint8_t>(s[i + k]);
        ok = (c & 0xC0) == 0x80;
        v = (v << 6) | (c & 0x3F);
      }
      static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      // The minimum per length refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogate
      // code points and values past 0x10FFFF are refused too.
      if (ok && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
      } else {
        len = 1;  // a malformed sequence counts as one replaced byte
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string Utf8FromText(const CvDPText& text) { return Utf8FromUtf16(TextView(text)); }

namespace {
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c; }
}  // namespace

// Naming types count here, so "CN=A" and "A" differ; NameKey makes them equal.
bool NamesEqual16(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Characters are written first and cut back when "=" shows they were a type: ".CN=Print.OU=Lab"
// becomes "PRINT.LAB". Only the first "=" in a component cuts, so "CN=a=b" gives "A=B".
std::u16string NameKey(std::u16string_view name) {
  if (!name.empty() && name.front() == u'.') name.remove_prefix(1);
  std::u16string out;
  size_t componentStart = 0;
  bool typeDropped = false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    // An escaped pair is copied before the "=" and "." tests, so an escaped dot starts no
    // component. A backslash at the very end is an ordinary character.
    if (c == u'\\' && i + 1 < name.size()) {
      out.push_back(c);
      out.push_back(Upper(name[++i]));
      continue;
    }
    if (c == u'=' && !typeDropped) {
      // Drop the naming type that this component started with.
      out.resize(componentStart);
      typeDropped = true;
      continue;
    }
    out.push_back(Upper(c));
    if (c == u'.') {
      componentStart = out.size();
      typeDropped = false;
    }
  }
  return out;
}

}  // namespace vesk::printsvc

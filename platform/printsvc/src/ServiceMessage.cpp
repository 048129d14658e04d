#include "ServiceMessage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace vesk::printsvc {

namespace {

// Plain characters, so that a request made while the process ends (a server let go by a
// static's destructor) finds it still there.
thread_local char noted[kServiceMessageBytes + 1];

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
        std::tolower(static_cast<unsigned char>(word[i]))) {
      return false;
    }
  }
  return true;
}

// Headers whose value proves who somebody is.
constexpr std::array<std::string_view, 5> kCredentialHeaders = {
    "authorization:", "proxy-authorization:", "www-authenticate:", "cookie:", "set-cookie:"};

// The end of an address's "user[:password]@" part that starts at `from` (just after
// "://"), or `from` when the address has none.
size_t EndOfUserPart(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '@') return i + 1;
    if (c == '/' || c == ' ' || c == '?' || c == '#') break;
  }
  return from;
}

}  // namespace

void NoteServiceMessage(std::string_view text) {
  const std::string shown = ShownServiceText(text);
  std::snprintf(noted, sizeof noted, "%s", shown.c_str());
}

void ForgetServiceMessage() { noted[0] = '\0'; }

std::string TakeServiceMessage() {
  std::string out = noted;
  noted[0] = '\0';
  return out;
}

std::string ShownServiceText(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kServiceMessageBytes));
  for (size_t i = 0; i < text.size(); ++i) {
    bool header = false;
    for (std::string_view h : kCredentialHeaders) {
      if (StartsWithNoCase(text, i, h) && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
        out.append(text.substr(i, h.size()));
        out.append(" (left out)");
        // The value runs to the end of its line.
        i += h.size();
        while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        header = true;
        break;
      }
    }
    if (header) {
      if (i < text.size()) out.push_back(' ');
      continue;
    }
    if (text.compare(i, 3, "://") == 0) {
      out.append("://");
      i = EndOfUserPart(text, i + 3) - 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
  }
  // Trimmed, and cut without splitting a character.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  size_t start = 0;
  while (start < out.size() && out[start] == ' ') ++start;
  out.erase(0, start);
  if (out.size() > kServiceMessageBytes) {
    size_t cut = kServiceMessageBytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out += "...";
  }
  return out;
}

}  // namespace vesk::printsvc

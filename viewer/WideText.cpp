#include "viewer/WideText.h"

#include <cstring>
#include <cwctype>

#include "core/Memory.h"

namespace {

char16_t Upper(char16_t c) {
  return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
}

}  // namespace

char16_t WideUpper(char16_t c) { return Upper(c); }

size_t WideLength(const char16_t* text) {
  if (text == nullptr) return 0;
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

char16_t* WideDup(const char16_t* text) {
  if (text == nullptr) return nullptr;
  size_t n = WideLength(text);
  auto* copy = static_cast<char16_t*>(HeyMallocChecked((n + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
  return copy;
}

bool WideEqual(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return a == b;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

int WideCompareI(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return -1;
  for (;; ++a, ++b) {
    char16_t x = Upper(*a);
    char16_t y = Upper(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

bool WideEqualNI(const char16_t* a, const char16_t* b, size_t length) {
  if (a == nullptr || b == nullptr) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

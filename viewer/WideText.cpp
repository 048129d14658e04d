/*
 * Measures, copies, compares and narrows zero-terminated 16-bit texts. Case-blind comparisons go
 * through Upper one 16-bit unit at a time, so they follow the C locale in force. WideScan and
 * WideNarrowSevenBit form a pair: the first tells the length and whether the text is 7-bit, which
 * the second relies on.
 */
#include "viewer/WideText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A zero does not end the comparison, so both texts must have `length` readable characters.
bool WideEqualNI(const char16_t* a, const char16_t* b, size_t length) {
  if (a == nullptr || b == nullptr) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// A job list reads two texts a row; eight characters at a time when the machine has it.
size_t WideScan(const char16_t* text, size_t limit, bool* sevenBit) {
  size_t n = 0;
  uint32_t seen = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  __m128i wide = zero;
  for (; n + 8 <= limit; n += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n));
    // A block containing the terminator is left to the loop below, so characters behind the zero
    // never count against sevenBit. The load has already read all eight, so memory up to `limit`
    // must be readable even when the text ends earlier.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) != 0) break;
    wide = _mm_or_si128(wide, _mm_and_si128(v, high));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, zero)) != 0xFFFF) seen = 0x80;
#endif
  for (; n < limit && text[n] != 0; ++n) seen |= text[n];
  if (sevenBit != nullptr) *sevenBit = seen < 0x80;
  return n;
}

void WideNarrowSevenBit(const char16_t* text, size_t length, char* out) {
  size_t n = 0;
#if defined(__SSE2__)
  // Packing saturates instead of cutting: 0x41 stays 0x41, but 0x0141 would become 0xFF here and
  // 0x41 in the loop below. Only 7-bit input gives the same bytes on both paths.
  for (; n + 16 <= length; n += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_packus_epi16(a, b));
  }
#endif
  for (; n < length; ++n) out[n] = static_cast<char>(text[n]);
}

#include "Utf8Transcode.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk::locale {

int32_t Utf8ToUtf16(const char* src, int32_t n, char16_t* dst) {
  const auto* s = reinterpret_cast<const uint8_t*>(src);
  int32_t i = 0;
  int32_t out = 0;
  while (i < n) {
#if defined(__SSE2__)
    if (n - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // Takes the ASCII run in front up to sixteen bytes at a time, then one character that
      // is not ASCII. All sixteen are stored widened; only the ASCII run in front counts, and what
      // follows it is written over. `dst` has room, since it holds a unit per byte.
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + out), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + out + 8), _mm_unpackhi_epi8(bytes, zero));
      const int high = _mm_movemask_epi8(bytes);
      const int run = high == 0 ? 16 : __builtin_ctz(static_cast<unsigned>(high));
      i += run;
      out += run;
      if (run == 16) continue;
    }
#endif
    if (s[i] < 0x80) {
      dst[out++] = s[i++];
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(s, i, n, c);
    if (c < 0) return -1;
    U16_APPEND_UNSAFE(dst, out, c);
  }
  return out;
}

namespace {

#if defined(__SSE2__)
// Bit k set when unit k of the sixteen at `src` is ASCII. Units are compared whole: packing
// alone would read units from 0x8000 as negative.
unsigned AsciiUnits(const char16_t* src) {
  const __m128i notAscii = _mm_set1_epi16(static_cast<int16_t>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
  const __m128i asciiLow = _mm_cmpeq_epi16(_mm_and_si128(low, notAscii), zero);
  const __m128i asciiHigh = _mm_cmpeq_epi16(_mm_and_si128(high, notAscii), zero);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(asciiLow, asciiHigh)));
}

// The sixteen units at `src` as bytes at `dst`; only those that are ASCII come out right.
void StoreLowBytes(const char16_t* src, uint8_t* dst) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
}
#endif

}  // namespace

int32_t Utf16ToUtf8(const char16_t* src, int32_t n, char* dst) {
  auto* d = reinterpret_cast<uint8_t*>(dst);
  int32_t i = 0;
  int32_t out = 0;
#if defined(__SSE2__)
  // Sixteen units at a time: their ASCII mask is read once, and each ASCII run in them is
  // stored with one sixteen-byte store (the bytes behind the run are written over), so
  // that the next run's start never waits for a load. `dst` has room for the stores, as
  // it holds three bytes a unit.
  while (n - i >= 16) {
    const unsigned ascii = AsciiUnits(src + i);
    if (ascii == 0xFFFF) {
      StoreLowBytes(src + i, d + out);
      i += 16;
      out += 16;
      continue;
    }
    int32_t at = 0;
    while (at < 16) {
      const unsigned later = ~ascii & (0xFFFFu << at) & 0xFFFFu;
      const int32_t end = later == 0 ? 16 : __builtin_ctz(later);
      if (end > at) {
        if (n - (i + at) >= 16) {
          StoreLowBytes(src + i + at, d + out);
          out += end - at;
        } else {
          for (int32_t k = at; k < end; ++k) d[out++] = static_cast<uint8_t>(src[i + k]);
        }
        at = end;
        if (at == 16) break;
      }
      int32_t next = i + at;
      UChar32 c = 0;
      U16_NEXT(src, next, n, c);
      if (U_IS_SURROGATE(c)) return -1;
      U8_APPEND_UNSAFE(d, out, c);
      at = next - i;
    }
    i += at;
  }
#endif
  while (i < n) {
    if (src[i] < 0x80) {
      d[out++] = static_cast<uint8_t>(src[i++]);
      continue;
    }
    UChar32 c = 0;
    U16_NEXT(src, i, n, c);
    if (U_IS_SURROGATE(c)) return -1;
    U8_APPEND_UNSAFE(d, out, c);
  }
  return out;
}

}  // namespace vesk::locale

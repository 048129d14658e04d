/*
 * Reads a charset's full mapping out of its ICU converter once, then converts text by array lookup
 * alone. For turns away converters that don't fit, then finds or builds the table for the
 * converter's name under a lock. The constructor fills both directions, and after it ToUnicode and
 * FromUnicode only read, so they need no lock. Both stop with false at the first character that
 * has no one-to-one entry, and `dst` may then be partly written.
 */
#include "SingleByteTable.h"

#include <unicode/utf16.h>

#include <map>
#include <mutex>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk::locale {

namespace {

// Sizes and type must both fit: the table has one entry per byte and no memory of earlier bytes,
// so a converter with shift states can't be held in it.
bool IsStatelessSingleByte(UConverter* cnv) {
  if (ucnv_getMaxCharSize(cnv) != 1 || ucnv_getMinCharSize(cnv) != 1) return false;
  const UConverterType type = ucnv_getType(cnv);
  return type == UCNV_SBCS || type == UCNV_LATIN_1 || type == UCNV_US_ASCII;
}

}  // namespace

std::shared_ptr<const SingleByteTable> SingleByteTable::For(UConverter* cnv) {
  if (!IsStatelessSingleByte(cnv)) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  const char* name = ucnv_getName(cnv, &err);
  if (U_FAILURE(err) || name == nullptr) return nullptr;
  // Tables are made with the substitution every handle uses ("_"), so one per charset serves
  // them all.
  static std::mutex mutex;
  static auto* tables = new std::map<std::string, std::shared_ptr<const SingleByteTable>>;
  std::lock_guard guard(mutex);
  // A new name gets a null entry here, filled while the lock is still held, so two threads can't
  // build the same table. If building throws, the entry stays null and the next call tries again.
  std::shared_ptr<const SingleByteTable>& table = (*tables)[name];
  if (table == nullptr) table.reset(new SingleByteTable(cnv));
  return table;
}

// Both directions in one converter call each, with offsets, so that every output unit is
// known by the input it came from.
SingleByteTable::SingleByteTable(UConverter* cnv) : fromUnicode_(65536, 0) {
  char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  std::vector<UChar> units(256 * 4);
  std::vector<int32_t> offsets(units.size());
  ucnv_resetToUnicode(cnv);
  UChar* target = units.data();
  const char* source = bytes;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(cnv, &target, units.data() + units.size(), &source, bytes + 256,
                 offsets.data(), true, &err);
  int count[256] = {};
  for (int i = 0; i < 256; ++i) toUnicode_[i] = -1;
  // After a failure nothing counts as produced, so each byte ends up as -1 and asciiKept_ as
  // false.
  const auto produced = U_SUCCESS(err) ? target - units.data() : 0;
  for (ptrdiff_t k = 0; k < produced; ++k) {
    const int32_t from = offsets[static_cast<size_t>(k)];
    if (from < 0 || from > 255) continue;
    ++count[from];
    toUnicode_[from] = units[static_cast<size_t>(k)];
  }
  asciiKept_ = true;
  for (int i = 0; i < 256; ++i) {
    // A byte that gave two units has count 2 and holds just the last of them, so it is refused, as
    // is a byte that gave none.
    if (count[i] != 1 || U16_IS_SURROGATE(toUnicode_[i])) toUnicode_[i] = -1;
    if (i < 0x80 && toUnicode_[i] != i) asciiKept_ = false;
  }
  ucnv_resetToUnicode(cnv);

  // Every unit of the BMP but the surrogates, which only pairs (or their substitution) give.
  std::vector<UChar> all;
  all.reserve(65536);
  for (uint32_t u = 0; u < 65536; ++u) {
    if (!U16_IS_SURROGATE(u)) all.push_back(static_cast<UChar>(u));
  }
  std::vector<char> out(all.size() * 2);
  std::vector<int32_t> sources(out.size());
  ucnv_resetFromUnicode(cnv);
  char* to = out.data();
  const UChar* from = all.data();
  err = U_ZERO_ERROR;
  ucnv_fromUnicode(cnv, &to, out.data() + out.size(), &from, all.data() + all.size(),
                   sources.data(), true, &err);
  ucnv_resetFromUnicode(cnv);
  // oneByte_ is still empty here, so FromUnicode then refuses every unit.
  if (U_FAILURE(err)) return;
  std::vector<uint8_t> bytesOf(all.size(), 0);
  for (ptrdiff_t k = 0; k < to - out.data(); ++k) {
    const int32_t at = sources[static_cast<size_t>(k)];
    if (at < 0 || static_cast<size_t>(at) >= all.size()) continue;
    // Stops at 2, which stands for "more than one"; a plain 8-bit count would wrap, and 257 bytes
    // would look like 1.
    if (bytesOf[static_cast<size_t>(at)] < 2) ++bytesOf[static_cast<size_t>(at)];
    // `at` is a position in `all`, not a unit: with the surrogates left out, position 0xD800 holds
    // unit 0xE000.
    fromUnicode_[all[static_cast<size_t>(at)]] = static_cast<uint8_t>(out[static_cast<size_t>(k)]);
  }
  for (size_t i = 0; i < all.size(); ++i) {
    if (bytesOf[i] == 1) oneByte_.set(all[i]);
  }
}

bool SingleByteTable::ToUnicode(const char* src, int32_t n, char16_t* dst) const {
  const auto* bytes = reinterpret_cast<const uint8_t*>(src);
  int32_t i = 0;
#if defined(__SSE2__)
  // Where ASCII stays ASCII, sixteen bytes are widened at once and the few above 0x7F are
  // then looked up one by one.
  if (asciiKept_) {
    const __m128i zero = _mm_setzero_si128();
    for (; n - i >= 16; i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(block, zero));
      // Visits the set bits from the lowest up, clearing each in turn: bytes 3 and 9 above 0x7F
      // give mask 0x208, so `at` is i + 3, then i + 9.
      for (auto high = static_cast<unsigned>(_mm_movemask_epi8(block)); high != 0; high &= high - 1) {
        const int32_t at = i + __builtin_ctz(high);
        const int32_t unit = toUnicode_[bytes[at]];
        if (unit < 0) return false;
        dst[at] = static_cast<char16_t>(unit);
      }
    }
  }
#endif
  // Takes the last bytes, fewer than sixteen, or the whole text when the block loop did not run.
  for (; i < n; ++i) {
    const int32_t unit = toUnicode_[bytes[i]];
    if (unit < 0) return false;
    dst[i] = static_cast<char16_t>(unit);
  }
  return true;
}

bool SingleByteTable::FromUnicode(const char16_t* src, int32_t n, char* dst) const {
  for (int32_t i = 0; i < n; ++i) {
    if (!oneByte_.test(src[i])) return false;
    dst[i] = static_cast<char>(fromUnicode_[src[i]]);
  }
  return true;
}

}  // namespace vesk::locale

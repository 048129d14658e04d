// The whole mapping of a stateless single-byte charset, read once per process from its
// converter, so that converting a text is one table lookup per character.
#pragma once

#include <unicode/ucnv.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace vesk::locale {

class SingleByteTable {
 public:
  // The table of `cnv`'s charset, made on first use and then shared; null when the charset
  // is not a stateless single-byte one. `cnv` must carry the handle's substitution; it is
  // left reset.
  static std::shared_ptr<const SingleByteTable> For(UConverter* cnv);

  // Converts `n` bytes into `n` units in `dst`. False when a byte does not become one unit
  // (which leaves the text to the converter).
  bool ToUnicode(const char* src, int32_t n, char16_t* dst) const;

  // Converts `n` units into `n` bytes in `dst` (the substitution "_" where the charset has
  // no byte). False for a surrogate or a unit the converter does not turn into exactly one
  // byte.
  bool FromUnicode(const char16_t* src, int32_t n, char* dst) const;

 private:
  explicit SingleByteTable(UConverter* cnv);

  int32_t toUnicode_[256];  // each byte's unit, or -1
  bool asciiKept_ = false;   // bytes below 0x80 are the same units
  std::vector<uint8_t> fromUnicode_;  // by 16-bit unit
  std::bitset<65536> oneByte_;        // units that become exactly one byte
};

}  // namespace vesk::locale

// Conversion between local text (the configured 8-bit or multibyte charset) and UTF-16.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vesk::locale {

enum class Direction : uint8_t {
  LocalToUnicode,
  UnicodeToLocal,
};

enum class ConversionStatus : uint8_t {
  Ok,         // the whole text and its terminator fit
  Truncated,  // only a prefix of whole characters fit; `needed` tells the full size
  Failed,     // bad arguments, a handle of the other direction, or the converter refused
};

// What one conversion did. Counts are in output units (bytes for local text, 16-bit units
// for UTF-16) and never include the terminator.
struct ConversionResult {
  ConversionStatus status = ConversionStatus::Failed;
  int32_t written = 0;  // units stored before the terminator
  int32_t needed = 0;   // units the complete output takes
};

struct ConverterState;  // the ICU converter behind a handle

// A conversion handle for one direction and one charset. Characters of the Unicode side
// that have no local form become "_"; malformed local bytes become U+FFFD. Not shared
// between threads: every user holds its own handle.
class Converter {
 public:
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  Direction GetDirection() const { return direction_; }
  // The most bytes one character takes in the local charset, so that a caller can size a
  // buffer that any text fits in without asking first.
  int32_t MaxLocalCharSize() const;
  const std::string& GetCharset() const { return charset_; }

  // Local text -> UTF-16 (LocalToUnicode handles only).
  // In: `src`, `srcLength` bytes or -1 for NUL-terminated. Out: up to `capacity` units in
  // `dst` (null allowed when capacity is 0, to ask for the size only). When capacity > 0 the
  // output is always terminated, and it never ends inside a surrogate pair.
  ConversionResult ToUnicode(const char* src, int32_t srcLength, char16_t* dst,
                             int32_t capacity);

  // UTF-16 -> local text (UnicodeToLocal handles only). Same rules as ToUnicode; the
  // output never ends inside a multibyte character.
  ConversionResult FromUnicode(const char16_t* src, int32_t srcLength, char* dst,
                               int32_t capacity);

 private:
  friend std::unique_ptr<Converter> CreateConverter(Direction, const char*);
  Converter(Direction direction, std::string charset, std::unique_ptr<ConverterState> state);

  Direction direction_;
  std::string charset_;
  std::unique_ptr<ConverterState> state_;
};

// Makes a handle for `direction`. `charset` null means the process-wide local charset
// (LocalCharset.h). Returns null when the charset is unknown. The caller owns the handle.
std::unique_ptr<Converter> CreateConverter(Direction direction, const char* charset = nullptr);

}  // namespace vesk::locale

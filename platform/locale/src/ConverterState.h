// The ICU side of a conversion handle; private to the locale library.
#pragma once

#include <unicode/ucnv.h>

namespace vesk::locale {

struct ConverterState {
  explicit ConverterState(UConverter* c) : cnv(c) {}
  ~ConverterState() { ucnv_close(cnv); }
  ConverterState(const ConverterState&) = delete;
  ConverterState& operator=(const ConverterState&) = delete;

  UConverter* cnv;
  bool utf8 = false;
  int8_t maxCharSize = 1;
  // Every ASCII character is the same single byte in the local charset.
  bool asciiSame = false;
};

}  // namespace vesk::locale

// The ICU side of a conversion handle; private to the locale library.
#pragma once

#include <unicode/ucnv.h>

#include <memory>

#include "SingleByteTable.h"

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
  // The charset's whole mapping when it is a stateless single-byte one, else null.
  std::shared_ptr<const SingleByteTable> singleByte;
};

}  // namespace vesk::locale

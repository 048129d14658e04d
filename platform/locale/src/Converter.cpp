#include "locale/Converter.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ConverterState.h"
#include "Utf8Transcode.h"
#include "locale/LocalCharset.h"

namespace vesk::locale {

namespace {

bool ArgumentsUsable(const void* src, int32_t srcLength, const void* dst, int32_t capacity) {
  if (src == nullptr && srcLength != 0) return false;
  if (srcLength < -1 || capacity < 0) return false;
  return dst != nullptr || capacity == 0;
}

// The longest prefix of `out` (the first `limit` bytes are valid converter output of
// `src`) that ends on a character boundary and leaves room for the terminator.
int32_t LocalPrefix(ConverterState& state, const char* out, int32_t capacity,
                    const char16_t* src, int32_t srcLength) {
  int32_t keep = capacity - 1;
  if (keep <= 0 || state.maxCharSize == 1) return keep < 0 ? 0 : keep;
  if (state.utf8) {
    while (keep > 0 && U8_IS_TRAIL(static_cast<uint8_t>(out[keep]))) --keep;
    return keep;
  }
  // Other multibyte charsets: convert again with offsets; a byte whose source offset
  // differs from the one before it starts a new character.
  std::vector<char> full(static_cast<size_t>(capacity) + 8);
  std::vector<int32_t> offsets(full.size());
  ucnv_resetFromUnicode(state.cnv);
  char* target = full.data();
  const UChar* source = src;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_fromUnicode(state.cnv, &target, full.data() + full.size(), &source, src + srcLength,
                   offsets.data(), true, &err);
  const auto produced = static_cast<int32_t>(target - full.data());
  if (produced <= keep) return produced;
  while (keep > 0 && offsets[static_cast<size_t>(keep)] == offsets[static_cast<size_t>(keep) - 1]) {
    --keep;
  }
  return keep;
}

// Turns the converter's answer into a result. When the output does not fit with its
// terminator, `keepPrefix` says how many units of whole characters to keep.
template <typename Unit, typename KeepPrefix>
ConversionResult Finish(int32_t needed, UErrorCode err, Unit* dst, int32_t capacity,
                        KeepPrefix keepPrefix) {
  ConversionResult result;
  if (err == U_BUFFER_OVERFLOW_ERROR || err == U_STRING_NOT_TERMINATED_WARNING) {
    err = U_ZERO_ERROR;
  }
  if (U_FAILURE(err)) return result;
  result.needed = needed;
  if (needed < capacity) {
    result.status = ConversionStatus::Ok;
    result.written = needed;
    return result;
  }
  result.status = ConversionStatus::Truncated;
  if (capacity == 0) return result;
  result.written = keepPrefix();
  dst[result.written] = Unit{0};
  return result;
}

// A whole text that fit: terminated, as the converter terminates it.
template <typename Unit>
ConversionResult Whole(int32_t written, Unit* dst) {
  dst[written] = Unit{0};
  ConversionResult result;
  result.status = ConversionStatus::Ok;
  result.written = result.needed = written;
  return result;
}

}  // namespace

Converter::Converter(Direction direction, std::string charset,
                     std::unique_ptr<ConverterState> state)
    : direction_(direction), charset_(std::move(charset)), state_(std::move(state)) {}

Converter::~Converter() = default;

int32_t Converter::MaxLocalCharSize() const { return state_->maxCharSize; }

ConversionResult Converter::ToUnicode(const char* src, int32_t srcLength, char16_t* dst,
                                      int32_t capacity) {
  ConversionResult result;
  if (direction_ != Direction::LocalToUnicode || !ArgumentsUsable(src, srcLength, dst, capacity)) {
    return result;
  }
  if (srcLength == -1) srcLength = static_cast<int32_t>(std::strlen(src));
  // With room for the longest result (one unit per byte), single-byte charsets go through
  // their table and well-formed UTF-8 is decoded in one pass; the rest, and every text that
  // does not fit whole, goes through the converter.
  if (capacity > srcLength) {
    int32_t written = -1;
    if (const SingleByteTable* table = state_->singleByte.get()) {
      if (table->ToUnicode(src, srcLength, dst)) written = srcLength;
    } else if (state_->utf8) {
      written = Utf8ToUtf16(src, srcLength, dst);
    }
    if (written >= 0) return Whole(written, dst);
  }
  UErrorCode err = U_ZERO_ERROR;
  const int32_t needed = ucnv_toUChars(state_->cnv, dst, capacity, src, srcLength, &err);
  return Finish(needed, err, dst, capacity, [&] {
    int32_t keep = capacity - 1;
    if (keep > 0 && U16_IS_LEAD(dst[keep - 1])) --keep;
    return keep;
  });
}

ConversionResult Converter::FromUnicode(const char16_t* src, int32_t srcLength, char* dst,
                                        int32_t capacity) {
  ConversionResult result;
  if (direction_ != Direction::UnicodeToLocal ||
      !ArgumentsUsable(src, srcLength, dst, capacity)) {
    return result;
  }
  if (srcLength == -1) srcLength = u_strlen(src);
  // The same with room for the longest result: one byte per unit in single-byte charsets,
  // three in UTF-8 (a surrogate pair takes four, for two units).
  int32_t written = -1;
  const SingleByteTable* table = state_->singleByte.get();
  if (table != nullptr && capacity > srcLength) {
    if (table->FromUnicode(src, srcLength, dst)) written = srcLength;
  } else if (state_->utf8 && capacity > 3 * static_cast<int64_t>(srcLength)) {
    written = Utf16ToUtf8(src, srcLength, dst);
  }
  if (written >= 0) return Whole(written, dst);
  if (state_->asciiSame && std::all_of(src, src + srcLength, [](char16_t c) { return c < 0x80; })) {
    // Names and captions are mostly ASCII: byte for byte, without the converter's two passes.
    const int32_t n = std::min(srcLength, capacity);
    for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<char>(src[i]);
    if (srcLength < capacity) dst[srcLength] = 0;
    return Finish(srcLength, srcLength < capacity ? U_ZERO_ERROR : U_BUFFER_OVERFLOW_ERROR, dst, capacity,
                  [&] { return capacity - 1; });
  }
  UErrorCode err = U_ZERO_ERROR;
  const int32_t needed = ucnv_fromUChars(state_->cnv, dst, capacity, src, srcLength, &err);
  return Finish(needed, err, dst, capacity,
                [&] { return LocalPrefix(*state_, dst, capacity, src, srcLength); });
}

std::unique_ptr<Converter> CreateConverter(Direction direction, const char* charset) {
  std::string name = charset != nullptr ? std::string(charset) : GetLocalCharset();
  UErrorCode err = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(name.c_str(), &err);
  if (U_FAILURE(err) || cnv == nullptr) return nullptr;
  auto state = std::make_unique<ConverterState>(cnv);
  // Characters without a local form become "_"; the default callbacks then substitute it.
  ucnv_setSubstString(cnv, u"_", 1, &err);
  if (U_FAILURE(err)) return nullptr;
  state->maxCharSize = ucnv_getMaxCharSize(cnv);
  state->utf8 = ucnv_getType(cnv) == UCNV_UTF8;
  state->singleByte = SingleByteTable::For(cnv);
  char16_t ascii[127];
  char local[128] = {};
  for (int i = 0; i < 127; ++i) ascii[i] = static_cast<char16_t>(i + 1);
  UErrorCode probe = U_ZERO_ERROR;
  const int32_t produced = ucnv_fromUChars(cnv, local, sizeof(local), ascii, 127, &probe);
  state->asciiSame = U_SUCCESS(probe) && produced == 127;
  for (int i = 0; state->asciiSame && i < 127; ++i) state->asciiSame = local[i] == static_cast<char>(i + 1);
  return std::unique_ptr<Converter>(new Converter(direction, std::move(name), std::move(state)));
}

}  // namespace vesk::locale

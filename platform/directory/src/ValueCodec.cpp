/*
 * Converts directory values between DirectoryValue, whose text is UTF-8, and the memory layouts
 * exchanged with callers, whose text is 16-bit, and decides when two values count as equal.
 * LayoutSize measures a layout and WriteLayout fills it, so the two must change together.
 * ReadLayout goes the other way but switches on the raw syntax id, so an id that is written as an
 * octet string for lack of its own layout is refused when read. SameValue first asks SameLayout,
 * then compares by the rule of the syntax.
 */
#include "ValueCodec.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstring>
#include <string>

#include "DirectoryName.h"
#include "Utf.h"
#include "directory/CvDSTypes.h"

namespace vesk::directory {
namespace {

bool IsText(uint32_t syntax) {
  return syntax == kCvDSSyntaxDistName || syntax == kCvDSSyntaxCaseExact ||
         syntax == kCvDSSyntaxCaseIgnore;
}

// Syntaxes the client has no layout for are handed out as octet strings.
uint32_t LayoutOf(uint32_t syntax) {
  switch (syntax) {
    case kCvDSSyntaxDistName:
    case kCvDSSyntaxCaseExact:
    case kCvDSSyntaxCaseIgnore:
    case kCvDSSyntaxBoolean:
    case kCvDSSyntaxInteger:
    case kCvDSSyntaxNetAddress:
    case kCvDSSyntaxTypedName:
      return syntax;
    default:
      return kCvDSSyntaxOctetString;
  }
}

// Counts the terminator: "ab" takes (2 + 1) * 2 = 6 bytes. Copies of this size from c_str()
// therefore carry the closing zero along.
uint32_t TextBytes(const std::u16string& text) { return uint32_t((text.size() + 1) * 2); }

// Reads a caller's zero-terminated text of at most `maxChars` characters.
int32_t ReadText(const char16_t* text, size_t maxChars, std::u16string& out) {
  if (text == nullptr) return kCvDSErrBadParameter;
  size_t length = 0;
  while (text[length] != 0) {
    // Exactly `maxChars` characters still pass, with the terminator at index `maxChars`. For a
    // limit of 4, a zero at index 4 is accepted, while any other character there raises the length
    // to 5 and fails.
    if (++length > maxChars) return kCvDSErrBufferFull;
  }
  out.assign(text, length);
  return kCvDSOk;
}

bool TextsEqualIgnoringCase(const std::string& a, const std::string& b) {
  const std::u16string ua = FromUtf8(a);
  const std::u16string ub = FromUtf8(b);
  UErrorCode error = U_ZERO_ERROR;
  // Default case folding can change lengths, so "Straße" equals "STRASSE". The call returns 0 on
  // an error as well, so the error code is checked after it; otherwise a failed comparison would
  // count as a match.
  return u_strCaseCompare(ua.data(), int32_t(ua.size()), ub.data(), int32_t(ub.size()),
                          U_FOLD_CASE_DEFAULT, &error) == 0 &&
         U_SUCCESS(error);
}

bool NamesEqualAsDirectory(const std::string& a, const std::string& b) {
  DirectoryName na;
  DirectoryName nb;
  // If either side does not parse as a name, both are compared as plain text, so such a value
  // still equals itself.
  if (ParseName(FromUtf8(a), na) != kCvDSOk || ParseName(FromUtf8(b), nb) != kCvDSOk) {
    return TextsEqualIgnoringCase(a, b);
  }
  return na.root == nb.root && na.leadingPeriod == nb.leadingPeriod &&
         na.trailingPeriods == nb.trailingPeriods && NamesMatch(na.components, nb.components);
}

template <class Record>
bool Aligned(const void* p) {
  // Records are filled through typed pointers, which need the type's alignment; texts, booleans
  // and integers are copied as bytes and skip this check.
  return reinterpret_cast<uintptr_t>(p) % alignof(Record) == 0;
}

}  // namespace

bool SameLayout(uint32_t syntaxA, uint32_t syntaxB) {
  // LayoutOf returns each text id unchanged, so without this line two different text ids would not
  // match. Below, ids without a layout of their own match each other and the octet string id.
  if (IsText(syntaxA) && IsText(syntaxB)) return true;
  return LayoutOf(syntaxA) == LayoutOf(syntaxB);
}

uint32_t LayoutSize(const DirectoryValue& value) {
  switch (LayoutOf(value.syntax)) {
    case kCvDSSyntaxDistName:
    case kCvDSSyntaxCaseExact:
    case kCvDSSyntaxCaseIgnore:
      return TextBytes(FromUtf8(value.text));
    case kCvDSSyntaxBoolean:
      return 1;
    case kCvDSSyntaxInteger:
      return sizeof(int32_t);
    case kCvDSSyntaxNetAddress:
      return uint32_t(sizeof(CvDSNetAddress_T) + value.bytes.size());
    case kCvDSSyntaxTypedName:
      return uint32_t(sizeof(CvDSTypedName_T)) + TextBytes(FromUtf8(value.text));
    default:
      return uint32_t(sizeof(CvDSOctetString_T) + value.bytes.size());
  }
}

int32_t WriteLayout(const DirectoryValue& value, void* out, uint32_t capacity) {
  if (out == nullptr) return kCvDSErrBadParameter;
  // Checked before alignment, so an area both too small and misaligned reports
  // kCvDSErrInsufficientBuffer. The writes below rely on LayoutSize covering them.
  if (capacity < LayoutSize(value)) return kCvDSErrInsufficientBuffer;
  auto* bytes = static_cast<uint8_t*>(out);
  switch (LayoutOf(value.syntax)) {
    case kCvDSSyntaxDistName:
    case kCvDSSyntaxCaseExact:
    case kCvDSSyntaxCaseIgnore: {
      const std::u16string text = FromUtf8(value.text);
      std::memcpy(bytes, text.c_str(), TextBytes(text));
      return kCvDSOk;
    }
    case kCvDSSyntaxBoolean:
      bytes[0] = value.number != 0 ? 1 : 0;
      return kCvDSOk;
    case kCvDSSyntaxInteger: {
      const int32_t number = int32_t(value.number);
      std::memcpy(bytes, &number, sizeof number);
      return kCvDSOk;
    }
    case kCvDSSyntaxNetAddress: {
      if (!Aligned<CvDSNetAddress_T>(out)) return kCvDSErrBadParameter;
      auto* record = static_cast<CvDSNetAddress_T*>(out);
      record->addressType = uint32_t(value.number);
      record->addressLength = uint32_t(value.bytes.size());
      // Points into the caller's own area, right behind the record, so one block holds everything.
      // A plain copy of the block to another place would still point into the old one.
      record->address = bytes + sizeof(CvDSNetAddress_T);
      if (!value.bytes.empty()) std::memcpy(record->address, value.bytes.data(), value.bytes.size());
      return kCvDSOk;
    }
    case kCvDSSyntaxTypedName: {
      if (!Aligned<CvDSTypedName_T>(out)) return kCvDSErrBadParameter;
      auto* record = static_cast<CvDSTypedName_T*>(out);
      const std::u16string name = FromUtf8(value.text);
      record->objectName = reinterpret_cast<char16_t*>(bytes + sizeof(CvDSTypedName_T));
      record->level = uint32_t(value.number);
      record->interval = uint32_t(value.number2);
      std::memcpy(record->objectName, name.c_str(), TextBytes(name));
      return kCvDSOk;
    }
    default: {
      if (!Aligned<CvDSOctetString_T>(out)) return kCvDSErrBadParameter;
      auto* record = static_cast<CvDSOctetString_T*>(out);
      record->length = uint32_t(value.bytes.size());
      record->data = bytes + sizeof(CvDSOctetString_T);
      if (!value.bytes.empty()) std::memcpy(record->data, value.bytes.data(), value.bytes.size());
      return kCvDSOk;
    }
  }
}

int32_t ReadLayout(uint32_t syntax, const void* in, uint32_t maxBytes, DirectoryValue& out) {
  // Cleared first, so that after a failure `out` holds just the syntax and nothing from an earlier
  // value.
  out = {};
  out.syntax = syntax;
  if (in == nullptr) return kCvDSErrBadParameter;
  // What fits in the room left: the value's own size must not exceed it.
  auto fits = [&](size_t size) { return size <= maxBytes; };
  switch (syntax) {
    case kCvDSSyntaxDistName:
    case kCvDSSyntaxCaseExact:
    case kCvDSSyntaxCaseIgnore: {
      std::u16string text;
      // One unit is set aside for the terminator: 10 or 11 bytes left give 5 - 1 = 4 characters.
      const size_t maxChars = maxBytes / 2 == 0 ? 0 : maxBytes / 2 - 1;
      if (int32_t status = ReadText(static_cast<const char16_t*>(in), maxChars, text);
          status != kCvDSOk)
        return status;
      out.text = ToUtf8(text);
      return kCvDSOk;
    }
    case kCvDSSyntaxBoolean: {
      if (!fits(1)) return kCvDSErrBufferFull;
      const uint8_t flag = *static_cast<const uint8_t*>(in);
      if (flag > 1) return kCvDSErrBadSyntax;
      out.number = flag;
      return kCvDSOk;
    }
    case kCvDSSyntaxInteger: {
      if (!fits(sizeof(int32_t))) return kCvDSErrBufferFull;
      int32_t number = 0;
      std::memcpy(&number, in, sizeof number);
      out.number = number;
      return kCvDSOk;
    }
    case kCvDSSyntaxOctetString: {
      const auto* record = static_cast<const CvDSOctetString_T*>(in);
      // Counts the record and its data together, as WriteLayout lays them out, even if `data`
      // points elsewhere. An empty string may have a null `data`.
      if (!fits(sizeof(CvDSOctetString_T) + size_t(record->length))) return kCvDSErrBufferFull;
      if (record->length > 0 && record->data == nullptr) return kCvDSErrBadParameter;
      out.bytes.assign(record->data, record->data + record->length);
      return kCvDSOk;
    }
    case kCvDSSyntaxNetAddress: {
      const auto* record = static_cast<const CvDSNetAddress_T*>(in);
      if (!fits(sizeof(CvDSNetAddress_T) + size_t(record->addressLength)))
        return kCvDSErrBufferFull;
      if (record->addressLength > 0 && record->address == nullptr) return kCvDSErrBadParameter;
      out.number = record->addressType;
      out.bytes.assign(record->address, record->address + record->addressLength);
      return kCvDSOk;
    }
    case kCvDSSyntaxTypedName: {
      const auto* record = static_cast<const CvDSTypedName_T*>(in);
      if (!fits(sizeof(CvDSTypedName_T) + 2)) return kCvDSErrBufferFull;
      std::u16string name;
      // The check above leaves room for at least the terminator, so this cannot wrap below zero:
      // at exactly the record size plus 2 it gives 0, and only an empty name is accepted.
      const size_t maxChars = (maxBytes - sizeof(CvDSTypedName_T)) / 2 - 1;
      if (int32_t status = ReadText(record->objectName, maxChars, name); status != kCvDSOk)
        return status;
      out.text = ToUtf8(name);
      out.number = record->level;
      out.number2 = record->interval;
      return kCvDSOk;
    }
    default:
      return kCvDSErrBadSyntax;
  }
}

bool SameValue(const DirectoryValue& a, const DirectoryValue& b) {
  if (!SameLayout(a.syntax, b.syntax)) return false;
  switch (a.syntax) {
    case kCvDSSyntaxDistName:
      return NamesEqualAsDirectory(a.text, b.text);
    case kCvDSSyntaxCaseIgnore:
      return TextsEqualIgnoringCase(a.text, b.text);
    case kCvDSSyntaxTypedName:
      return a.number == b.number && a.number2 == b.number2 &&
             NamesEqualAsDirectory(a.text, b.text);
    default:
      // SameLayout lets differing text ids, and differing ids without a layout, get this far, so
      // the ids themselves must match too.
      return a.syntax == b.syntax && a == b;
  }
}

}  // namespace vesk::directory

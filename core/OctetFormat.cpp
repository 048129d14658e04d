/*
 * Turns octets into printable text and appends it to an owned string, either with every byte shown
 * or with the unprintable ones dropped. Both functions check their arguments with Usable, build
 * the whole text locally and hand it to HeyAppendString, which replaces the caller's string.
 * Neither form lets a zero byte through, so passing the text on as a C string loses nothing.
 */
#include "core/OctetFormat.h"

#include <string>

#include "core/ErrorRecord.h"
#include "core/StringValue.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineOctetArgument = 1982;
constexpr uint32_t kLineNoDelimArgument = 2069;

// Indexed directly by byte value, so the order matters and the 33 entries must cover 0 to 32.
constexpr const char* kControlNames[33] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

bool Usable(char** out, const CvDPOctetString* octets) {
  return out != nullptr && octets != nullptr && (octets->bytes != nullptr || octets->length == 0);
}

}  // namespace

int32_t HeySetStringByOctet(AccessorRef_T accessor, char** out, const CvDPOctetString* octets) {
  if (!Usable(out, octets)) return HeyRecordError(accessor, kErrArgument, kLineOctetArgument, kModule);
  // Gathered whole and appended once, so a failed allocation leaves the old string as it was.
  std::string text;
  text.reserve(size_t{octets->length} * 2);
  for (uint32_t i = 0; i < octets->length; ++i) {
    const uint8_t byte = octets->bytes[i];
    if (byte <= 32) {
      text.append("<").append(kControlNames[byte]).append(">");
    } else if (byte < 127) {
      // A literal "<" is not escaped, so the four bytes "<LF>" and the single byte 10 read the
      // same.
      text.push_back(static_cast<char>(byte));
    } else if (byte == 127) {
      text.append("<DEL>");
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Byte 0xA5 becomes "<0xA5>". The array has no terminator, hence the explicit length in the
      // append.
      const char hex[] = {'<', '0', 'x', kHex[byte >> 4], kHex[byte & 0xF], '>'};
      text.append(hex, sizeof hex);
    }
  }
  // Also called for empty text, which turns a null string into an empty one. The joined string
  // must fit a 16-bit size: 12000 bytes of 0x80 need 72000 characters and end as a memory error.
  return HeyAppendString(accessor, out, text.c_str());
}

int32_t HeySetStringByOctetNoDelim(AccessorRef_T accessor, char** out,
                                   const CvDPOctetString* octets) {
  if (!Usable(out, octets)) {
    return HeyRecordError(accessor, kErrArgument, kLineNoDelimArgument, kModule);
  }
  std::string text;
  text.reserve(octets->length);
  for (uint32_t i = 0; i < octets->length; ++i) {
    const uint8_t byte = octets->bytes[i];
    if (byte >= 32 && byte <= 126) text.push_back(static_cast<char>(byte));
  }
  return HeyAppendString(accessor, out, text.c_str());
}

// Arbitrary bytes through both readable octet forms, appended to an existing string.
//
// Input: byte 0 flags (bit 0 a prefix string follows, bit 1 the string's allocation fails,
// bit 2 no byte pointer for an empty octet string, bit 3 the payload is repeated, bits 4-7
// how often: 2 to 17 times, so that a short input reaches the longest owned string); with
// bit 0, byte 1 is the prefix length; the rest is the payload. Without bit 3 the payload
// is used once, which keeps most inputs short and fast.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzWorld.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OctetFormat.h"
#include "core/StringValue.h"
#include "runtime/FaultInjector.h"

namespace {

using vesk::fuzz::FuzzWorld;

constexpr std::string_view kTokens[33] = {
    "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>", "<BS>",
    "<TAB>", "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",  "<DLE>", "<DC1>",
    "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>", "<CAN>", "<EM>",  "<SUB>",
    "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>",  "<SP>"};

// Owned strings hold at most a 16-bit count of bytes; longer results must fail.
constexpr size_t kLongestOwned = 65535;

// Walks the readable form beside the bytes it came from: each byte is either itself
// (33 to 126) or exactly its bracketed name.
bool ReadableFormMatches(std::string_view form, const std::vector<uint8_t>& bytes) {
  size_t pos = 0;
  for (const uint8_t byte : bytes) {
    if (byte > 32 && byte < 127) {
      if (pos >= form.size() || static_cast<uint8_t>(form[pos]) != byte) return false;
      ++pos;
      continue;
    }
    char buffer[8];
    std::string_view token;
    if (byte <= 32) {
      token = kTokens[byte];
    } else if (byte == 127) {
      token = "<DEL>";
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const char hex[] = {'<', '0', 'x', kHex[byte >> 4], kHex[byte & 0xF], '>'};
      std::memcpy(buffer, hex, sizeof hex);
      token = std::string_view(buffer, sizeof hex);
    }
    if (form.substr(pos, token.size()) != token) return false;
    pos += token.size();
  }
  return pos == form.size();
}

bool NoDelimFormMatches(std::string_view form, const std::vector<uint8_t>& bytes) {
  size_t pos = 0;
  for (const uint8_t byte : bytes) {
    if (byte < 32 || byte > 126) continue;
    if (pos >= form.size() || static_cast<uint8_t>(form[pos]) != byte) return false;
    ++pos;
  }
  return pos == form.size();
}

using Formatter = int32_t (*)(AccessorRef_T, char**, const CvDPOctetString*);

// One call of `format` on `octets` appended to a string holding `prefix`; checks the result
// against what the form must be, or the failure against the old string.
void CheckAppend(FuzzWorld& acc, Formatter format, uint32_t argumentLine,
                 const std::string& prefix, bool hasPrefix, const CvDPOctetString& octets,
                 const std::vector<uint8_t>& bytes, bool failAllocation, bool readable) {
  char* out = nullptr;
  if (hasPrefix) FUZZ_CHECK(HeySetString(&out, prefix.c_str()) == 0);
  acc.Reset();
  if (failAllocation) vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  const int32_t result = format(acc.accessor(), &out, &octets);
  vesk::TheFaults().Clear();

  // The longest the appended form can be: six characters per byte.
  const bool tooLong = prefix.size() + 6 * bytes.size() >= kLongestOwned;
  if (result == 0) {
    FUZZ_CHECK(out != nullptr);
    FUZZ_CHECK(acc.accessor()->errorWord == 0);
    const std::string_view whole(out);
    FUZZ_CHECK(whole.size() < kLongestOwned);
    FUZZ_CHECK(whole.substr(0, prefix.size()) == prefix);
    const std::string_view appended = whole.substr(prefix.size());
    for (const char c : appended) {
      const auto byte = static_cast<uint8_t>(c);
      FUZZ_CHECK(readable ? (byte > 32 && byte < 127) : (byte >= 32 && byte <= 126));
    }
    FUZZ_CHECK(readable ? ReadableFormMatches(appended, bytes)
                        : NoDelimFormMatches(appended, bytes));
  } else {
    // Only a failed or impossible allocation may fail, and then the old string stays.
    FUZZ_CHECK(result == -1);
    FUZZ_CHECK(failAllocation || tooLong);
    FUZZ_CHECK(acc.accessor()->errorWord == kErrMemory);
    FUZZ_CHECK(hasPrefix ? (out != nullptr && prefix == out) : out == nullptr);
  }
  MyFree(out);

  // Null arguments are refused with their own error point and change nothing.
  acc.Reset();
  FUZZ_CHECK(format(acc.accessor(), nullptr, &octets) == -1);
  FUZZ_CHECK(acc.Recorded(kErrArgument, argumentLine, "heyguts"));
  if (octets.length > 0) {
    const CvDPOctetString missing{octets.length, nullptr};
    char* untouched = nullptr;
    acc.Reset();
    FUZZ_CHECK(format(acc.accessor(), &untouched, &missing) == -1);
    FUZZ_CHECK(acc.Recorded(kErrArgument, argumentLine, "heyguts"));
    FUZZ_CHECK(untouched == nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzWorld::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  size_t pos = 1;
  std::string prefix;
  const bool hasPrefix = (flags & 0x1) != 0;
  if (hasPrefix && pos < size) {
    const size_t length = std::min<size_t>(data[pos], size - pos - 1);
    ++pos;
    for (size_t i = 0; i < length; ++i) {
      prefix.push_back(data[pos + i] == 0 ? '0' : static_cast<char>(data[pos + i]));
    }
    pos += length;
  }
  const bool failAllocation = (flags & 0x2) != 0;
  const size_t repeat = (flags & 0x8) != 0 ? 2 + (flags >> 4) : 1;

  std::vector<uint8_t> bytes;
  for (size_t r = 0; r < repeat; ++r) bytes.insert(bytes.end(), data + pos, data + size);
  // A block of exactly the payload's size, so reading one byte too far is caught.
  std::unique_ptr<uint8_t[]> block;
  if (!bytes.empty()) {
    block = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(block.get(), bytes.data(), bytes.size());
  }
  CvDPOctetString octets{static_cast<uint32_t>(bytes.size()), block.get()};
  uint8_t unused = 0;
  if (bytes.empty() && (flags & 0x4) == 0) octets.bytes = &unused;  // a pointer, but no bytes

  FuzzWorld& acc = FuzzWorld::Get();
  CheckAppend(acc, HeySetStringByOctet, 1982, prefix, hasPrefix, octets, bytes, failAllocation,
              true);
  CheckAppend(acc, HeySetStringByOctetNoDelim, 2069, prefix, hasPrefix, octets, bytes,
              failAllocation, false);
  return 0;
}

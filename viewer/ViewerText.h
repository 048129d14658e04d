// Texts the viewer draws: owned strings of the library's allocator held for one scope, the
// display text of a state identifier, and the resource module's strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

struct MyFreeDeleter {
  void operator()(void* p) const { MyFree(p); }
};
using OwnedText = std::unique_ptr<char, MyFreeDeleter>;
using OwnedWide = std::unique_ptr<char16_t, MyFreeDeleter>;

// The local form of a 16-bit text, or null when it cannot be converted.
OwnedText ToLocal(AccessorRef_T accessor, const char16_t* text);
// The local form of the 16-bit text of `record` (read no further than its size) into
// `buffer`, terminated: the bytes before the terminator, or -1 when it does not fit in
// `capacity` bytes or cannot be converted there (ToLocal then has the answer). For texts
// that are copied on at once, without an allocation of their own.
int32_t ToLocalInto(AccessorRef_T accessor, const CvDPText& record, char* buffer, int32_t capacity);
// Whether the accessor's local charset writes every 7-bit character as that same byte, so
// that a 7-bit text may be copied across unit by unit. Asks the converter once per call.
bool LocalKeepsAscii(AccessorRef_T accessor);
// The 16-bit form of a local text, or null.
OwnedWide ToWide(AccessorRef_T accessor, const char* text);
// A text record over 16-bit characters the caller keeps (size counts the terminator).
CvDPText TextRecord(const char16_t* text);

// The display text of `oid` as local text: read into a 128-byte buffer, and when the library
// asks for more room, read again into a buffer of the size it names. Empty when the
// identifier is null or has no text.
std::string InterpretOid(AccessorRef_T accessor, const CvDPOid* oid);

// Display texts of the identifiers a viewer has drawn: the states of its rows are few, so
// each is interpreted once. Bounded: it starts afresh after `kCapacity` identifiers.
class OidTextCache {
 public:
  const std::string& Text(AccessorRef_T accessor, const CvDPOid* oid);

 private:
  static constexpr size_t kCapacity = 64;
  struct Entry {
    CvDPOid oid;
    std::string text;
  };
  std::vector<Entry> entries_;
  std::string empty_;
};

// A copy of an identifier record (freed with std::free), or null for null or out of memory.
CvDPOid* CopyOid(const CvDPOid* oid);
// Replaces *target by a copy of `oid`; the old record is freed. False when out of memory
// (the old one stays).
bool ReplaceOid(CvDPOid** target, const CvDPOid* oid);

// The first value of table entry `index` in `set` (the cursor `avp` is left on it), or null
// when the attribute is absent or has no value.
const CvDPAttributeValue* FirstAttrValue(AccessorRef_T accessor, CvDPASRef_T set,
                                         uint32_t index, CvDPASAVPStruct* avp);

// Bytes of the registered-name buffer of an installed printer.
inline constexpr uint32_t kRegNameBufferBytes = 584;

// String `id` of the resource module ("" without one).
std::string ViewerString(uint32_t id);

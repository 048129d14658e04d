// Records of the print-services client interface. Every operation takes the host's
// accessor first; objects are opaque references; attributes are named by OID records
// and texts are 16-bit character records with their size in bytes.
#pragma once

#include <cstddef>
#include <cstdint>

using CvDPStatus = int32_t;  // 0 success; anything else a failure, with the error word set

// An object identifier: a tag byte, a length byte, then that many bytes of encoded arcs.
// Records the system allocates are the full 129 bytes and zeroed before a copy.
struct CvDPOid {
  uint8_t tag;
  uint8_t length;
  uint8_t arcs[127];
};
static_assert(sizeof(CvDPOid) == 129);
inline constexpr uint8_t kCvDPOidTag = 6;

// A Unicode text: size in bytes including the terminating 16-bit zero, and the characters.
// A size of 0 means no text.
struct CvDPText {
  uint32_t size;
  char16_t* text;
};

// A name or an OID. Kind 1: `oid` (length of the OID record in bytes = length byte + 2, and
// an owned record). Kind 2: `name`. Any other kind is invalid.
inline constexpr uint32_t kCvDPNameOrOidOid = 1;
inline constexpr uint32_t kCvDPNameOrOidName = 2;
struct CvDPOidRecordRef {
  uint32_t length;
  CvDPOid* oid;
};
struct CvDPNameOrOid {
  uint32_t kind;
  union {
    CvDPOidRecordRef oid;
    CvDPText name;
  };
};

// A qualified name: kind 1 or 2; kind 2 carries a second text (the tree part).
struct CvDPQualifiedName {
  uint32_t kind;
  CvDPText first;
  CvDPText second;
};

struct CvDPOctetString {
  uint32_t length;
  uint8_t* bytes;
};

// A full name as the GetFQN operations fill it into a caller's buffer, and as the
// CreateRefBasedOnFQN operations take it.
struct CvDPFullName {
  uint32_t word;
  char16_t* name;
  char16_t* secondPart;  // null when there is none
};
inline constexpr size_t kCvDPFullNameBufferSize = 592;

// Detail record behind error word 0x150001.
struct CvDPErrorDetail {
  uint32_t type;
  uint32_t word;
  void* detail;  // for type 4 a selection detail whose first 32-bit word is the code
};

// One entry of the accessor's table of well-known attributes. The first bytes are the
// library's own; the system reads `oid` and, for an attribute whose values are members of
// an enumeration kept elsewhere, `enumeration` beside it (null otherwise).
struct CvDPAttrTableEntry {
  uint16_t index;
  uint16_t valueType;
  uint8_t multiValued;
  uint8_t reserved[37];
  CvDPOid* oid;          // null for an index the library does not name
  CvDPOid* enumeration;  // the identifier whose enumeration values this attribute counts
};

namespace vesk::locale {
class Converter;
}

// The locale library's two conversion handles, in their order.
struct CvDPConversionHandles {
  vesk::locale::Converter* localToUnicode;
  vesk::locale::Converter* unicodeToLocal;
};

namespace vesk::printsvc {
class Session;  // the library's private side of an accessor
}

// The host's context. Members 1 to 9 are the ones the system reads and writes, in their
// order; everything after them belongs to the client library.
struct CvDPAccessor {
  uint32_t errorWord;
  int32_t detailWord1;
  int32_t detailWord2;
  char* detailText;
  CvDPErrorDetail* detailRecord;
  uint32_t line;
  char* moduleName;
  CvDPAttrTableEntry* attributeTable;
  CvDPConversionHandles* conversionHandles;
  // Library-owned from here on.
  vesk::printsvc::Session* session;
};
using AccessorRef_T = CvDPAccessor*;

inline constexpr size_t kCvDPModuleNameSize = 32;
inline constexpr size_t kCvDPDetailTextSize = 256;

// Opaque object reference. A reference starts empty (null) and is released only if set.
struct CvDPRef;
using CvDPRef_T = CvDPRef*;

// Name-service object types.
enum CvDPNSrvObjType_T : uint32_t {
  kCvDPNSrvBroker = 1,
  kCvDPNSrvPrinter = 2,
  kCvDPNSrvManager = 4,
};

// Reference-type flags of a printer reference (CvDPPrtGetRefType).
inline constexpr uint8_t kCvDPRefTypeInstalled = 0x1;   // a printer installed on the workstation
inline constexpr uint8_t kCvDPRefTypeDirectory = 0x2;   // the printer has a directory object
inline constexpr uint8_t kCvDPRefTypeAgentAttrs = 0x4;  // its own attributes may be written on the agent

// Payload records of the typed values that have more than one field.

// An identifier value (type 36): the OID record's length in bytes (length byte + 2) and
// the record.
struct CvDPOidValue {
  uint32_t length;
  CvDPOid* oid;
};

// A text with one more word (types 7, 79).
struct CvDPTextWord {
  CvDPText text;
  uint32_t extra;
};

// Type 68: form 1 a text; form 0 a name-or-OID (whose kind is the sub-form: 1 OID, 2 text).
struct CvDPForm68 {
  uint32_t form;
  union {
    CvDPText text;
    CvDPNameOrOid nameOrOid;
  };
};

// Type 74 (a medium): a leading word that is 0, then a name-or-OID.
struct CvDPMediumValue {
  uint32_t zero;
  CvDPNameOrOid nameOrOid;
};

// Type 75: form 1 a text; form 0 octets.
struct CvDPForm75 {
  uint32_t form;
  union {
    CvDPText text;
    CvDPOctetString octets;
  };
};

// Type 88: eight words; the number lies in words[2].
struct CvDPWords88 {
  uint32_t words[8];
};

// Type 12: a network address. Kind 0 IPX (12 bytes: network, node, socket), 1 IP (the
// address bytes 2 to 5 are the four IPv4 bytes).
struct CvDPNetAddress {
  uint32_t type;
  uint32_t length;
  uint8_t* bytes;
};

// Type 14: one reason of a printer's state: kind 1 an OID, 2 a text (the name-or-OID's
// kind), and a severity (1 to 3).
struct CvDPStateReason {
  CvDPNameOrOid reason;
  uint32_t severity;
};

// Type 99: a resource printer identifier: three texts (the driver's name and its two
// descriptive texts) and a final word, the platform code it is for (-1: any platform).
struct CvDPResourcePrinterId {
  CvDPText name;
  CvDPText first;
  CvDPText second;
  uint32_t platform;
};

// A typed attribute value: a 32-bit type code followed by a payload whose form depends on
// the type. The union names each payload shape; which member is live follows the type code.
// Type 0 is the empty value (no payload).
struct CvDPAttributeValue {
  uint32_t type;
  union {
    CvDPText text;                // 1, 2, 3, 6, 40, 50, 58
    CvDPNameOrOid nameOrOid;      // 4, 5, 38, 90
    CvDPTextWord textWord;        // 7, 79
    uint32_t number;              // 9, 10, 11, 13, 15, 18, 19, 35, 42, 57, 72, 77, 78, 83
    uint32_t enumValue;           // 95: a value of the attribute's enumeration
    int32_t integer;              // 34
    CvDPOidValue oid;             // 36
    CvDPOctetString octets;       // 56, 63
    CvDPForm68 form68;            // 68
    CvDPMediumValue medium;       // 74
    CvDPForm75 form75;            // 75
    CvDPWords88 words88;          // 88
    CvDPText* textRef;            // 89
    CvDPQualifiedName qualifiedName;  // 96
    CvDPRef_T ref;                // 55: a profile reference
    CvDPNetAddress netAddress;    // 12
    CvDPStateReason stateReason;  // 14
    CvDPResourcePrinterId printerId;  // 99
  };
};

// Value type codes by payload shape, for callers that build values.
inline constexpr uint32_t kCvDPTypeEmpty = 0;
inline constexpr uint32_t kCvDPTypeNetAddress = 12;
inline constexpr uint32_t kCvDPTypeStateReason = 14;
inline constexpr uint32_t kCvDPTypeOid = 36;
inline constexpr uint32_t kCvDPTypeNameOrOid = 38;
inline constexpr uint32_t kCvDPTypeProfile = 55;
inline constexpr uint32_t kCvDPTypeEnumValue = 95;
inline constexpr uint32_t kCvDPTypeQualifiedName = 96;
inline constexpr uint32_t kCvDPTypeResourcePrinterId = 99;

// Cursor over an attribute set: the current attribute and its current value. The pointers
// are into the set and stay valid until the set is changed or released.
struct CvDPASAVPStruct {
  CvDPOid* attributeId;        // null when the cursor is on nothing
  CvDPAttributeValue* value;   // an empty value (type 0) when the attribute has no value
  void* position;              // library-owned
};

// Listing callback: (accessor, caller context, two integers, item). On the closing call the
// integers are equal and the item is null. A non-zero return ends the listing.
using CvDPListCallback_T = int32_t (*)(AccessorRef_T accessor, void* context, uint32_t index,
                                       uint32_t count, void* item);

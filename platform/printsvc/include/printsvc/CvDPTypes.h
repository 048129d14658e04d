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
struct CvDPNameOrOid {
  uint32_t kind;
  union {
    struct {
      uint32_t length;
      CvDPOid* oid;
    } oid;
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
// library's own; the system reads only `oid`.
struct CvDPAttrTableEntry {
  uint16_t index;
  uint16_t valueType;
  uint8_t multiValued;
  uint8_t reserved[37];
  CvDPOid* oid;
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

// A typed attribute value: a 32-bit type code followed by a payload whose form depends on
// the type. The union names each payload shape; which member is live follows the type code.
struct CvDPAttributeValue {
  uint32_t type;
  union {
    CvDPText text;  // 1, 2, 3, 6, 40, 50, 58
    struct {
      uint32_t form;  // 1 OID, 2 text
      union {
        CvDPText text;
        CvDPOid oid;
      };
    } nameOrOid;  // 4, 5, 38, 90
    struct {
      CvDPText text;
      uint32_t extra;
    } textWord;        // 7, 79
    uint32_t number;   // 9, 10, 11, 13, 15, 18, 19, 35, 42, 57, 72, 77, 78, 83
    int32_t integer;   // 34
    CvDPOid oid;       // 36
    CvDPOctetString octets;  // 56, 63
    struct {
      uint32_t form;  // 1 text; 0 a name-or-OID with a sub-form
      union {
        CvDPText text;
        struct {
          uint32_t subForm;  // 1 OID, 2 text
          union {
            CvDPText text;
            CvDPOid oid;
          };
        } nameOrOid;
      };
    } form68;
    struct {
      uint32_t form;  // 1 text; 0 octets
      union {
        CvDPText text;
        CvDPOctetString octets;
      };
    } form75;
    struct {
      uint32_t zero;
      uint32_t form;  // as type 4
      union {
        CvDPText text;
        CvDPOid oid;
      };
    } type74;
    uint32_t words[8];  // 88: the number lies in words[2]
    CvDPText* textRef;  // 89
    CvDPQualifiedName qualifiedName;  // 96
    CvDPRef_T ref;      // 55: a profile reference
    CvDPOctetString identifier;  // 95, 99: resource and printer identifiers
  };
};

// Cursor over an attribute set: the current attribute and its current value.
struct CvDPASAVPStruct {
  CvDPOid* attributeId;        // null when the cursor is on nothing
  CvDPAttributeValue* value;   // null or an empty value (type 0) when there is no value
  void* position;              // library-owned
};

// Listing callback: (accessor, caller context, two integers, item). On the closing call the
// integers are equal and the item is null. A non-zero return ends the listing.
using CvDPListCallback_T = int32_t (*)(AccessorRef_T accessor, void* context, uint32_t index,
                                       uint32_t count, void* item);

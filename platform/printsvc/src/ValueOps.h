// The payload shapes of typed values and their deep copy, clearing and comparison. Every
// pointer inside a payload the library made is its own allocation (new[] for characters
// and bytes, new for records), released by ClearPayload.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

class Session;

enum class Shape : uint8_t {
  Unknown,
  Empty,
  Text,
  NameOrOid,
  TextWord,
  Number,
  Integer,
  Oid,
  Octets,
  Form68,
  Medium,
  Form75,
  Words88,
  TextRef,
  QualifiedName,
  Ref,
  NetAddress,
  StateReason,
  PrinterId,
};

Shape ShapeOf(uint32_t type);

// Copies the payload at `src` of `type` into `dst` (storage of the payload's record type,
// its old contents ignored). Returns 0 or the library error word; on failure `dst` holds
// nothing that needs clearing. `session` is needed for references (type 55).
uint32_t CopyPayload(Session* session, uint32_t type, const void* src, void* dst);

// Frees what the payload at `p` points to (not the record itself) and zeroes it.
void ClearPayload(Session* session, uint32_t type, void* p);

// 0 when equal; negative or positive otherwise. Sets *error to a word for payloads it
// cannot compare (unknown type, invalid kinds), else leaves it.
int32_t ComparePayload(uint32_t type, const void* a, const void* b, uint32_t* error);

// The payload record of a whole value, and whole-value copy and clear.
inline void* PayloadOf(CvDPAttributeValue* v) { return &v->text; }
inline const void* PayloadOf(const CvDPAttributeValue* v) { return &v->text; }
uint32_t CopyValue(Session* session, const CvDPAttributeValue& src, CvDPAttributeValue* dst);
void ClearValue(Session* session, CvDPAttributeValue* v);

// Allocates a zeroed payload record for `type`; null for an unknown type. FreePayloadRecord
// deletes a record made by NewPayloadRecord (after ClearPayload).
void* NewPayloadRecord(uint32_t type);
void FreePayloadRecord(uint32_t type, void* p);

// A deep copy of a text record: size normalised to the characters before the terminator
// plus the terminator. A text of size 0 or with no characters copies as {0, null}.
CvDPText CopyText(const CvDPText& src);
void ClearText(CvDPText* text);

}  // namespace vesk::printsvc

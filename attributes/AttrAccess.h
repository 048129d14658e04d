// Reading and changing one attribute of one object without a wrapper: through the print
// service (a printer by reference, or any object by name through the name service) and
// straight through the directory client.
#pragma once

#include <cstddef>
#include <cstdint>

#include "directory/CvDSTypes.h"
#include "printsvc/CvDPTypes.h"

// What VeskGetAttr stores for a value of type 91: its first word, its byte count and a new
// copy of the bytes (MyMalloc; the caller frees it with MyFree).
struct VeskWordOctets {
  uint32_t word;
  uint32_t count;
  uint8_t* bytes;
};

// Sets attribute `oid` of the printer behind `printer` or, when `printer` is null, of the
// printer's directory object named `objectName` (local text), to the one value `value`,
// with `modifyOperator` (0 to 3, as the client library's modify calls take it). Returns 0
// or the first failing step's status (the client library's, or -1 from the name's
// conversion after it recorded).
int32_t VeskModifyAttr(AccessorRef_T accessor, const char* objectName, const CvDPOid* oid,
                       const CvDPAttributeValue* value, CvDPRef_T printer,
                       uint32_t modifyOperator);

// Reads the first value of attribute `oid` of the printer behind `printer` or, when it is
// null, of the object `objectName` (local text) of name-service type `objectType`, into
// the caller's storage at `out`:
//   texts (1, 2, 3, 6, 40, 50, 58; 90 when it holds a name): the local text with its
//     terminator, only when the value has characters (otherwise `out` is untouched)
//   34: the int32_t;  36: the CvDPOid record's tag, length and that many bytes
//   56: a CvDPOctetString with a new copy of the bytes;  91: a VeskWordOctets
//   96 of kind 1 or 2: the first text as local text
// Copies the function makes belong to the caller (MyFree). Returns 0; the library's or the
// conversion's status; -1 without recording for an attribute without a value or of
// another type.
// The caller's storage must hold the value; texts are copied whole.
int32_t VeskGetAttr(AccessorRef_T accessor, const char* objectName, const CvDPOid* oid,
                    void* out, CvDPRef_T printer, uint32_t objectType);
// The same with the storage's size: a value that does not fit `outSize` bytes is not
// stored and gives -1 (nothing recorded).
int32_t VeskGetAttrBounded(AccessorRef_T accessor, const char* objectName, const CvDPOid* oid,
                           void* out, size_t outSize, CvDPRef_T printer, uint32_t objectType);

// Reads the first value of the directory attribute `attrName` of the object `objectName`
// (local text) in `context` into `out` (`outSize` bytes), in the directory client's layout
// for the attribute's syntax. A null `attrName` or `out` does nothing and returns 0;
// otherwise `out` is first emptied. A value larger than `outSize` gives -1 and leaves `out`
// empty; a request that cannot be prepared (or an attribute other than the one asked for)
// gives -1; directory statuses are returned unchanged. Nothing is recorded.
int32_t GetDSObjectAttrVal(AccessorRef_T accessor, CvDSContext_T context, const char* objectName,
                           const char16_t* attrName, void* out, uint32_t outSize);

// Writes the directory attribute `attrName` of `objectName` in `context`. With `add` set,
// `value` (in the layout of `syntax`) is added to the values there; without a value nothing
// is sent. With `add` clear the attribute is replaced: removed (an absent one is fine) and
// added again with `value`, in one all-or-nothing modification, so a refused value keeps
// the old ones. Returns 0, -1 when a request cannot be built, or the directory status of
// the modification.
int32_t SetDSAttrVal(AccessorRef_T accessor, CvDSContext_T context, const char* objectName,
                     const char16_t* attrName, const void* value, uint32_t syntax, int32_t add);

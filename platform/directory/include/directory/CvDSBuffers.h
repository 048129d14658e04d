// Request and result buffers. A buffer has a size in bytes that bounds what it holds:
// requests for CvDSRead (attribute names, kCvDSOpRead) and CvDSModifyObject (changes and
// values, kCvDSOpModify), and the results that CvDSRead fills. Space counted per item:
// an attribute name 4 + 2 x (characters + 1) bytes, a change 4 more, a result attribute 8
// more, and each value 4 + its size (CvDSComputeAttrValSize).
//
// Value layouts (syntax ids in CvDSTypes.h), as CvDSPutAttrVal reads them and
// CvDSGetAttrVal writes them:
//   names and texts (1, 2, 3): zero-terminated char16_t; size 2 x (characters + 1)
//   boolean (7): one uint8_t, 0 or 1; integer (8): one int32_t
//   octet string (9): CvDSOctetString_T; net address (12): CvDSNetAddress_T;
//   typed name (25): CvDSTypedName_T
// For the three records CvDSGetAttrVal places the bytes or characters right after the
// record in the caller's area and points the record there, so a read value is one block
// of the computed size; the area must be aligned for the record.
#pragma once

#include "directory/CvDSTypes.h"

// Out: *buffer of `size` bytes (at least 64), owned by the caller until CvDSFreeBuf.
int32_t CvDSAllocBuf(uint32_t size, CvDSBuf_T* buffer);

// Empties `buffer` and prepares it for `operation` (kCvDSOpRead or kCvDSOpModify).
int32_t CvDSInitBuf(CvDSContext_T context, uint32_t operation, CvDSBuf_T buffer);

// Adds one attribute name to a read request. kCvDSErrBufferFull when it does not fit.
int32_t CvDSPutAttrName(CvDSContext_T context, CvDSBuf_T buffer, const char16_t* attrName);

// Adds one change (kCvDSChange...) of `attrName` to a modify request; the values that
// follow belong to it.
int32_t CvDSPutChange(CvDSContext_T context, CvDSBuf_T buffer, uint32_t changeType,
                      const char16_t* attrName);

// Adds one value, copied from the layout of `syntaxID`, to the last change. Only an add
// or a change of values takes values (kCvDSErrBadRequest otherwise).
int32_t CvDSPutAttrVal(CvDSContext_T context, CvDSBuf_T buffer, uint32_t syntaxID,
                       const void* attrVal);

// Results of CvDSRead, read in order: the attribute count; then, per attribute, its name
// (which starts the attribute) and its values one by one.
int32_t CvDSGetAttrCount(CvDSContext_T context, CvDSBuf_T buffer, uint32_t* attrCount);

// The next attribute. Out: its name (kCvDSMaxAttrNameChars + 1 characters), and when not
// null its number of values in this buffer and its syntax. kCvDSErrNoMoreItems past the
// last one.
int32_t CvDSGetAttrName(CvDSContext_T context, CvDSBuf_T buffer, char16_t* attrName,
                        uint32_t* attrValCount, uint32_t* syntaxID);

// The number of values of the current attribute in this buffer.
int32_t CvDSGetAttrValCount(CvDSContext_T context, CvDSBuf_T buffer, uint32_t* attrValCount);

// The size in bytes of the current attribute's next value in the layout of `syntaxID`
// (kCvDSErrBadSyntax when that is not the attribute's syntax).
int32_t CvDSComputeAttrValSize(CvDSContext_T context, CvDSBuf_T buffer, uint32_t syntaxID,
                               uint32_t* attrValSize);

// Copies the next value into `attrVal`, an area of `attrValCapacity` bytes, and steps to
// the value after it. kCvDSErrInsufficientBuffer, with nothing copied and no step, when
// the area is smaller than the value's size; kCvDSErrNoMoreItems past the last value.
int32_t CvDSGetAttrVal(CvDSContext_T context, CvDSBuf_T buffer, uint32_t syntaxID,
                       void* attrVal, uint32_t attrValCapacity);

// Releases a buffer made by CvDSAllocBuf; kCvDSErrBadBuffer for anything else.
int32_t CvDSFreeBuf(CvDSBuf_T buffer);

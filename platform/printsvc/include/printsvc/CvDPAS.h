// Attribute sets: attributes, each with an operation word and its typed values in order,
// and a cursor (CvDPASAVPStruct) over them. Sets read from an object carry operation
// kCvDPASOpDefault; sets a caller builds for writing carry the word given per attribute.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

struct CvDPAttrSet;
using CvDPASRef_T = CvDPAttrSet*;

// Operation words of an attribute in a set that is written.
inline constexpr uint32_t kCvDPASOpDefault = 0;          // as the object's modify operator says
inline constexpr uint32_t kCvDPASOpSetValues = 1;        // the values replace the old ones
inline constexpr uint32_t kCvDPASOpAddValues = 2;        // the values are added
inline constexpr uint32_t kCvDPASOpRemoveValues = 3;     // the values are removed
inline constexpr uint32_t kCvDPASOpRemoveAttribute = 5;  // the attribute is removed

// Creates an empty attribute set. `size` is a hint of the number of attributes (negative
// for none). Out: *out, released with CvDPASReleaseRef.
CvDPStatus CvDPASCreateRef(AccessorRef_T accessor, int32_t size, CvDPASRef_T* out);

// Creates a copy of `source` (attributes, operation words and values).
CvDPStatus CvDPASCreateRefBasedOnSet(AccessorRef_T accessor, CvDPASRef_T source,
                                     CvDPASRef_T* out);

// Releases the set and every value in it and sets *set to null; cursors into it become
// invalid. A null *set is ignored. CvDPASDestroyRef is the same call.
CvDPStatus CvDPASReleaseRef(AccessorRef_T accessor, CvDPASRef_T* set);
CvDPStatus CvDPASDestroyRef(AccessorRef_T accessor, CvDPASRef_T* set);

// Adds the attribute with `operation` (one of kCvDPASOp...). An attribute already in the
// set keeps its values and takes the new operation word.
CvDPStatus CvDPASAddAttribute(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                              uint32_t operation);

// Appends a copy of `value` to the attribute's values; the caller keeps `value`. The
// attribute must be in the set (else kCvDPErrAttributeAbsent); a type code whose payload
// the library does not know fails with kCvDPErrUnknownType.
CvDPStatus CvDPASAddAttrValue(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                              const CvDPAttributeValue* value);

// Replaces the attribute's first value equal to `oldValue` (CvDPAUtilCompareDataType) by a
// copy of `newValue`, keeping its position. No equal value fails with kCvDPErrNoValue.
CvDPStatus CvDPASModifyAttrValue(AccessorRef_T accessor, CvDPASRef_T set,
                                 const CvDPOid* attribute, const CvDPAttributeValue* oldValue,
                                 const CvDPAttributeValue* newValue);

// Removes the attribute and its values. Absent: kCvDPErrAttributeAbsent.
CvDPStatus CvDPASRemoveAttribute(AccessorRef_T accessor, CvDPASRef_T set,
                                 const CvDPOid* attribute);

// Puts the cursor on the attribute's first value: avp->attributeId points at the set's
// copy of the identifier, avp->value at the value, or at an empty value (type 0) when the
// attribute has none. Absent: kCvDPErrAttributeAbsent and the cursor is on nothing.
CvDPStatus CvDPASSetAVPByAttributeId(AccessorRef_T accessor, CvDPASRef_T set,
                                     const CvDPOid* attribute, CvDPASAVPStruct* avp);

// Moves the cursor to the next value of its attribute. Past the last value: kCvDPErrNoValue
// and avp->value is the empty value.
CvDPStatus CvDPASNextAttrValue(AccessorRef_T accessor, CvDPASRef_T set, CvDPASAVPStruct* avp);

// The attribute's operation word and number of values; either output may be null.
CvDPStatus CvDPASGetAttrInfo(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                             uint32_t* operation, uint32_t* valueCount);

// The number of attributes in the set.
CvDPStatus CvDPASGetCount(AccessorRef_T accessor, CvDPASRef_T set, uint32_t* count);

// Calls `callback` once per attribute in set order with (index, count, CvDPASAVPStruct*
// on the attribute's first value), then the closing call (count, count, null). See
// CvDPLib.h for the listing convention. The set must not be changed from the callback.
CvDPStatus CvDPASListAttributes(AccessorRef_T accessor, CvDPASRef_T set,
                                CvDPListCallback_T callback, void* context);

// Calls `callback` once per value of the attribute with (index, count, CvDPAttributeValue*),
// then the closing call. Absent: kCvDPErrAttributeAbsent, and no call is made.
CvDPStatus CvDPASListAttrValues(AccessorRef_T accessor, CvDPASRef_T set,
                                const CvDPOid* attribute, CvDPListCallback_T callback,
                                void* context);

// Typed values: duplicating, freeing and comparing payloads by value type code. A payload
// is what follows the type word in CvDPAttributeValue (e.g. a CvDPText for type 1, a
// CvDPNameOrOid for type 38, a uint32_t for type 9). Every type code of CvDPTypes.h is
// known; any other fails with kCvDPErrUnknownType.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a deep copy of the payload at `source` as type `dataType`. Out: *copy, owned by
// the caller and freed with CvDPAUtilFreeDataType of the same type.
CvDPStatus CvDPAUtilDupDataType(AccessorRef_T accessor, uint32_t dataType, const void* source,
                                void** copy);

// Frees a payload made by CvDPAUtilDupDataType (what it points to and the payload record)
// and sets *payload to null. A null *payload is ignored.
CvDPStatus CvDPAUtilFreeDataType(AccessorRef_T accessor, uint32_t dataType, void** payload);

// Compares two payloads of type `dataType`: *result 0 when equal, else negative or
// positive (a stable order). Texts compare by their characters (names and qualified names
// without regard to ASCII case), OIDs by their arcs, name-or-OIDs first by kind.
CvDPStatus CvDPAUtilCompareDataType(AccessorRef_T accessor, uint32_t dataType, const void* a,
                                    const void* b, int32_t* result);

// Whole values: a new CvDPAttributeValue holding a deep copy of `source` (type word and
// payload). Out: *copy, freed with CvDPAUtilFreeValue.
CvDPStatus CvDPAUtilDupValue(AccessorRef_T accessor, const CvDPAttributeValue* source,
                             CvDPAttributeValue** copy);
// Frees a value made by CvDPAUtilDupValue and sets *value to null.
CvDPStatus CvDPAUtilFreeValue(AccessorRef_T accessor, CvDPAttributeValue** value);
// Compares two whole values: by type code first, then by payload.
CvDPStatus CvDPAUtilCompareValue(AccessorRef_T accessor, const CvDPAttributeValue* a,
                                 const CvDPAttributeValue* b, int32_t* result);

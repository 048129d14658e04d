// Turning typed attribute values into property values (a local text or a number) and back.
// Errors are recorded with module "propguts".
#pragma once

#include <cstdint>

#include "attributes/Property.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

// Converts the cursor's current value into a value of `property`. The property's type
// becomes the value's type code and its value kind the kind that type is held as. A
// multi-valued property gets the new value first; a single-valued one has it replace the
// value it held. An identifier that has only a closest display text gives a text value
// without text, and that still succeeds.
// Returns 0, or -1 after recording: 0x1000001 (null accessor, cursor, value or property),
// 0x30A0001 (an allocation), 0x100003 (a type without a display form, a payload form the
// type does not have, or an identifier without a display text); or the failure of a text
// conversion. The property is unchanged on failure.
int32_t HeyGetAvpValue(AccessorRef_T accessor, const CvDPASAVPStruct* cursor, Property* property);

// Adds every value of `property`, in list order, to its attribute in `set` (which the
// caller has already added to the set), converted back to the property's type. Each value
// must be of the kind that type is held as; a text value without text goes as the empty
// text. The first failure ends the conversion and is
// returned: -1 after recording 0x1000001 (no property, identifier, values or set; a value of
// the wrong kind), 0x30A0001 or 0x100003 (a type without a display form), or the client
// library's status unchanged. On success the property is marked changed.
int32_t HeyPutAvpValues(AccessorRef_T accessor, CvDPASRef_T set, Property* property);

// The value kind a value of type `type` is held as. False for a type without a display
// form (*kind is then unchanged).
bool HeyValueKindOfType(uint32_t type, uint32_t* kind);

// The full name of a broker, printer or manager as local text.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Takes the full name of the object behind `ref` (object type 1 broker, 2 printer,
// 4 manager) and stores its name part as a new owned local string in `*out`. Returns 0; the
// library's status unchanged; -1 after recording 0x1000001 (null `out`, other object types)
// or a conversion error.
int32_t HeyGetName(AccessorRef_T accessor, CvDPRef_T ref, uint32_t objectType, char** out);

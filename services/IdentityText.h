// Writing one identity text (a description, a location, a server name) of a service object:
// shared by the broker's and the manager's identity records.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"

// What an empty text means when it is written.
enum class EmptyText { Removes, IsWritten };

// Puts attribute-table entry `entry` into the set that is written: set to the one text value
// `text` of value type `type`, or removed when `text` is empty and `empty` says so. Returns 0
// or the failing call's status.
int32_t HeyPutIdentityText(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry, uint32_t type,
                           const char* text, EmptyText empty);

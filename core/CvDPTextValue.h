// Text value records (CvDPText) that the library fills itself: their characters come from
// MyMalloc and go back through DeleteCvDPText.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Converts the characters of `text` into a new owned local string in `*out`. A text of size 0
// succeeds and leaves `*out` untouched. At most size/2 units are read, so a record without
// its terminator is never read past. Returns 0; -3 for a null accessor; -1 after recording
// 0x1000001 (null `text` or `out`, or characters missing) or a conversion error.
int32_t GetCvDPText(AccessorRef_T accessor, const CvDPText* text, char** out);

// Stores a new Unicode copy of the local string `src` in `text`: the characters and their size
// in bytes including the 16-bit terminator. Characters `text` already holds must be the
// library's own (from SetCvDPText or null); they are freed once the new ones exist. Returns 0;
// -3 for a null accessor; -1 after recording 0x1000001 (null `text` or `src`) or a conversion
// error (the record is then unchanged).
int32_t SetCvDPText(AccessorRef_T accessor, CvDPText* text, const char* src);

// Frees the characters of `text` and sets its pointer and size to 0. A null `text` records
// 0x1000001 and returns -1.
int32_t DeleteCvDPText(AccessorRef_T accessor, CvDPText* text);

// The same without an accessor: -1 for a null `text`, recording nothing.
int32_t DeleteCvDPText(CvDPText* text);

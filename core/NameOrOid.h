// Name-or-OID records (CvDPNameOrOid) that the library fills: kind 1 holds an owned OID
// record, kind 2 a text value, both allocated with MyMalloc. An empty name (kind 2, size 0)
// is the cleared state.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Copies `source` into `target`: kind 1 gets a new copy of the OID record (and its record
// length, length byte + 2), kind 2 a new copy of the text bytes. `target` must hold kind 1
// or 2 (an empty name to start with); its old contents are freed once the copy exists. A
// null `target` does nothing; a null `source` leaves the empty name. Returns 0, or -1 after
// recording 0x1000001 (target kind invalid: target untouched; source kind invalid: target
// left as the empty name) or 0x30A0001 (allocation: target unchanged).
int32_t HeySetNameOrOid(AccessorRef_T accessor, CvDPNameOrOid* target,
                        const CvDPNameOrOid* source);

// Frees the OID (kind 1) or the text (kind 2) of `record` and leaves it as the empty name.
// Returns 0, or -1 after recording 0x1000001 for a null record or an invalid kind.
int32_t HeyFreeNameOrOid(AccessorRef_T accessor, CvDPNameOrOid* record);

// Makes `target` the OID that `text` names (kind 1, a copy of the library's record) when the
// library can parse it in `language` (dotted arcs or a display text), else the name `text`
// (kind 2). `target` must be a record of kind 1 or 2 or zeroed; its old contents are freed.
// Returns 0, or -1 after recording 0x1000001 (null `text` or `target`) or an allocation or
// conversion error (target unchanged).
int32_t HeyStringToNameOrOid(AccessorRef_T accessor, CvDPNameOrOid* target, const char* text,
                             int32_t language);

// The record as a new owned local string in `*out`: an OID by its display text in the default
// language (HeySetStringByOid), a name by its text (GetCvDPText). Returns 0, a library
// status, or -1 after recording 0x1000001 (null record, invalid kind) or the helper's error.
int32_t HeyNameOrOidToString(AccessorRef_T accessor, const CvDPNameOrOid* record, char** out);

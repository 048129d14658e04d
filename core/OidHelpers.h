// Copies of OID records and the local text of OIDs and qualified names.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Size of an OID record the library allocates (room for 127 arc bytes).
inline constexpr size_t kHeyOidRecordSize = sizeof(CvDPOid);

// Copies `source` into the caller's record `target` (zeroed first, then tag, length and
// arcs). Returns 0, or -1 after recording 0x1000001 for a null argument or a source whose
// length byte exceeds 127.
int32_t HeySetOid(AccessorRef_T accessor, CvDPOid* target, const CvDPOid* source);

// The same without an accessor: -1, recording nothing.
int32_t HeySetOid(CvDPOid* target, const CvDPOid* source);

// Replaces the owned record `*target` (from MyMalloc, or null) by a new 129-byte copy of
// `source`; a null `source` frees it and leaves null. The old record is freed only once the
// copy exists. Returns 0, or -1 after recording 0x1000001 (null `target`, bad length) or
// 0x30A0001 (allocation; the old record stays).
int32_t HeySetOid(AccessorRef_T accessor, CvDPOid** target, const CvDPOid* source);

// The same without an accessor: -1, recording nothing.
int32_t HeySetOid(CvDPOid** target, const CvDPOid* source);

// Longest display text asked for (characters, terminator not included).
inline constexpr uint32_t kHeyOidTextChars = 255;

// Stores the display text of `oid` in `language` (-1 the default) as a new owned local
// string in `*out`. Returns 0; a library status unchanged; -1 after recording 0x1000001
// (null argument), 0x30A0001 (work buffer), 0x100003 (only a closest text exists; `*out`
// unchanged) or a conversion error.
int32_t HeySetStringByOid(AccessorRef_T accessor, char** out, const CvDPOid* oid,
                          int32_t language);

// Converts the first text of a qualified name (kind 1 or 2) into a new owned local string in
// `*out`. Returns 0; -1 after recording 0x1000001 (null argument, other kinds) or a
// conversion error.
int32_t GetCvDPQualifiedName(AccessorRef_T accessor, const CvDPQualifiedName* name, char** out);

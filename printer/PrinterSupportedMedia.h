// The media a printer agent supports (own 3.0.21), as a list of names kept in step with the
// agent. Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::printer {

// Adds the text of one listed value of `attribute` to `list` as a plain item: texts (1)
// and name texts (90) converted, identifiers (36) and enumeration values (95) by their
// exact display text, name-or-OIDs (38) as text, numbers (72) in decimal; type 0 adds nothing. Any other type,
// or an inexact display text, records 0x100003. Returns 0, a library status or -1.
int32_t AddValueText(AccessorRef_T accessor, const CvDPOid* attribute,
                     const CvDPAttributeValue* value, HeyList* list);

// Makes `*out` the name-or-OID value (type 38) of a medium name, the name-or-OID kept in
// the value and freed with FreeMediumValue. Returns 0 or -1 with the record set.
int32_t MakeMediumValue(AccessorRef_T accessor, const char* name, CvDPAttributeValue* out);
void FreeMediumValue(AccessorRef_T accessor, CvDPAttributeValue* value);

// What both media lists answer: the number of names, the index-th name (owned by the list)
// or null when out of range, and the stored name matching `name` case-blind or null.
int32_t MediaCount(const HeyList& list);
const char* MediaAt(HeyList& list, int32_t index);
const char* MediaNamed(HeyList& list, const char* name);

}  // namespace vesk::printer

class PrinterSupportedMedia {
 public:
  // Stores both (the caller keeps them); the list starts empty.
  PrinterSupportedMedia(AccessorRef_T accessor, CvDPRef_T printerRef);
  ~PrinterSupportedMedia() = default;
  PrinterSupportedMedia(const PrinterSupportedMedia&) = delete;
  PrinterSupportedMedia& operator=(const PrinterSupportedMedia&) = delete;

  // Reads the supported media into the list (emptied first); an absent attribute gives an
  // empty list. Returns 0, the library's status, or -1 with the record set.
  int32_t GetList();
  // Adds `name` to the agent's supported media. A name the list holds already fails with
  // 0xB0002 before anything is sent; a failed write leaves the list as it was.
  int32_t AddMedia(const char* name);
  // Removes `name` from the agent; it leaves the list only when the agent removed it. A
  // name not in the list fails with 0xB0003 without a call.
  int32_t RemoveMedia(const char* name);

  int32_t GetMediaCount() const;
  // The index-th name (owned by the list), null when out of range.
  const char* GetMedia(int32_t index);
  // The stored name that matches `name` without regard to case, or null.
  const char* FindMedia(const char* name);

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  HeyList media;

 private:
  int32_t Write(const char* name, uint32_t modifyOperator);
};

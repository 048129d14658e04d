// The values a printer agent supports for two configuration choices: its job lists (own
// 3.2.36) and its media (own 3.0.21), read once as lists of texts for the configuration
// dialogs to offer. Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::printer {

// Adds the text of every value of `attribute` in `set` to `list` as plain items, by the
// value's type as AddValueText (printer/PrinterSupportedMedia.h) turns it. An attribute the
// set does not hold adds nothing and is no failure. Returns 0, the library's status, or -1
// with the record set; items added before a failure stay in the list.
int32_t ListValueTexts(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                       HeyList* list);

}  // namespace vesk::printer

class PrinterConfigSupported {
 public:
  // `accessor` and `printerRef` are borrowed and must outlive the object. Reads both lists
  // at once; `valid` is 1 when every step succeeded, else 0 with the accessor's record set
  // by the failing step (the lists then hold what was read before it).
  PrinterConfigSupported(AccessorRef_T accessor, CvDPRef_T printerRef);
  ~PrinterConfigSupported() = default;  // the lists destroy their items
  PrinterConfigSupported(const PrinterConfigSupported&) = delete;
  PrinterConfigSupported& operator=(const PrinterConfigSupported&) = delete;

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  int32_t valid = 0;
  HeyList supportedChoices;  // texts of the job lists the agent supports
  HeyList supportedMedia;    // texts of the media the agent supports

 private:
  int32_t Read();
};

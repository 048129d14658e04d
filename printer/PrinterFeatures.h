// A handful of a printer agent's capabilities, read once for the hosts to show: how many
// features it has, which it supports, its printer features, resolution, print speed and the
// unit that speed is given in, and feature level. Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

class PrinterFeatures {
 public:
  // `accessor` and `printerRef` are borrowed and must outlive the object. Reads every
  // member at once; `valid` is 1 when every step succeeded, else 0 with the accessor's
  // record set by the failing step (members after it keep their initial values). An
  // attribute the agent does not hold leaves its member at its initial value.
  PrinterFeatures(AccessorRef_T accessor, CvDPRef_T printerRef);
  ~PrinterFeatures();  // frees the texts; the list destroys its items
  PrinterFeatures(const PrinterFeatures&) = delete;
  PrinterFeatures& operator=(const PrinterFeatures&) = delete;

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  int32_t valid = 0;
  int32_t featureCount = -1;        // entry 14's value minus 1; -1 when not read
  HeyList featuresSupported;        // entry 9's values as texts
  char* printerFeatures = nullptr;  // owned display text of entry 15's value, or null
  int32_t resolution = -1;          // entry 12, dots per inch
  int32_t speed = -1;               // entry 11, in the unit of speedUnit
  char* speedUnit = nullptr;        // owned display text of entry 10's value ("Pages per
                                    // Hour"), or null
  char* featureLevel = nullptr;     // owned decimal text of own 3.2.68's value, or null

 private:
  int32_t Read();
};

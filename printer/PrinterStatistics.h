// A printer agent's counters: pages printed, jobs printed and cancelled, and the seconds
// since the two counter resets. Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

class PrinterStatistics {
 public:
  // Stores both (the caller keeps them); every value -1 until read.
  PrinterStatistics(AccessorRef_T accessor, CvDPRef_T printerRef);
  ~PrinterStatistics() = default;
  PrinterStatistics(const PrinterStatistics&) = delete;
  PrinterStatistics& operator=(const PrinterStatistics&) = delete;

  // Reads the five counters; one the agent does not hold keeps its value. A reset time of
  // 0 reads as 0 seconds. Returns 0, the library's status, or -1 with the record set.
  int32_t Get();
  // Writes 0 to each of counters 2 to 5 that the caller has set to 0 (the others are left
  // alone); the set is written even when it is empty. Returns as Get.
  int32_t Reset();

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  uint32_t pagesPrinted = static_cast<uint32_t>(-1);      // own 3.0.78
  uint32_t jobsPrinted = static_cast<uint32_t>(-1);       // own 3.2.17
  uint32_t jobsCancelled = static_cast<uint32_t>(-1);     // own 3.2.18
  uint32_t secondsSinceReset = static_cast<uint32_t>(-1); // since own 3.2.40
  uint32_t secondsSincePagesReset = static_cast<uint32_t>(-1);  // since own 3.2.41
};

// A printer agent's default configuration and the administrator's locks and limits on it:
// which settings users may not change, and the largest copy count, priority and time
// period a configuration may ask for. They live in four default objects of the printer
// (class entries 70 and 71: the default job and document sets; 72 and 73: the job and
// document locks). In a locks object a present attribute marks its setting as locked, with
// the value users are held to; for the copy count, priority and period it is a maximum.
#pragma once

#include <cstdint>

#include "core/TimeFormat.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

class PrinterConfig;

class PrinterDefaultConfig {
 public:
  // `accessor` and `printerRef` are borrowed and must outlive the object. Reads the
  // reference's type flags into `refFlags`; nothing else is read until Get.
  PrinterDefaultConfig(AccessorRef_T accessor, CvDPRef_T printerRef);
  ~PrinterDefaultConfig();  // destroys `defaults`
  PrinterDefaultConfig(const PrinterDefaultConfig&) = delete;
  PrinterDefaultConfig& operator=(const PrinterDefaultConfig&) = delete;

  // Reads the default configuration into a new `defaults` record, and the locks and
  // limits. Objects that were never written read as empty (no locks, no limits). Returns
  // 0, the library's status, or -1 after recording (module "prtguts").
  int32_t Get();
  // Writes `defaults` and the locks back, creating objects that do not exist yet. Does
  // nothing and returns 0 when `defaults` is null. The first failure ends the writes and is
  // returned; objects written before it stay written.
  int32_t Set();

  // Takes `from`'s locks and limits (every member from copyCountLimit to auxFlagLock).
  void CopyLocksAndLimits(const PrinterDefaultConfig& from);

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  PrinterConfig* defaults = nullptr;  // owned; null until Get succeeds
  uint32_t copyCountLimit = static_cast<uint32_t>(-1);
  int32_t priorityLimit = -1;
  uint32_t listChoiceLock = 0;
  uint32_t mediumLock = 0;
  uint32_t userHoldLock = 0;
  uint32_t operatorHoldLock = 0;
  uint32_t firstMessageLock = 0;
  uint32_t secondMessageLock = 0;
  uint32_t periodLimitSeconds = static_cast<uint32_t>(-1);  // -1 or 0: no limit
  uint32_t periodLimitAmount = static_cast<uint32_t>(-1);   // in periodLimitUnit; -1 none
  HeyTimeEnum periodLimitUnit = HeyTimeMinutes;
  uint32_t auxFlagLock = 0;
  uint8_t refFlags = 0;  // CvDPPrtGetRefType: 1 on the workstation, 2 directory object,
                         // 4 agent attributes writable

 private:
  // Get reads the locks into a scratch record made with this constructor (no flags read,
  // no locks), so that a failed read leaves the members as they were.
  struct Scratch {};
  PrinterDefaultConfig(AccessorRef_T accessor, CvDPRef_T printerRef, Scratch);
  int32_t ReadJobLocks(CvDPASRef_T set);
  int32_t ReadDocumentLocks(CvDPASRef_T set);
};

// One named job configuration of a printer agent as plain members, mapped to and from the
// agent's pair of attribute sets (job and document), with the operations that store it.
#pragma once

#include <cstdint>

#include "core/TimeFormat.h"
#include "notify/NotiProfileList.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

class PrinterDefaultConfig;

class PrinterConfig {
 public:
  // `accessor` and `printerRef` are borrowed and must outlive the record. With `source`,
  // the defaults a user has not changed are copied from it (see the .cpp); `valid` tells
  // whether every copy step succeeded.
  PrinterConfig(AccessorRef_T accessor, CvDPRef_T printerRef, PrinterConfig* source);
  virtual ~PrinterConfig();
  PrinterConfig(const PrinterConfig&) = delete;
  PrinterConfig& operator=(const PrinterConfig&) = delete;

  // Each returns 0, the library's status, or -1 after recording (module "prtguts").
  virtual int32_t Get();     // reads the configuration stored under `name`
  // Stores the record under `name`. With a rename pending, the configuration under
  // `oldName` is replaced as Modify does.
  int32_t Create();
  // Removes the configuration stored under `oldName` (or `name`) and adds the record under
  // `name`. When the addition is refused the previous configuration is put back, `oldName`
  // stays, and the refusal is returned.
  virtual int32_t Modify();
  int32_t Delete();          // removes the configuration stored under `name`
  // Changes `name` to `newName` (null: only performs a pending rename) and renames the
  // stored configuration when one is pending.
  int32_t Rename(const char* newName);

  // Brings the record within the locks and limits of `defaultConfig` (whose `defaults`
  // record holds the locked values): limits only lower a value that is set, locked
  // settings take the default's value. `*changed` becomes 1 when a member was altered,
  // else 0. Returns 0, or -1 after recording 0x1000001 for a null argument or a failed
  // copy's error.
  int32_t SyncWithLimits(PrinterDefaultConfig* defaultConfig, uint32_t* changed);

  // The members into the two sets (operation word 1 per attribute) and back.
  int32_t ConfigToASRef(CvDPASRef_T jobSet, CvDPASRef_T documentSet);
  int32_t ASRefToConfig(CvDPASRef_T jobSet, CvDPASRef_T documentSet);

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  char* name = nullptr;
  char* oldName = nullptr;
  uint32_t valid = 0;
  uint32_t copyCount = static_cast<uint32_t>(-1);
  int32_t priority = -1;
  int32_t listChoiceState = -1;
  char* listChoice = nullptr;
  char* medium = nullptr;
  int32_t reservedNumber = -1;
  char* octetText = nullptr;
  CvDPOctetString* octetValue = nullptr;  // library copy (type 56 payload); null when empty
  char* octetText2 = nullptr;
  CvDPOctetString* octetValue2 = nullptr;
  int32_t userHold = -1;
  int32_t operatorHold = -1;
  int32_t firstMessageFlag = -1;
  char* firstMessage = nullptr;
  int32_t secondMessageFlag = -1;
  char* secondMessage = nullptr;
  uint32_t periodAmount = static_cast<uint32_t>(-1);
  HeyTimeEnum periodUnit = HeyTimeMinutes;
  char* reservedText = nullptr;
  uint32_t scheduledTime = 0;
  NotiProfileList notifications;
  int32_t auxFlag = -1;
  uint32_t fromDefaults = 0;

 private:
  int32_t CopyFrom(PrinterConfig& source);
  // Removes the configuration stored under `stored` and adds the record under `name`.
  int32_t Replace(const char* stored);
};

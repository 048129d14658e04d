// The notification delivery methods of a broker's notification service: listing, adding
// and deleting them, and enabling or disabling the service. The service reference is kept
// and renewed once when a call through it fails, so that a reference gone stale (the
// service was restarted) does not fail the operation. Errors are recorded with module
// "brokguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

// One delivery method. `method` is a type-38 payload (CvDPAUtilDupDataType); the strings
// are owned local strings.
struct BrokerMethod {
  CvDPNameOrOid* method = nullptr;
  char* name = nullptr;
  char* secondText = nullptr;
};

class BrokerNOTI {
 public:
  // Borrows `accessor` and `brokerRef`; opens the broker's notification service from the
  // broker's full name. `valid` is 1 when that succeeded.
  BrokerNOTI(AccessorRef_T accessor, CvDPRef_T brokerRef);
  // Frees every method record, the name and the service reference, then the list.
  ~BrokerNOTI();
  BrokerNOTI(const BrokerNOTI&) = delete;
  BrokerNOTI& operator=(const BrokerNOTI&) = delete;

  // Replaces the list with the service's methods, items of kind 3 (state 0) named by the
  // method's name. A failed listing renews the reference and lists once more. Returns 0,
  // the library's status, or -1 after recording (0xA0007 an item without its record,
  // 0x30A0001 allocation, or the list's error).
  int32_t GetList();

  // Adds the method `name` (local text) on the service and to the list, retrying once with
  // a renewed reference. Returns the method's record (the list's), the one already listed
  // without asking the service, or null (no name records 0x1000001; otherwise the failure
  // is in the accessor).
  BrokerMethod* Add(const char* name);

  // Removes the listed method `name` from the service, then from the list. Returns 0, the
  // library's status, or -1 after recording (the list's 0xB0003 for an unknown name,
  // 0xA0007 for an item without its record or identifier). The list keeps the item when
  // the service refuses.
  int32_t Delete(const char* name);

  // Enables the service (type 1); on success renews the reference and refills the list.
  // Returns the enabling status, else the renewal's.
  int32_t Enable();
  int32_t Disable();
  // The service's status as the broker lists it (see HeyGetResStatus).
  int32_t GetStatus(uint32_t* status);

  int32_t GetMethodCount() const;
  // The index-th method record (the list's), or null.
  BrokerMethod* GetMethod(int32_t index);

  AccessorRef_T accessor;
  CvDPRef_T brokerRef;
  CvDPRef_T notiRef = nullptr;
  int32_t valid = 0;
  char16_t* brokerName = nullptr;  // the broker's full name, Unicode
  HeyList list;

 private:
  // A fresh notification reference from the broker's name; the old one is destroyed only
  // once the new one exists. 0 or the library's status.
  int32_t Renew();
  BrokerMethod* AddOnce(const char* name, const char16_t* unicode);
};

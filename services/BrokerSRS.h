// The servers that a broker's service registry knows, for one server type, and enabling
// or disabling the registry. Errors are recorded with module "brokguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPSrs.h"
#include "printsvc/CvDPTypes.h"

// One registered server. The strings are owned local strings.
struct BrokerServer {
  char* name = nullptr;
  uint32_t number = 0;     // the number the registry gives with the name
  char* address = nullptr;  // IPX or IP address text; null for other address kinds
};

class BrokerSRS {
 public:
  // Borrows `accessor` and the broker reference `brokerRef`; lists servers of `serverType`.
  BrokerSRS(AccessorRef_T accessor, CvDPRef_T brokerRef, CvDPSrsServerType serverType);
  // Frees every server record and the list.
  ~BrokerSRS();
  BrokerSRS(const BrokerSRS&) = delete;
  BrokerSRS& operator=(const BrokerSRS&) = delete;

  // Replaces the list with the registry's servers of the type, each an item of kind 2
  // (state 0) named by the server's name and number ("%s%d"); a repeated name and number
  // stays twice. Returns 0, the library's status, -7 when the registry answered but an
  // entry could not be stored (the list holds the entries that were), or -1 after a
  // helper recorded its error.
  int32_t GetList();

  int32_t GetServiceCount() const;
  // The index-th server record (the list's), or null.
  BrokerServer* GetService(int32_t index);

  // Enable or disable the registry (service type 0). The library's status.
  int32_t Enable();
  int32_t Disable();
  // The registry's status as the broker lists it into *status (left as it was when the
  // broker lists no registry). The listing's status.
  int32_t GetStatus(uint32_t* status);

  AccessorRef_T accessor;
  CvDPRef_T brokerRef;
  CvDPSrsServerType serverType;
  HeyList list;

 private:
  // Takes every item out, freeing its record. 0, or the list's failure.
  int32_t FreeAll();
};

// A broker's identity as its directory object shows it (server name, description,
// location) and whether it runs. Errors are recorded with module "brokguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

class BrokerIdent {
 public:
  // Borrows `accessor` and the broker reference `brokerRef` (the host's). The strings
  // start null, the running flag 0.
  BrokerIdent(AccessorRef_T accessor, CvDPRef_T brokerRef);
  // Frees the strings.
  ~BrokerIdent();
  BrokerIdent(const BrokerIdent&) = delete;
  BrokerIdent& operator=(const BrokerIdent&) = delete;

  // Reads entries 17, 33 and 18 of the broker's directory object into the members (an
  // attribute without a value leaves its member as it was) and, when entry 49 has a value,
  // sets `running`: 1 only when the value is 1 and the broker answers its connection status
  // on the first or a second try, else 0. Returns 0, the library's status, or -1 after a
  // helper recorded its error.
  int32_t Get();

  // Writes description (entry 17), location (entry 18) and server name (entry 33) to the
  // directory object, each only when its member is not null; an empty description or
  // location removes the attribute. All or nothing; the members stay as they are. Returns
  // 0, the library's status, or a helper's -1.
  int32_t Set();

  // Members in their fixed order; the strings are owned local strings (change them with
  // HeySetString).
  AccessorRef_T accessor;
  CvDPRef_T brokerRef;
  char* serverName = nullptr;   // entry 33, value type 1
  char* description = nullptr;  // entry 17, value type 3
  char* location = nullptr;     // entry 18, value type 1
  uint32_t running = 0;
};

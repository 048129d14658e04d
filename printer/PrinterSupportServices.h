// The names of the services that support one printer agent, as plain strings: its
// manager, its resource service, its broker and two further support services.
// Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

class PrinterSupportServices {
 public:
  // Stores both (the caller keeps them), clears every string and reads the printer's
  // reference-type flags. Reports nothing: a failed flags read leaves the flags 0, and Get
  // and Set on a null accessor or reference record 0x1000001 and return -1.
  PrinterSupportServices(AccessorRef_T accessor, CvDPRef_T printerRef);
  // Frees every string member.
  ~PrinterSupportServices();
  PrinterSupportServices(const PrinterSupportServices&) = delete;
  PrinterSupportServices& operator=(const PrinterSupportServices&) = delete;

  // Reads every member; an attribute without a value leaves its member null. The manager
  // comes from the directory object (flag 2) as a canonical typeless name behind a ".",
  // or, when the agent's attributes are writable (flag 4), from the agent as it stands.
  // Returns 0, the client library's status, or -1 with the error record set (0x1000001 for
  // a qualified name of another kind, 0x1000005 for a name that cannot be made canonical).
  // The first failure ends the read; members filled before it keep their new values.
  int32_t Get();
  // Writes the two support services that are not null to the agent. Does nothing and
  // returns 0 for a printer without a directory object. Returns as Get.
  int32_t Set();

  // Members in their fixed order. The strings are owned local strings (change them with
  // HeySetString, core/StringValue.h); null when the attribute has no value.
  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  char* managerName = nullptr;          // entry 4
  char* resourceServiceName = nullptr;  // entry 103
  char* brokerName = nullptr;           // own 3.2.20
  char* firstServiceName = nullptr;     // own 3.2.39
  char* secondServiceName = nullptr;    // own 3.2.38
  uint8_t refFlags = 0;

 private:
  int32_t GetDirectory();
};

// A print service manager's identity as its directory object shows it: version, network
// addresses, description, location, host device and the state it is in. Errors are
// recorded with module "vesmguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

class VesmIdent {
 public:
  // Borrows `accessor` and the manager reference `managerRef` (the host's). Members 3 to 8
  // start null.
  VesmIdent(AccessorRef_T accessor, CvDPRef_T managerRef);
  // Frees the strings.
  ~VesmIdent();
  VesmIdent(const VesmIdent&) = delete;
  VesmIdent& operator=(const VesmIdent&) = delete;

  // Reads entries 17, 50, 19, 26, 18 and 27 of the manager's directory object into the
  // members. An attribute without a value leaves its member as it was, except the network
  // addresses, which are built afresh (null when none can be listed). The state shown is
  // the directory's, but a manager said to be running that does not answer shows the
  // not-responding state (entry 86). Returns 0; the library's status; -1 after recording
  // 0x100003 (the state has no exact display text) or a helper's error.
  int32_t Get();

  // Writes description (entry 17), location (entry 18) and host device (entry 26) to the
  // directory object, each only when its member is not null; an empty description or
  // location removes the attribute. All or nothing; the members stay as they are. Returns
  // 0, the library's status, or a helper's -1.
  int32_t Set();

  // Members in their fixed order; the strings are owned local strings (null: unread or no
  // value). Set reads `description`, `location` and `hostDevice`; change them with
  // HeySetString.
  AccessorRef_T accessor;
  CvDPRef_T managerRef;
  char* version = nullptr;           // entry 50, read only
  char* networkAddresses = nullptr;  // entry 19, one address per line, read only
  char* description = nullptr;       // entry 17
  char* location = nullptr;          // entry 18
  char* hostDevice = nullptr;        // entry 26, the text of its qualified name
  char* state = nullptr;             // entry 27's display text, read only
};

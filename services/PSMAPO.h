// The names a print service manager keeps for one of its printer agents: the directory
// objects associated with the agent (own attribute 3.2.67 of the manager's default object
// of entry 67 for that agent). Read only. Errors are recorded with module "vesmguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"
#include "services/VP.h"

class PSMAPO {
 public:
  // Borrows `accessor`, the manager reference `managerRef` and the agent's record `vp`
  // (a VesmVPList's); none is freed here. Starts empty.
  PSMAPO(AccessorRef_T accessor, CvDPRef_T managerRef, VP* vp);
  ~PSMAPO();
  PSMAPO(const PSMAPO&) = delete;
  PSMAPO& operator=(const PSMAPO&) = delete;

  // Reads the agent's names from the manager, each kept as "." and the name (a name that
  // starts with "." is kept as it is), stored (state 0). An attribute without values
  // gives an empty list. The list is replaced only once the manager's answer has been
  // read; a name it gives twice then fails with 0xB0002, keeping the names before it. Returns 0, the library's status, or -1 after recording 0x1000001
  // (no agent record or name) or a helper's error.
  int32_t GetList();

  // The names not pending removal, and the index-th of them in list order (null when out
  // of range). The string belongs to the list.
  int32_t GetCount();
  const char* GetName(int32_t index);

  // Adds a name as a pending addition (HeyList::DelayedAdd).
  int32_t Add(const char* name);

  AccessorRef_T accessor;
  CvDPRef_T managerRef;
  VP* vp;
  HeyList list;  // names, item kind 0
};

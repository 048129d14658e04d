// The directory printer objects associated with a printer agent, as a change-tracked list
// of names with a leading ".": state 0 stored, 1 to be added, 2 to be removed. Errors are
// recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

class APO {
 public:
  // Stores both (the caller keeps them); the list starts empty.
  APO(AccessorRef_T accessor, CvDPRef_T printerRef);
  ~APO() = default;
  APO(const APO&) = delete;
  APO& operator=(const APO&) = delete;

  // Reads the associated objects (own 3.2.67) into the list (emptied first), each stored
  // (state 0). An absent attribute gives an empty list. Returns 0, the library's status,
  // or -1 with the record set.
  int32_t GetList();
  // Marks `name` to be added (HeyList::DelayedAdd) or removed (HeyList::DelayedRemove).
  int32_t Add(const char* name);
  int32_t Remove(const char* name);
  // Sends the pending additions and removals in list order; the first failure ends it.
  // An item whose change the agent took becomes stored (0), and a removed one leaves the
  // list, so a second Apply after a failure sends only what is still pending.
  int32_t Apply();

  // Names not pending removal, and the index-th of them (owned by the list) or null.
  int32_t GetCount();
  const char* GetName(int32_t index);

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  HeyList objects;
};

// The printer agents of one print service manager, each as a VP record, and what the
// manager does to them: create, configure, start up, shut down, pause, resume, enable,
// disable and delete. Every change goes to the manager at once; the list keeps no pending
// changes. Errors are recorded with module "vesmguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPPsm.h"
#include "printsvc/CvDPTypes.h"
#include "services/VP.h"

class VesmVPList {
 public:
  // Borrows `accessor` and the manager reference `managerRef` (the host's). Starts empty.
  VesmVPList(AccessorRef_T accessor, CvDPRef_T managerRef);
  // Frees every VP record and the list.
  ~VesmVPList();
  VesmVPList(const VesmVPList&) = delete;
  VesmVPList& operator=(const VesmVPList&) = delete;

  // Frees all records, empties the list and lists the manager's agents afresh. Returns 0,
  // the library's status, or -1 after recording (a name listed twice 0xB0002, a state
  // without an exact display text 0x100003, allocation 0x30A0001); the agents listed
  // before the failure stay in the list.
  int32_t GetList();

  // The number of agents in the list, and the index-th agent's record (null when out of
  // range). Records belong to the list.
  int32_t GetVPCount();
  VP* GetVP(int32_t index);

  // Every call below names an agent of the list (case-blind). A name not in the list
  // fails with the list's not-found error (0xB0003) and the manager is not asked.

  // The agent's record through *out (may be null).
  int32_t Get(const char* name, VP** out);

  // Asks the manager to create the agent `name` (not in the list yet, else 0xB0002) and
  // adds a record holding only the name, handed out through *out (may be null). On any
  // failure neither the item nor a record is left.
  int32_t Add(const char* name, VP** out);

  // Asks the manager to remove the agent; the record goes only when the manager agrees.
  int32_t Delete(const char* name);

  // Writes the record's `comment` to the agent's entry 101 and `contact` to entry 102 (a
  // null member writes an empty text). The record is left as it is, whatever the outcome.
  int32_t Configure(const char* name);

  // Controls of a running agent (entries 78 to 81).
  int32_t Disable(const char* name);
  int32_t Enable(const char* name);
  int32_t Pause(const char* name);
  int32_t Resume(const char* name);

  // Shuts the agent down, or starts it up, sending `message` (local text; null for none)
  // to its users: as the identifier it names, or else as text.
  int32_t Shutdown(CvDPShutdownType type, const char* name, const char* message);
  int32_t StartUp(const char* name, const char* message);

  AccessorRef_T accessor;
  CvDPRef_T managerRef;
  HeyList list;  // items of kind HeyItemVP named after the agents; payload: their VP

 private:
  // The listing callback: one listed agent becomes an item and its record.
  static int32_t AddListed(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                           void* item);
  // The item named `name`; null with the list's error recorded.
  HeyListItem* FindItem(const char* name);
  int32_t Control(const char* name, uint32_t entry);
  int32_t SendStartOrStop(const char* name, const char* message, const CvDPShutdownType* type);
  void FreeRecords();
};

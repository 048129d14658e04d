// A printer agent's spooling settings (the spool volume and its file server, two limits, the
// scheduling choice and two read-only numbers) and the directory print queues the agent
// services, each with its polling interval. The settings live on the agent; the queue list
// is the "Vesk Printer Queue List" of the printer's directory object, and each serviced
// queue names the agent's manager in its "Server". Queue edits are change-tracked and
// written by SetQueues. Errors are recorded with module "prtguts"; directory failures with
// 0x1000005 and the directory status in detail word 1.
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "directory/CvDSTypes.h"
#include "printsvc/CvDPTypes.h"

// One serviced queue, the payload of a `queues` item.
struct PrinterSpoolQueue {
  char* name = nullptr;           // owned directory name, with a leading "."
  uint32_t interval = 0;          // polling interval in seconds
  uint32_t previousInterval = 0;  // the value still stored while a change is pending
};

class PrinterSpoolingConfig {
 public:
  // Borrows both. Reads the printer's full directory name (kept in Unicode) and its
  // manager's name (entry 4, a qualified name of kind 1 or 2; another kind or no value
  // records 0x100003). `valid` is 1 when all of it succeeded; references opened here are
  // released before returning.
  PrinterSpoolingConfig(AccessorRef_T accessor, CvDPRef_T printerRef);
  // Frees every string, every queue record and both lists.
  ~PrinterSpoolingConfig();
  PrinterSpoolingConfig(const PrinterSpoolingConfig&) = delete;
  PrinterSpoolingConfig& operator=(const PrinterSpoolingConfig&) = delete;

  // Reads the settings, the spooling choices, then (when those succeeded) the file server
  // and the queues. A file server that cannot be read only leaves `fileServer` null.
  // Returns 0, the library's or the directory's status, or -1 with the record set.
  int32_t Get();
  // The "Host Server" of `spoolVolume` into `fileServer` (nothing to do without a volume).
  int32_t GetFileServerName();
  // Writes the settings that are set, then the queues, then asks the agent to resynchronise
  // with the name service. A failed settings write ends Set; after the queues the agent is
  // resynchronised even when some queue failed (it should see what was written), and the
  // first failure is returned.
  int32_t Set();

  // Adds the printer's listed queues (state 0) to `queues`; the list is not emptied first,
  // so a queue met again records 0xB0002. No queue list at all, or a printer without a
  // directory object, is no error: there are no queues then.
  int32_t GetQueues();
  // Sends the pending queue edits: additions, removals and interval changes, each to the
  // printer's queue list and (for additions and removals) to the queue's "Server". Every
  // item is tried; the first failure is returned, and failed items keep their edit so that
  // nothing is lost. Written items become state 0; removed ones leave the list.
  int32_t SetQueues();

  // Local queue edits; nothing is written until SetQueues. Names are directory names; a
  // missing leading "." is supplied. Unknown names get the list's not-found error.
  int32_t AddQueue(const char* name, uint32_t interval);
  int32_t RemoveQueue(const char* name);
  int32_t ModifyQueuePollingInterval(const char* name, uint32_t interval);
  // Queues not pending removal, and the name of the index-th of them in list order (null
  // out of range). The name belongs to the list.
  int32_t GetQueueCount();
  const char* GetQueue(int32_t index);
  // The record of the named queue (pending removal too), or null.
  PrinterSpoolQueue* FindQueue(const char* name);

  // Members in their fixed order. Strings are owned local strings, null when unset; change
  // them with HeySetString (core/StringValue.h).
  char* number1Text = nullptr;   // own 3.2.15, read only
  char* spoolVolume = nullptr;   // own 3.2.3
  char* fileServer = nullptr;    // the volume's "Host Server"
  int32_t limitEnabled = 0;      // 1 when a limit was read
  char* number2Text = nullptr;   // own 3.2.16, read only
  char* limit1Text = nullptr;    // own 3.2.11, decimal
  char* limit2Text = nullptr;    // own 3.2.12, decimal
  char* spoolChoice = nullptr;   // own 3.2.10
  HeyList spoolChoices;          // names of the printer's spooling-choice default objects
  HeyList queues;                // kind HeyItemQueue, payload PrinterSpoolQueue*
  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  int32_t valid = 0;
  char16_t* printerNameUnicode = nullptr;  // the printer's full directory name
  char16_t* managerName = nullptr;         // the printer's manager (entry 4)

 private:
  int32_t Construct();
  int32_t GetSettings();
  int32_t GetSpoolChoices();
  int32_t SetSettings();
  int32_t ReadQueueValues(CvDSContext_T context, CvDSBuf_T request, CvDSBuf_T result);
  int32_t AddListedQueue(CvDSContext_T context, const CvDSTypedName_T& value);
  int32_t ApplyQueue(CvDSContext_T context, HeyListItem* item, bool* removed);
  int32_t NormalName(const char* name, char** out);
  int32_t FindItem(const char* name, HeyListItem** item);
  void DropRecord(HeyListItem* item);
};

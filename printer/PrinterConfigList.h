// The editable list of a printer's named configurations. Names are read from the printer;
// additions, removals, renames and changes are kept as pending states of the list's items
// and written all at once by Apply. An item's PrinterConfig record is made only when the
// item is first asked for, as a copy of the attached default configuration when there is
// one.
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

class PrinterConfig;
class PrinterDefaultConfig;

class PrinterConfigList {
 public:
  // `accessor`, `printerRef` and `defaultConfig` (may be null) are borrowed. A default
  // configuration whose `defaults` record is still null is read here; `valid` is 1 when
  // that read succeeded or was not needed.
  PrinterConfigList(AccessorRef_T accessor, CvDPRef_T printerRef,
                    PrinterDefaultConfig* defaultConfig);
  ~PrinterConfigList();  // destroys every item's record, then the list
  PrinterConfigList(const PrinterConfigList&) = delete;
  PrinterConfigList& operator=(const PrinterConfigList&) = delete;

  // Every operation returns 0, the library's status, or -1 after recording (module
  // "prtguts", or the list's own error for names).

  // Adds every name stored on the printer as an unchanged item. The list is not cleared.
  int32_t GetList();
  // A new item to be added (a pending removal of the name becomes a change). With `out`,
  // the item's record is made if needed and handed out.
  int32_t Add(const char* name, PrinterConfig** out = nullptr);
  int32_t Remove(const char* name);
  int32_t Modify(const char* name);
  int32_t Rename(const char* oldName, const char* newName);
  // The named item's record, made (and read from the printer for a stored, unchanged
  // item) when it has none yet. Hidden items (pending removal, not stored) are refused.
  int32_t Get(const char* name, PrinterConfig** out = nullptr);
  // 0 when an item of that name exists in any state.
  int32_t FindConfig(const char* name);

  // Items that are not hidden, counted and indexed in list order.
  int32_t GetConfigCount();
  PrinterConfig* GetConfig(int32_t index);  // null for an index out of range
  const char* GetName(int32_t index);       // null for an index out of range

  // Copies the given default configuration's locks, limits and defaults into the list's
  // own (when both exist), then brings every visible configuration within them and marks
  // the changed ones for Modify. Nothing is written to the printer.
  int32_t SyncWithLocksAndLimits(PrinterDefaultConfig* defaultConfig);
  // Writes every pending change in list order. Every item is tried; a failed item keeps
  // its state for a later Apply, and the first failure is returned.
  int32_t Apply();

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  PrinterDefaultConfig* defaultConfig;
  uint32_t valid = 0;
  HeyList items;
};

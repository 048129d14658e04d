// The editable list of a printer's named configurations. Names are read from the printer;
// additions, removals, renames and changes are kept as pending states of the list's items
// and written all at once by Apply. An item's PrinterConfig record is made only when the
// item is first asked for, as a copy of the attached default configuration when there is
// one.
#pragma once

#include <cstdint>
#include <set>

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
  // A configuration still to be added goes at once (with its record); others are marked
  // for removal and hidden.
  int32_t Remove(const char* name);
  // Marks the configuration changed (one still to be added stays an addition).
  int32_t Modify(const char* name);
  // Renames the item and its record (made first if needed). No other item, hidden or not,
  // may have the new name (0xB0002). Only the name stored on the printer is kept as the
  // record's `oldName`: intermediate names are dropped, and a configuration not stored yet
  // has none.
  int32_t Rename(const char* oldName, const char* newName);
  // The named item's record (owned by the list), made when it has none yet and, for a
  // stored item (unchanged, or marked changed), read from the printer; a failed read leaves
  // the copied defaults.
  // Hidden items (pending removal, not stored) record 0xC000A. An item whose record cannot
  // be made is taken out of the list.
  int32_t Get(const char* name, PrinterConfig** out = nullptr);
  // Whether `record` is one whose read from the printer failed: it holds the defaults, not
  // what is stored, so a dialog that shows it to be edited would show the wrong values.
  bool ReadFailed(const PrinterConfig* record) const;
  // 0 when an item of that name exists in any state.
  int32_t FindConfig(const char* name);

  // Items that are not hidden, counted and indexed in list order.
  int32_t GetConfigCount();
  PrinterConfig* GetConfig(int32_t index);  // made through Get; null for an index out of range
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

 private:
  // Makes the item's record: a copy of the attached defaults (or empty) named after the
  // item. 0, or -1 after recording; the item is left without a record on failure.
  int32_t MakeRecord(HeyListItem* item);
  // Destroys the item's record and takes the item out of the list.
  void TakeOut(HeyListItem* item);
  // The index-th item that is not hidden, or null.
  HeyListItem* VisibleItem(int32_t index);
  // Where the last VisibleItem stopped, so that a walk over every index does not start from
  // the front each time; good while the list's version is the one it was taken at.
  struct Cursor {
    HeyListItem* item = nullptr;
    int32_t index = 0;
    uint64_t version = 0;
  };
  Cursor cursor_;
  // Items whose record could not be read.
  std::set<const HeyListItem*> unread_;
  // Removes the configuration the record is stored under (its old name while a rename is
  // pending).
  int32_t DeleteStored(PrinterConfig& record);
  // Writes one item's pending change; on success it is unchanged (or gone, for a removal).
  int32_t ApplyItem(HeyListItem* item);
};

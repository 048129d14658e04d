#include "printer/PrinterConfigList.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

bool IsHidden(const HeyListItem* item) {
  return item->state == kHeyStateRemoved || item->state == kHeyStateLocal;
}

PrinterConfig* RecordOf(const HeyListItem* item) {
  return static_cast<PrinterConfig*>(item->payload);
}

// The default configuration's record members that a list's own default configuration
// takes over from another one (the locked values and the defaults for new records).
int32_t CopyDefaults(AccessorRef_T accessor, PrinterConfig& to, PrinterConfig& from) {
  to.copyCount = from.copyCount;
  to.priority = from.priority;
  to.listChoiceState = from.listChoiceState;
  to.reservedNumber = from.reservedNumber;
  to.userHold = from.userHold;
  to.operatorHold = from.operatorHold;
  to.firstMessageFlag = from.firstMessageFlag;
  to.secondMessageFlag = from.secondMessageFlag;
  to.periodAmount = from.periodAmount;
  to.periodUnit = from.periodUnit;
  to.scheduledTime = from.scheduledTime;
  to.auxFlag = from.auxFlag;
  for (auto [dst, src] : {std::pair{&to.listChoice, from.listChoice},
                          std::pair{&to.medium, from.medium},
                          std::pair{&to.firstMessage, from.firstMessage},
                          std::pair{&to.secondMessage, from.secondMessage}}) {
    if (int32_t rc = HeySetString(accessor, dst, src)) return rc;
  }
  if (to.notifications.IsSupported() && from.notifications.IsSupported()) {
    to.notifications.CleanList();
    HeldSet set(accessor);
    if (int32_t status = set.Create(0)) return status;
    if (int32_t rc = from.notifications.ProfileListToASRef(set.get())) return rc;
    if (int32_t rc = to.notifications.ASRefToProfileList(set.get())) return rc;
  }
  return 0;
}

// Adds one listed name as a stored, unchanged item; a name already in the list ends the
// listing with the list's refusal.
int32_t AddListedName(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                      void* item) {
  if (index == count || item == nullptr) return 0;  // the closing call
  auto* list = static_cast<HeyList*>(context);
  char* name = nullptr;
  if (int32_t rc = GetCvDPText(accessor, static_cast<const CvDPText*>(item), &name)) return rc;
  HeyListItem* added = nullptr;
  int32_t rc = list->Add(name, &added, HeyItemConfig);
  MyFree(name);
  if (rc != 0) return rc;
  added->state = kHeyStateUnchanged;
  return 0;
}

}  // namespace

PrinterConfigList::PrinterConfigList(AccessorRef_T accessorIn, CvDPRef_T printerRefIn,
                                     PrinterDefaultConfig* defaultConfigIn)
    : accessor(accessorIn),
      printerRef(printerRefIn),
      defaultConfig(defaultConfigIn),
      items(accessorIn) {
  valid = (defaultConfig == nullptr || defaultConfig->defaults != nullptr ||
           defaultConfig->Get() == 0)
              ? 1
              : 0;
}

PrinterConfigList::~PrinterConfigList() {
  for (HeyListItem* item = items.GetFirst(); item != nullptr; item = item->next) {
    delete RecordOf(item);
    item->payload = nullptr;
  }
}

int32_t PrinterConfigList::GetList() {
  return CvDPPrtListJobConfigs(accessor, printerRef, AddListedName, &items);
}

int32_t PrinterConfigList::MakeRecord(HeyListItem* item) {
  PrinterConfig* source = defaultConfig != nullptr ? defaultConfig->defaults : nullptr;
  auto* record = new (std::nothrow) PrinterConfig(accessor, printerRef, source);
  if (record == nullptr) return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  // An invalid record failed a copy step, which recorded its own error.
  if (record->valid != 1 || HeySetString(accessor, &record->name, item->name) != 0) {
    delete record;
    return -1;
  }
  item->payload = record;
  return 0;
}

void PrinterConfigList::TakeOut(HeyListItem* item) {
  unread_.erase(item);
  delete RecordOf(item);
  item->payload = nullptr;
  // Looking the item up by its own name compares no differing names, so the accessor's
  // record of an earlier failure stays as it is.
  items.Remove(item->name, HeyItemConfig);
}

int32_t PrinterConfigList::Add(const char* name, PrinterConfig** out) {
  HeyListItem* item = nullptr;
  if (int32_t rc = items.DelayedAdd(name, &item, HeyItemConfig)) return rc;
  if (out == nullptr) return 0;
  if (item->payload == nullptr) {
    if (int32_t rc = MakeRecord(item)) {
      // Leave the list as it was: a new item goes, a revived removal is pending again.
      if (item->state == kHeyStateAdded) {
        TakeOut(item);
      } else {
        item->state = kHeyStateRemoved;
        cursor_ = {};
      }
      return rc;
    }
  }
  *out = RecordOf(item);
  return 0;
}

int32_t PrinterConfigList::Remove(const char* name) {
  HeyListItem* item = nullptr;
  // An item still to be added goes at once; its record must go with it.
  if (name != nullptr && *name != '\0' && items.Find(name, &item, HeyItemConfig) == 0 &&
      item->state == kHeyStateAdded) {
    delete RecordOf(item);
    item->payload = nullptr;
  }
  return items.DelayedRemove(name, HeyItemConfig);
}

int32_t PrinterConfigList::Modify(const char* name) {
  // Marking an item changed leaves every item as visible as it was, so a walk by index may
  // go on from where it stopped (reading and changing each configuration in turn).
  const bool current = cursor_.item != nullptr && cursor_.version == items.Version();
  const int32_t rc = items.DelayedModify(name, HeyItemConfig);
  if (current) cursor_.version = items.Version();
  return rc;
}

int32_t PrinterConfigList::Rename(const char* oldName, const char* newName) {
  PrinterConfig* record = nullptr;
  if (int32_t rc = Get(oldName, &record)) return rc;
  HeyListItem* item = nullptr;
  if (items.Find(oldName, &item, HeyItemConfig) != 0) return -1;
  const bool identical = newName != nullptr && std::strcmp(newName, item->name) == 0;
  const bool stored = item->state != kHeyStateAdded;
  // The record's new name exists before the list changes, so a failed copy changes nothing.
  char* copy = nullptr;
  if (!identical && HeySetString(accessor, &copy, newName) != 0) return -1;
  if (int32_t rc = items.DelayedRename(oldName, newName, HeyItemConfig)) {
    MyFree(copy);
    return rc;
  }
  if (identical) return 0;
  if (stored && record->oldName == nullptr) {
    record->oldName = record->name;
  } else {
    // An intermediate name was never stored, and a configuration still to be added is
    // stored under no name at all: nothing must be removed under that name later.
    MyFree(record->name);
  }
  record->name = copy;
  if (record->oldName != nullptr && std::strcmp(record->oldName, record->name) == 0) {
    HeySetString(&record->oldName, nullptr);  // renamed back: nothing left to rename
  }
  return 0;
}

int32_t PrinterConfigList::Get(const char* name, PrinterConfig** out) {
  HeyListItem* item = nullptr;
  if (int32_t rc = items.Find(name, &item, HeyItemConfig)) return rc;
  if (IsHidden(item)) return HeyRecordError(accessor, kErrConfigNotStored, __LINE__, kModule);
  if (item->payload == nullptr) {
    if (int32_t rc = MakeRecord(item)) {
      TakeOut(item);
      return rc;
    }
    // A stored configuration marked changed before its record was asked for is read as
    // well: its record is written back over the stored one, which must not turn it into
    // the defaults. A configuration that cannot be read keeps the defaults it was copied
    // from; the failed read is not this operation's failure.
    if (item->state == kHeyStateUnchanged || item->state == kHeyStateModified) {
      HeySavedError before(accessor);
      if (RecordOf(item)->Get() != 0) {
        unread_.insert(item);
        before.PutBack();
      }
    }
  }
  if (out != nullptr) *out = RecordOf(item);
  return 0;
}

int32_t PrinterConfigList::FindConfig(const char* name) {
  return items.Find(name, nullptr, HeyItemConfig);
}

HeyListItem* PrinterConfigList::VisibleItem(int32_t index) {
  if (index < 0) return nullptr;
  HeyListItem* item = items.GetFirst();
  int32_t at = 0;
  if (cursor_.item != nullptr && cursor_.version == items.Version() && cursor_.index <= index) {
    item = cursor_.item;
    at = cursor_.index;
  }
  for (; item != nullptr; item = item->next) {
    if (item->kind != HeyItemConfig || IsHidden(item)) continue;
    if (at == index) {
      cursor_ = {item, at, items.Version()};
      return item;
    }
    ++at;
  }
  return nullptr;
}

int32_t PrinterConfigList::GetConfigCount() {
  int32_t count = 0;
  for (const HeyListItem* item = items.GetFirst(); item != nullptr; item = item->next) {
    if (item->kind == HeyItemConfig && !IsHidden(item)) ++count;
  }
  return count;
}

PrinterConfig* PrinterConfigList::GetConfig(int32_t index) {
  HeyListItem* item = VisibleItem(index);
  if (item == nullptr) return nullptr;
  if (item->payload != nullptr) return RecordOf(item);
  PrinterConfig* record = nullptr;
  return Get(item->name, &record) == 0 ? record : nullptr;
}

const char* PrinterConfigList::GetName(int32_t index) {
  HeyListItem* item = VisibleItem(index);
  return item != nullptr ? item->name : nullptr;
}

int32_t PrinterConfigList::SyncWithLocksAndLimits(PrinterDefaultConfig* given) {
  if (given != nullptr && defaultConfig != nullptr && defaultConfig != given) {
    defaultConfig->CopyLocksAndLimits(*given);
    if (defaultConfig->defaults != nullptr && given->defaults != nullptr) {
      if (int32_t rc = CopyDefaults(accessor, *defaultConfig->defaults, *given->defaults)) {
        return rc;
      }
    }
  }
  PrinterDefaultConfig* limits = given != nullptr ? given : defaultConfig;
  if (limits == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);

  // Walk the items themselves rather than by index: a record that cannot be made takes
  // its item out, which would make an index skip the item behind it.
  for (HeyListItem* item = items.GetFirst(); item != nullptr;) {
    HeyListItem* next = item->next;
    if (item->kind == HeyItemConfig && !IsHidden(item)) {
      PrinterConfig* record = nullptr;
      uint32_t changed = 0;
      if (Get(item->name, &record) == 0 && record->SyncWithLimits(limits, &changed) == 0 &&
          changed != 0) {
        items.DelayedModify(item->name, HeyItemConfig);
      }
    }
    item = next;
  }
  return 0;
}

int32_t PrinterConfigList::DeleteStored(PrinterConfig& record) {
  // A configuration renamed and then removed is still stored under its old name.
  if (record.oldName == nullptr) return record.Delete();
  std::swap(record.name, record.oldName);
  const int32_t rc = record.Delete();
  std::swap(record.name, record.oldName);
  return rc;
}

bool PrinterConfigList::ReadFailed(const PrinterConfig* record) const {
  for (const HeyListItem* item : unread_) {
    if (item->payload == record) return true;
  }
  return false;
}

int32_t PrinterConfigList::ApplyItem(HeyListItem* item) {
  int32_t rc = 0;
  switch (item->state) {
    case kHeyStateUnchanged:
      return 0;
    case kHeyStateAdded:
      if (item->payload == nullptr && (rc = MakeRecord(item))) return rc;
      rc = RecordOf(item)->Create();
      break;
    case kHeyStateRemoved:
      if (item->payload == nullptr && (rc = MakeRecord(item))) return rc;
      if ((rc = DeleteStored(*RecordOf(item)))) return rc;
      TakeOut(item);
      return 0;
    case kHeyStateRenamed:
      if (item->payload == nullptr) {
        return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kModule);
      }
      rc = RecordOf(item)->Rename(nullptr);
      break;
    case kHeyStateModified:
      // Without a record nothing was changed locally: the stored configuration stands.
      if (item->payload != nullptr) rc = RecordOf(item)->Modify();
      break;
    default:
      return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kModule);
  }
  if (rc == 0) item->state = kHeyStateUnchanged;
  cursor_ = {};
  return rc;
}

int32_t PrinterConfigList::Apply() {
  int32_t first = 0;
  std::optional<HeySavedError> firstError;  // later failures overwrite the accessor's record
  for (HeyListItem* item = items.GetFirst(); item != nullptr;) {
    HeyListItem* next = item->next;  // an applied removal takes `item` out
    if (item->kind == HeyItemConfig) {
      const int32_t rc = ApplyItem(item);
      if (rc != 0 && first == 0) {
        first = rc;
        firstError.emplace(accessor);
      }
    }
    item = next;
  }
  if (firstError) firstError->PutBack();
  return first;
}

/*
 * Keeps a doubly linked list, newest item first, together with an upper-cased name index, counts
 * per kind and a cursor for walks by index. LinkFirst and Unlink bring all of these up to date in
 * one step, so additions and removals go through them; only the destructor frees the chain
 * directly. The public operations check their arguments, look the item up by name, key or index,
 * and then link, unlink, rename or set a state. The index is usable only under the locale settings
 * it was built with, so RefreshIndex has to run before a name's key is used with it.
 */
#include "core/HeyList.h"

#include <cstring>
#include <new>

#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "locale/LocalCharset.h"
#include "locale/LocalText.h"
#include "printsvc/CvDPAUtil.h"

namespace {

constexpr const char* kModule = "heyguts";

// Source lines of the checks, as the error record reports them.
constexpr uint32_t kLineRemoveItemEmpty = 274;
constexpr uint32_t kLineRemoveItemIndex = 301;
constexpr uint32_t kLineDelayedRenameArg = 1193;
constexpr uint32_t kLineDelayedRenameTaken = 1209;
constexpr uint32_t kLineDelayedRenameState = 1221;
constexpr uint32_t kLineRenameArg = 1250;
constexpr uint32_t kLineRenameState = 1267;
constexpr uint32_t kLineRenameTaken = 1274;
constexpr uint32_t kLineSetStateArg = 1296;
constexpr uint32_t kLineDelayedRemoveArg = 1327;
constexpr uint32_t kLineDelayedRemoveState = 1341;
constexpr uint32_t kLineDelayedModifyArg = 1368;
constexpr uint32_t kLineDelayedModifyState = 1380;
constexpr uint32_t kLineRemoveNameArg = 1408;
constexpr uint32_t kLineRemoveNameEmpty = 1413;
constexpr uint32_t kLineRemoveNameMissing = 1443;
constexpr uint32_t kLineDelayedAddArg = 1473;
constexpr uint32_t kLineDelayedAddDuplicate = 1488;
constexpr uint32_t kLineAddNameArg = 1529;
constexpr uint32_t kLineAddNameMemory = 1551;
constexpr uint32_t kLineAddNameDuplicate = 1557;
constexpr uint32_t kLineFindNameArg = 1586;
constexpr uint32_t kLineFindNameMissing = 1607;
constexpr uint32_t kLineRemoveKeyArg = 1635;
constexpr uint32_t kLineRemoveKeyEmpty = 1640;
constexpr uint32_t kLineRemoveKeyMissing = 1678;
constexpr uint32_t kLineAddKeyArg = 1708;
constexpr uint32_t kLineAddKeyMemory = 1725;
constexpr uint32_t kLineAddKeyDuplicate = 1731;
constexpr uint32_t kLineFindKeyArg = 1760;
constexpr uint32_t kLineFindKeyMissing = 1785;

bool IsName(const char* name) { return name != nullptr && name[0] != '\0'; }

// A key the list can copy and compare: an OID with its record, or a text.
bool IsKey(const CvDPNameOrOid* key) {
  if (key == nullptr) return false;
  if (key->kind == kCvDPNameOrOidOid) return key->oid.oid != nullptr;
  // A text of size 0 passes even with a null pointer, as it has no bytes to read; a null pointer
  // with any other size is refused.
  if (key->kind == kCvDPNameOrOidName) return key->name.size == 0 || key->name.text != nullptr;
  return false;
}

}  // namespace

HeyList::HeyList(AccessorRef_T accessor)
    : accessor_(accessor), indexSettings_(vesk::locale::LocalSettingsGeneration()) {}

HeyList::~HeyList() {
  if (first_ == nullptr) return;
  // The flag makes HeyListItem::Destroy take the followers too. Index, counts and cursor are not
  // updated, because they end with the list itself.
  first_->chainFlag = 1;
  HeyListItem::Destroy(accessor_, first_);
  first_ = nullptr;
}

// --- Bookkeeping ---

int32_t HeyList::Fail(uint32_t word, uint32_t line) const {
  return HeyRecordError(accessor_, word, line, kModule);
}

// Returns a view, not a copy: it points into `buffer` or at `name`, so both must stay unchanged
// while the view is in use.
std::string_view HeyList::NameKeyView(const char* name, KeyBuffer& buffer) const {
  vesk::locale::ConversionResult result =
      vesk::locale::ToUpperLocal(name, -1, buffer.small, static_cast<int32_t>(sizeof buffer.small));
  if (result.status == vesk::locale::ConversionStatus::Ok) {
    return std::string_view(buffer.small, static_cast<size_t>(result.written));
  }
  if (result.status == vesk::locale::ConversionStatus::Truncated) {
    // The second try has room for the reported length and a terminator: a key that needs 200 bytes
    // gets 201, and the string is then cut back to the bytes written.
    buffer.large.assign(static_cast<size_t>(result.needed) + 1, '\0');
    result = vesk::locale::ToUpperLocal(name, -1, buffer.large.data(), result.needed + 1);
    if (result.status == vesk::locale::ConversionStatus::Ok) {
      buffer.large.resize(static_cast<size_t>(result.written));
      return buffer.large;
    }
  }
  // Text the case rules cannot handle is compared as it stands, as HeyStrCmpI does.
  return std::string_view(name);
}

std::string HeyList::NameKey(const char* name) const {
  KeyBuffer buffer;
  // The view may point into the local buffer, which ends with this call, so the bytes are copied
  // out.
  return std::string(NameKeyView(name, buffer));
}

// A given key must equal what NameKeyView yields for the item's name under the current settings,
// since UnindexName computes it afresh to find the entry. Items held by key have no name and stay
// out of the index.
void HeyList::IndexName(HeyListItem* item, const std::string* key) {
  if (item->name == nullptr) return;
  if (key != nullptr) {
    names_.Insert(*key, item);
    return;
  }
  KeyBuffer buffer;
  names_.Insert(NameKeyView(item->name, buffer), item);
}

// Works the key out from the name the item holds now, so it must run before that name is freed or
// replaced.
void HeyList::UnindexName(HeyListItem* item) {
  if (item->name == nullptr) return;
  KeyBuffer buffer;
  names_.Erase(NameKeyView(item->name, buffer), item);
}

// Upper-cased keys depend on the charset and case rules in force; when either changed
// since the index was built, build it again.
void HeyList::RefreshIndex() {
  const uint64_t settings = vesk::locale::LocalSettingsGeneration();
  if (settings == indexSettings_) return;
  indexSettings_ = settings;
  names_.Clear();
  for (HeyListItem* item = first_; item != nullptr; item = item->next) IndexName(item);
}

// `delta` is 1 or -1. A kind whose count falls to 0 loses its entry, so the map holds just the
// kinds present, and GetItemCount reads a missing entry as 0.
void HeyList::CountItem(const HeyListItem* item, int32_t delta) {
  total_ += delta;
  int32_t& count = kindCounts_[item->kind];
  count += delta;
  if (count == 0) kindCounts_.erase(item->kind);
}

HeyListItem* HeyList::NewItem(HeyListItemEnum kind) {
  // The nothrow form turns a memory shortage into null, which the Add paths record as an error.
  // The item is not linked yet, so until LinkFirst the caller has to delete it on failure.
  HeyListItem* item = new (std::nothrow) HeyListItem;
  if (item == nullptr) return nullptr;
  item->kind = kind;
  return item;
}

void HeyList::LinkFirst(HeyListItem* item, const std::string* key) {
  // Comes before the item is linked: a rebuild walks the list and would index the new item there,
  // and IndexName below would then insert it a second time.
  RefreshIndex();
  ++version_;
  // Numbers only grow and new items go in front, so a larger order means nearer the front. Unlink
  // relies on this to compare positions without a walk.
  item->order = nextOrder_++;
  item->prev = nullptr;
  item->next = first_;
  if (first_ != nullptr) first_->prev = item;
  first_ = item;
  IndexName(item, key);
  CountItem(item, 1);
  // The new item pushes the cursor's item back by one if the cursor's kind counts it. With the
  // cursor at index 2 of kind 10, a new item of kind 10 makes that 3, while one of kind 9 leaves
  // it at 2.
  if (cursor_.item != nullptr && HeyItemIsOfKind(item, cursor_.kind)) ++cursor_.index;
}

void HeyList::Unlink(HeyListItem* item) {
  // Done while the item is still linked, so that a rebuild includes it and UnindexName below looks
  // for it under a key made with the same settings.
  RefreshIndex();
  ++version_;
  if (cursor_.item == item) {
    // The item behind it of the same kind takes over its index, so a walk that removes
    // as it goes carries on where it was.
    HeyListItem* after = item->next;
    while (after != nullptr && !HeyItemIsOfKind(after, cursor_.kind)) after = after->next;
    // The index stays as it is, because the items behind move up by one. If no later item of the
    // kind exists, this becomes null and the next GetItem starts from the front.
    cursor_.item = after;
  } else if (cursor_.item != nullptr && item->order > cursor_.item->order &&
             HeyItemIsOfKind(item, cursor_.kind)) {
    // The removed item stood in front of the cursor's item and was counted: with the cursor at
    // index 5, removing index 2 makes it 4. Removing an item behind the cursor changes nothing
    // here.
    --cursor_.index;
  }
  if (item->prev != nullptr) {
    item->prev->next = item->next;
  } else {
    first_ = item->next;
  }
  if (item->next != nullptr) item->next->prev = item->prev;
  item->next = nullptr;
  item->prev = nullptr;
  UnindexName(item);
  CountItem(item, -1);
}

void HeyList::Destroy(HeyListItem* item) {
  // Unlinking reads the item's name, kind and order, so it must come before the item is freed.
  // Pointers to the item held elsewhere are invalid afterwards.
  Unlink(item);
  HeyListItem::Destroy(accessor_, item);
}

// Two names are the same when their upper-cased forms are byte for byte equal, which is the
// case-blind comparison of HeyStrCmpI; the index holds those forms, so one hash lookup
// replaces a comparison with every item.
HeyListItem* HeyList::LookupName(const char* name, HeyListItemEnum kind) {
  RefreshIndex();
  KeyBuffer buffer;
  return LookupNameKey(NameKeyView(name, buffer), kind);
}

HeyListItem* HeyList::LookupNameKey(std::string_view key, HeyListItemEnum kind) const {
  return names_.Newest(key, kind);
}

HeyListItem* HeyList::LookupKey(const CvDPNameOrOid* key, HeyListItemEnum kind,
                                int32_t* refused) const {
  *refused = 0;
  // Keys have no index, since only the library can tell whether two are equal; the cost grows with
  // the list. Walking from the front makes the newest match win.
  for (HeyListItem* item = first_; item != nullptr; item = item->next) {
    if (item->key == nullptr || !HeyItemIsOfKind(item, kind)) continue;
    // Starts as a mismatch, so only a comparison that sets it to 0 counts as a match.
    int32_t difference = 1;
    if (int32_t rc =
            CvDPAUtilCompareDataType(accessor_, kCvDPTypeNameOrOid, item->key, key, &difference)) {
      *refused = rc;
      return nullptr;
    }
    if (difference == 0) return item;
  }
  return nullptr;
}

// The new name is copied first, so a failed copy leaves the old one in place.
int32_t HeyList::ReplaceName(HeyListItem* item, const char* newName) {
  char* copy = nullptr;
  if (HeySetString(accessor_, &copy, newName) != 0) return -1;
  RefreshIndex();
  // The order matters: the entry is found through the old name, so it goes before that name is
  // freed, and the item is indexed again once the new one is in place.
  UnindexName(item);
  HeySetString(&item->name, nullptr);
  item->name = copy;
  IndexName(item);
  ++version_;
  return 0;
}

// Shared by both renames: an identical name is a no-op; a name that differs beyond case
// must not belong to another item of the kind.
int32_t HeyList::CheckRename(HeyListItem* item, const char* newName, HeyListItemEnum kind,
                             uint32_t line, bool* identical) {
  *identical = std::strcmp(item->name, newName) == 0;
  if (*identical) return 0;
  RefreshIndex();
  // A change of case only, such as "Lobby" to "LOBBY", gives equal keys and skips the look-up,
  // which would find the item itself and refuse the rename.
  if (NameKey(item->name) != NameKey(newName) && LookupName(newName, kind) != nullptr) {
    return HeyRecordError(accessor_, kErrExistsOrPending, line, kModule);
  }
  return 0;
}

// --- Immediate operations ---

int32_t HeyList::GetItemCount(HeyListItemEnum kind) const {
  if (kind == HeyItemAny) return total_;
  auto found = kindCounts_.find(kind);
  return found == kindCounts_.end() ? 0 : found->second;
}

HeyListItem* HeyList::GetItem(int32_t index, HeyListItemEnum kind) {
  if (index < 0) return nullptr;
  HeyListItem* item = first_;
  int32_t at = 0;
  // Steps lead forward only, so the cursor helps when it is of the same kind and not past the
  // wanted index. From 4, index 5 takes one step, while index 3 starts again at the front.
  if (cursor_.item != nullptr && cursor_.kind == kind && cursor_.index <= index) {
    item = cursor_.item;
    at = cursor_.index;
  } else {
    while (item != nullptr && !HeyItemIsOfKind(item, kind)) item = item->next;
  }
  while (item != nullptr && at < index) {
    item = item->next;
    while (item != nullptr && !HeyItemIsOfKind(item, kind)) item = item->next;
    ++at;
  }
  // An index past the end leaves the cursor where it was.
  if (item != nullptr) cursor_ = Cursor{item, at, kind};
  return item;
}

int32_t HeyList::RemoveItem(int32_t index, HeyListItemEnum kind) {
  if (first_ == nullptr || index < 0) {
    return Fail(kErrNotFound, kLineRemoveItemEmpty);
  }
  // GetItem leaves the cursor on the item, and Unlink then moves it to the next of the kind under
  // the same index, so removing the same index repeatedly needs no new walk.
  HeyListItem* item = GetItem(index, kind);
  if (item == nullptr) return Fail(kErrNotFound, kLineRemoveItemIndex);
  Destroy(item);
  return 0;
}

int32_t HeyList::CleanList() {
  int32_t result = 0;
  while (first_ != nullptr) {
    // Index 0 over all kinds is the front item, so each pass takes one away and the loop ends.
    // Going through Unlink keeps the list usable afterwards, unlike the destructor's way.
    if (RemoveItem(0, HeyItemAny) != 0) result = -1;
  }
  return result;
}

int32_t HeyList::Find(const char* name, HeyListItem** out, HeyListItemEnum kind) {
  if (!IsName(name)) return Fail(kErrArgument, kLineFindNameArg);
  HeyListItem* item = LookupName(name, kind);
  if (item == nullptr) return Fail(kErrNotFound, kLineFindNameMissing);
  if (out != nullptr) *out = item;
  return 0;
}

int32_t HeyList::Find(const CvDPNameOrOid* key, HeyListItem** out, HeyListItemEnum kind) {
  if (!IsKey(key)) return Fail(kErrArgument, kLineFindKeyArg);
  int32_t refused = 0;
  HeyListItem* item = LookupKey(key, kind, &refused);
  if (refused != 0) return refused;  // the library's error is in the accessor
  if (item == nullptr) return Fail(kErrNotFound, kLineFindKeyMissing);
  if (out != nullptr) *out = item;
  return 0;
}

int32_t HeyList::Add(const char* name, HeyListItem** out, HeyListItemEnum kind,
                     int32_t allowDuplicate) {
  if (!IsName(name)) return Fail(kErrArgument, kLineAddNameArg);
  RefreshIndex();
  std::string key = NameKey(name);
  // Only the exact value 1 permits a duplicate; 2, for example, still refuses it.
  if (allowDuplicate != 1 && LookupNameKey(key, kind) != nullptr) {
    return Fail(kErrExistsOrPending, kLineAddNameDuplicate);
  }
  return AddNamed(name, std::move(key), out, kind);
}

int32_t HeyList::AddNamed(const char* name, std::string key, HeyListItem** out,
                          HeyListItemEnum kind) {
  HeyListItem* item = NewItem(kind);
  if (item == nullptr || HeySetString(&item->name, name) != 0) {
    // The item was never linked, so no index entry or count has to be undone; deleting null does
    // nothing.
    delete item;
    return Fail(kErrMemory, kLineAddNameMemory);
  }
  LinkFirst(item, &key);
  if (out != nullptr) *out = item;
  return 0;
}

int32_t HeyList::Add(const CvDPNameOrOid* key, HeyListItem** out, HeyListItemEnum kind) {
  if (!IsKey(key)) return Fail(kErrArgument, kLineAddKeyArg);
  int32_t refused = 0;
  if (LookupKey(key, kind, &refused) != nullptr) {
    return Fail(kErrExistsOrPending, kLineAddKeyDuplicate);
  }
  // LookupKey returns null both for an absent key and for a refused comparison. Without this check
  // a refusal would let a possible duplicate in.
  if (refused != 0) return refused;
  HeyListItem* item = NewItem(kind);
  void* copy = nullptr;
  // An item without its key could never be found again, so a failed copy fails the Add.
  if (item == nullptr || CvDPAUtilDupDataType(accessor_, kCvDPTypeNameOrOid, key, &copy) != 0) {
    delete item;
    return Fail(kErrMemory, kLineAddKeyMemory);
  }
  // From here the item owns the copy, and HeyListItem::Destroy releases it.
  item->key = static_cast<CvDPNameOrOid*>(copy);
  LinkFirst(item);
  if (out != nullptr) *out = item;
  return 0;
}

int32_t HeyList::Remove(const char* name, HeyListItemEnum kind) {
  if (!IsName(name)) return Fail(kErrArgument, kLineRemoveNameArg);
  if (first_ == nullptr) return Fail(kErrNotFound, kLineRemoveNameEmpty);
  // Looks up directly instead of through Find, so that a missing name is recorded with this
  // operation's own line.
  HeyListItem* item = LookupName(name, kind);
  if (item == nullptr) {
    return Fail(kErrNotFound, kLineRemoveNameMissing);
  }
  Destroy(item);
  return 0;
}

int32_t HeyList::Remove(const CvDPNameOrOid* key, HeyListItemEnum kind) {
  if (!IsKey(key)) return Fail(kErrArgument, kLineRemoveKeyArg);
  if (first_ == nullptr) return Fail(kErrNotFound, kLineRemoveKeyEmpty);
  int32_t refused = 0;
  HeyListItem* item = LookupKey(key, kind, &refused);
  if (refused != 0) return refused;
  if (item == nullptr) return Fail(kErrNotFound, kLineRemoveKeyMissing);
  Destroy(item);
  return 0;
}

int32_t HeyList::SetState(const char* name, int32_t state, HeyListItemEnum kind) {
  if (!IsName(name)) return Fail(kErrArgument, kLineSetStateArg);
  HeyListItem* item = nullptr;
  // Find has already recorded the error, so only the result is passed on.
  if (Find(name, &item, kind) != 0) return -1;
  item->state = state;
  ++version_;
  return 0;
}

int32_t HeyList::Rename(const char* oldName, const char* newName, HeyListItemEnum kind) {
  if (!IsName(oldName) || !IsName(newName)) {
    return Fail(kErrArgument, kLineRenameArg);
  }
  HeyListItem* item = nullptr;
  if (Find(oldName, &item, kind) != 0) return -1;
  // Only untracked items are renamed on the spot; for the others DelayedRename keeps the state
  // that tells what is pending.
  if (item->state != kHeyStateLocal) {
    return Fail(kErrNotFound, kLineRenameState);
  }
  bool identical = false;
  if (CheckRename(item, newName, kind, kLineRenameTaken, &identical) != 0) return -1;
  if (identical) return 0;
  return ReplaceName(item, newName);
}

// --- Delayed operations ---

int32_t HeyList::DelayedAdd(const char* name, HeyListItem** out, HeyListItemEnum kind) {
  if (!IsName(name)) return Fail(kErrArgument, kLineDelayedAddArg);
  RefreshIndex();
  std::string key = NameKey(name);  // once, for the look-up and the new item's index entry
  HeyListItem* item = LookupNameKey(key, kind);
  if (item != nullptr) {
    // The item keeps its stored spelling when it is revived: "Lobby" added back as "LOBBY" remains
    // "Lobby". An item of state -1 counts as a duplicate here as well.
    if (item->state != kHeyStateRemoved) {
      return Fail(kErrExistsOrPending, kLineDelayedAddDuplicate);
    }
    // Removed and added back: the member stays on the service with changed values.
    item->state = kHeyStateModified;
    ++version_;
  } else {
    if (AddNamed(name, std::move(key), &item, kind) != 0) return -1;
    // AddNamed leaves the state at -1, so it is set here; LinkFirst has already moved the version
    // on.
    item->state = kHeyStateAdded;
  }
  if (out != nullptr) *out = item;
  return 0;
}

int32_t HeyList::DelayedRemove(const char* name, HeyListItemEnum kind) {
  if (!IsName(name)) return Fail(kErrArgument, kLineDelayedRemoveArg);
  HeyListItem* item = nullptr;
  if (Find(name, &item, kind) != 0) return -1;
  switch (item->state) {
    case kHeyStateAdded:
      Destroy(item);  // it never reached the service
      return 0;
    case kHeyStateUnchanged:
    case kHeyStateRenamed:
    case kHeyStateModified:
      // The item stays in the list, so counts and look-ups still include it until the list's user
      // removes it.
      item->state = kHeyStateRemoved;
      ++version_;
      return 0;
    default:
      return Fail(kErrNotFound, kLineDelayedRemoveState);
  }
}

int32_t HeyList::DelayedModify(const char* name, HeyListItemEnum kind) {
  if (!IsName(name)) return Fail(kErrArgument, kLineDelayedModifyArg);
  HeyListItem* item = nullptr;
  if (Find(name, &item, kind) != 0) return -1;
  switch (item->state) {
    case kHeyStateAdded:
      return 0;  // still to be created, with whatever values it has then
    case kHeyStateUnchanged:
    case kHeyStateRenamed:
    case kHeyStateModified:
      item->state = kHeyStateModified;
      ++version_;
      return 0;
    default:
      return Fail(kErrNotFound, kLineDelayedModifyState);
  }
}

int32_t HeyList::DelayedRename(const char* oldName, const char* newName, HeyListItemEnum kind) {
  if (!IsName(oldName) || !IsName(newName)) {
    return Fail(kErrArgument, kLineDelayedRenameArg);
  }
  HeyListItem* item = nullptr;
  if (Find(oldName, &item, kind) != 0) return -1;
  bool identical = false;
  if (CheckRename(item, newName, kind, kLineDelayedRenameTaken, &identical) != 0) return -1;
  // Tested before the identical-name return, so even renaming a removed item to its own name is
  // refused.
  if (item->state == kHeyStateRemoved || item->state == kHeyStateLocal) {
    return Fail(kErrExistsOrPending, kLineDelayedRenameState);
  }
  if (identical) return 0;
  if (ReplaceName(item, newName) != 0) return -1;
  // States 1, 3 and 4 stay as they are; an item still to be added simply carries its new name.
  if (item->state == kHeyStateUnchanged) item->state = kHeyStateRenamed;
  // ReplaceName has already moved the version once, so a rename here moves it by two; compare
  // versions for being different, not for a step of one.
  ++version_;
  return 0;
}

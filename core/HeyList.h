// The change-tracking member list. Dialogs add, remove, rename and modify members locally;
// an object's Apply later walks the items of a kind and sends exactly the pending changes:
// state 1 creates the member, 2 deletes it (and then removes the item), 3 renames it,
// 4 writes its changed values, each setting the item back to 0 on success. Readers add each
// listed member with Add and then set its state to 0.
//
// New items always go first, so the list runs from the newest to the oldest item; index
// numbers count only the items of the requested kind, from 0. Within one kind names are
// unique without regard to case and keys unique by the client library's comparison.
//
// Every operation returns 0, or -1 after recording an error in the list's accessor
// (module "heyguts"). A null or empty name, or a null or malformed key, is an invalid
// argument. Names compare as HeyStrCmpI compares them: equal when their upper-cased forms
// (locale/LocalText.h) are byte for byte the same. Only a failed operation's record in the
// accessor is meaningful.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/HeyListItem.h"
#include "core/HeyListNameIndex.h"
#include "printsvc/CvDPTypes.h"

class HeyList {
 public:
  // An empty list. The accessor is borrowed for error records and name comparisons.
  explicit HeyList(AccessorRef_T accessor);
  // Destroys every item (names and keys; payloads are the user's).
  ~HeyList();
  HeyList(const HeyList&) = delete;
  HeyList& operator=(const HeyList&) = delete;

  AccessorRef_T GetAccessor() const { return accessor_; }
  // The newest item, null when empty; follow `next` to walk all kinds.
  HeyListItem* GetFirst() const { return first_; }
  // Moves on with every change the list makes: an item linked or unlinked, renamed, or
  // given another state by one of the operations below. A user that remembers where it was
  // in the list checks it before relying on that.
  uint64_t Version() const { return version_; }

  // --- Immediate operations ---

  // Number of items of `kind` (all items for kind 0).
  int32_t GetItemCount(HeyListItemEnum kind) const;
  // The index-th item of `kind`, or null. Walking 0, 1, 2, ... costs one step per call.
  HeyListItem* GetItem(int32_t index, HeyListItemEnum kind);
  // Unlinks and destroys the item GetItem(index, kind) returns.
  int32_t RemoveItem(int32_t index, HeyListItemEnum kind);
  // Removes every item from the front; 0 for an empty list too.
  int32_t CleanList();

  // The first item (from the front) of `kind` with that name (case-blind) or key. `out`
  // may be null; it is left alone on failure.
  int32_t Find(const char* name, HeyListItem** out, HeyListItemEnum kind);
  int32_t Find(const CvDPNameOrOid* key, HeyListItem** out, HeyListItemEnum kind);

  // Puts a new item of state -1 first, with a copy of `name`, no key and no payload, and
  // hands it out through `out` (may be null). A name already in the kind is refused unless
  // `allowDuplicate` is 1.
  int32_t Add(const char* name, HeyListItem** out, HeyListItemEnum kind,
              int32_t allowDuplicate = 0);
  // The same for a key: the item owns a copy of it and has no name. A key already in the
  // kind is refused.
  int32_t Add(const CvDPNameOrOid* key, HeyListItem** out, HeyListItemEnum kind);

  // Unlink and destroy the first item of `kind` with that name or key.
  int32_t Remove(const char* name, HeyListItemEnum kind);
  int32_t Remove(const CvDPNameOrOid* key, HeyListItemEnum kind);

  // Sets the named item's state to any value.
  int32_t SetState(const char* name, int32_t state, HeyListItemEnum kind);

  // Renames an item of state -1. A new name that differs without regard to case must not
  // name another item of the kind; an identical name changes nothing; a change of case
  // only is stored. On a failed copy the old name stays.
  int32_t Rename(const char* oldName, const char* newName, HeyListItemEnum kind);

  // --- Delayed operations: they change states only; the list's user applies them ---

  // A new name gets an item of state 1 (handed out through `out`, may be null). An item
  // pending removal becomes a modification (state 4) and is handed out; any other existing
  // item is refused as a duplicate.
  int32_t DelayedAdd(const char* name, HeyListItem** out, HeyListItemEnum kind);
  // State 1: the item goes at once (it never reached the service). States 0, 3, 4 become 2.
  // States 2 and -1 (and states no operation sets) are refused as not found.
  int32_t DelayedRemove(const char* name, HeyListItemEnum kind);
  // State 1 stays 1; states 0, 3, 4 become 4; states 2 and -1 are refused as not found.
  int32_t DelayedModify(const char* name, HeyListItemEnum kind);
  // Refused for states 2 and -1. The same name rules as Rename; state 0 becomes 3, other
  // states stay. On a failed copy the old name stays.
  int32_t DelayedRename(const char* oldName, const char* newName, HeyListItemEnum kind);

 private:
  // Records `word` at `line` in the accessor (module "heyguts"); returns -1.
  int32_t Fail(uint32_t word, uint32_t line) const;
  HeyListItem* LookupName(const char* name, HeyListItemEnum kind);
  // The same by an upper-cased key (NameKey), with the index already current.
  HeyListItem* LookupNameKey(std::string_view key, HeyListItemEnum kind) const;
  // Makes and links an item of state -1 named `name`, indexed under `key`.
  int32_t AddNamed(const char* name, std::string key, HeyListItem** out, HeyListItemEnum kind);
  // The item of `kind` keyed `key`, or null. A comparison the library refuses ends the
  // search with null and its status in *refused (else 0), so that a lookup that could not
  // be made is not taken for an absent key.
  HeyListItem* LookupKey(const CvDPNameOrOid* key, HeyListItemEnum kind, int32_t* refused) const;
  HeyListItem* NewItem(HeyListItemEnum kind);
  // Puts `item` first; `key`, when given, is its name's NameKey.
  void LinkFirst(HeyListItem* item, const std::string* key = nullptr);
  void Unlink(HeyListItem* item);
  void Destroy(HeyListItem* item);
  int32_t ReplaceName(HeyListItem* item, const char* newName);
  int32_t CheckRename(HeyListItem* item, const char* newName, HeyListItemEnum kind,
                      uint32_t line, bool* identical);

  // Name index: upper-cased name -> items, so finding a name does not compare against
  // every item. Rebuilt when the charset or case locale changes (their generation moves).
  std::string NameKey(const char* name) const;
  // The same without allocating for names of up to 127 key bytes: the key lives in
  // `buffer`, or is `name` itself.
  struct KeyBuffer {
    char small[128];
    std::string large;
  };
  std::string_view NameKeyView(const char* name, KeyBuffer& buffer) const;
  void IndexName(HeyListItem* item, const std::string* key = nullptr);
  void UnindexName(HeyListItem* item);
  void RefreshIndex();

  void CountItem(const HeyListItem* item, int32_t delta);

  AccessorRef_T accessor_;
  HeyListItem* first_ = nullptr;

  uint64_t nextOrder_ = 1;
  uint64_t version_ = 0;
  HeyListNameIndex names_;
  uint64_t indexSettings_ = UINT64_MAX;  // the locale settings' generation the index is of

  int32_t total_ = 0;
  std::unordered_map<uint32_t, int32_t> kindCounts_;

  // Where the last GetItem stopped, so a walk by index does not restart from the front.
  struct Cursor {
    HeyListItem* item = nullptr;
    int32_t index = 0;
    HeyListItemEnum kind = HeyItemAny;
  };
  Cursor cursor_;
};

// A change-tracking list's index of its named items by upper-cased name: one open-addressed
// table with a slot per name, which carries the name's place in one buffer of keys and,
// for a name only one item has, that item and its kind. A look-up reads the table and one
// key, and reads items only when several share the name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/HeyListItem.h"

class HeyListNameIndex {
 public:
  HeyListNameIndex() = default;
  ~HeyListNameIndex();
  HeyListNameIndex(const HeyListNameIndex&) = delete;
  HeyListNameIndex& operator=(const HeyListNameIndex&) = delete;

  // Indexes `item` under `key` (its name upper-cased). An item is indexed once.
  void Insert(std::string_view key, HeyListItem* item);
  // Takes `item`, indexed under `key`, out again; nothing when it is not there.
  void Erase(std::string_view key, const HeyListItem* item);
  // Of the items of `kind` (kind 0: any) under `key`, the one nearest the list's front (the
  // largest order), or null.
  HeyListItem* Newest(std::string_view key, HeyListItemEnum kind) const;
  void Clear();

 private:
  using Group = std::vector<HeyListItem*>;  // the items of a name several items have

  struct Slot {
    uint32_t hash = 0;
    HeyListItemEnum kind = HeyItemAny;  // of `item`
    uint32_t keyAt = 0;                 // where the key starts in keys_
    uint32_t keyLength = 0;
    HeyListItem* item = nullptr;  // the name's one item, or null when it has a group
    Group* group = nullptr;       // owned
    bool Free() const { return item == nullptr && group == nullptr; }
  };

  static uint32_t Hash(std::string_view key);
  size_t Home(uint32_t hash) const { return hash & (slots_.size() - 1); }
  bool KeyIs(const Slot& slot, std::string_view key) const {
    return slot.keyLength == key.size() &&
           key.compare(0, key.size(), keys_.data() + slot.keyAt, slot.keyLength) == 0;
  }
  // The slot of `key`, or the free slot where it would go.
  size_t Find(uint32_t hash, std::string_view key) const;
  void RemoveSlot(size_t gap);
  void Grow();
  // Copies the keys of the live slots into a new buffer once removals have left more than
  // half of it unused.
  void CompactKeys();

  std::vector<Slot> slots_;
  size_t live_ = 0;
  std::string keys_;      // every live slot's key, and the keys of removed ones until compacted
  size_t deadBytes_ = 0;  // bytes in keys_ no slot uses any more
};
